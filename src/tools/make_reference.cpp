// make_reference <help file> <folder>: writes the reference pages of the manual from the program's own tables, the
// parameters of every device, model, analysis and option, and the commands with their help topics. A test compares
// the committed pages with what this writes, so the pages follow the program.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "control/command_table.h"
#include "control/help/index.h"
#include "devices/device_table.h"
#include "engine/analysis.h"
#include "engine/circuit.h"
#include "engine/device.h"

namespace zarel {
namespace {

using enum ParamFlags;

std::string typeName(ParamFlags type) {
    const bool list = has(type, List);
    switch (type & ~List) {
        case Flag: return "flag";
        case Integer: return list ? "integers" : "integer";
        case Real: return list ? "reals" : "real";
        case ComplexNumber: return "complex";
        case Node: return "node";
        case String: return "text";
        case Instance: return "device";
        case Tree: return "expression";
        default: return "";
    }
}

std::string use(ParamFlags flags) {
    if (hasAll(flags, SetAsk)) return "set, ask";
    return has(flags, Set) ? "set" : "ask";
}

// A description as a sentence.
std::string sentence(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text) + (text.ends_with('.') ? "" : ".");
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The value that a fresh record holds, for a row that the user sets and may ask.
std::string freshValue(const ParamInfo& row, const ParamOwner& record, const SimCircuit& ckt) {
    if (!hasAll(row.flags, SetAsk) || row.ask == nullptr || row.type() == Node || row.type() == Instance ||
        row.type() == Tree)
        return "";
    const ParamValue value = row.ask(record, ckt);
    if (const int* integer = std::get_if<int>(&value)) return std::to_string(*integer);
    if (const double* real = std::get_if<double>(&value)) return number(*real);
    if (const std::string* text = std::get_if<std::string>(&value)) return *text;
    return "";
}

// One line for each parameter; the other keywords of a row's id follow its first.
void writeTable(std::ostream& out, ParamTable table, const ParamOwner* record, const SimCircuit& ckt) {
    std::map<int, std::string> keywords;
    for (const ParamInfo& row : table) {
        if (row.keyword.empty()) continue;  // a slot that no user can name
        std::string& names = keywords[row.id];
        if (!names.empty()) names += ", ";
        names += "`" + std::string(row.keyword) + "`";
    }
    out << "| keyword | type | use | fresh value | description |\n|---|---|---|---|---|\n";
    std::vector<int> written;
    for (const ParamInfo& row : table) {
        if (row.keyword.empty() || std::ranges::find(written, row.id) != written.end()) continue;
        written.push_back(row.id);
        out << "| " << keywords[row.id] << " | " << typeName(row.type()) << " | " << use(row.flags) << " | "
            << (record ? freshValue(row, *record, ckt) : "") << " | " << row.description << " |\n";
    }
    out << '\n';
}

void writeParameters(std::ostream& out) {
    const SimCircuit ckt;
    out << "# Parameters\n\n"
           "This page is written by the build from the program's own tables; do not edit it. \"Fresh value\" is what "
           "a new record holds. A parameter that is worked out from others when it is not given shows here the "
           "value it holds before a run, often 0. Keywords that share a line are names of one parameter.\n\n";
    out << "## Analyses and options\n\n";
    for (const AnalysisType* analysis : analysisTable()) {
        // The options have no job of their own: they belong to the task.
        const std::shared_ptr<AnalysisJob> job = analysis->newJob ? analysis->newJob() : nullptr;
        out << "### " << analysis->name << "\n\n" << sentence(analysis->description) << "\n\n";
        writeTable(out, analysis->params, job.get(), ckt);
    }
    out << "## Devices\n\n";
    for (const DeviceType* type : deviceTable()) {
        out << "### " << type->name << "\n\n" << sentence(type->description);
        if (!type->terminalNames.empty()) {
            out << " Terminals:";
            for (std::string_view terminal : type->terminalNames) out << ' ' << terminal;
            out << '.';
        }
        out << "\n\n";
        const std::shared_ptr<DeviceModel> model = type->records.newModel();
        if (!type->instanceParams.empty()) {
            out << "Instance parameters:\n\n";
            writeTable(out, type->instanceParams, &type->records.newInstance(*model), ckt);
        }
        if (!type->modelParams.empty()) {
            out << "Model parameters:\n\n";
            writeTable(out, type->modelParams, model.get(), ckt);
        }
    }
}

// The TEXT lines of every topic in the help file, by subject.
std::map<std::string, std::vector<std::string>> helpTexts(std::istream& file) {
    std::map<std::string, std::vector<std::string>> topics;
    std::vector<std::string>* current = nullptr;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with(subjectTag))
            current = &topics[line.substr(subjectTag.size())];
        else if (current && line.starts_with("TEXT: "))
            current->push_back(line.substr(6));
        else if (current && line == "TEXT:")
            current->push_back("");
    }
    return topics;
}

std::string withProgramName(std::string_view help) {
    std::string text(help);
    for (std::size_t at; (at = text.find("%s")) != std::string::npos;) text.replace(at, 2, "zarel");
    return text;
}

void writeCommands(std::ostream& out, std::istream& helpFile) {
    const auto topics = helpTexts(helpFile);
    std::vector<const CommandRecord*> commands;
    for (const CommandRecord& command : commandTable()) commands.push_back(&command);
    std::ranges::sort(commands, {}, &CommandRecord::name);
    out << "# Commands\n\n"
           "This page is written by the build from the command table and the help topics that `help` shows; do "
           "not edit it.\n\n";
    for (const CommandRecord* command : commands) {
        out << "## " << command->name << "\n\n";
        if (!command->help.empty()) out << "`" << withProgramName(command->help) << "`\n\n";
        const auto topic = topics.find(std::string(command->name));
        if (topic == topics.end()) continue;
        out << "```\n";
        for (const std::string& line : topic->second) out << line << '\n';
        out << "```\n\n";
    }
}

}  // namespace
}  // namespace zarel

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Usage: make_reference help-file folder\n";
        return EXIT_FAILURE;
    }
    std::ifstream help(argv[1]);
    if (!help) {
        std::cerr << "make_reference: can't read " << argv[1] << '\n';
        return EXIT_FAILURE;
    }
    std::ofstream parameters(std::string(argv[2]) + "/parameters.md");
    std::ofstream commands(std::string(argv[2]) + "/commands.md");
    zarel::writeParameters(parameters);
    zarel::writeCommands(commands, help);
    if (parameters.flush() && commands.flush()) return EXIT_SUCCESS;
    std::cerr << "make_reference: can't write the pages in " << argv[2] << '\n';
    return EXIT_FAILURE;
}
