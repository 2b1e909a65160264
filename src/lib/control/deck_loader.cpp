#include "control/deck_loader.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "control/engine_link.h"
#include "netlist/subcircuits.h"
#include "shell/evaluate.h"
#include "shell/pager.h"
#include "shell/settings.h"
#include "shell/variables.h"
#include "util/scope.h"

namespace zarel {
namespace {

constexpr std::string_view commandMark = "*#";  // makes a command of what other readers take for a comment

// The dot-commands that ask for output. Those of the second list are analysis cards as well.
constexpr std::array<std::string_view, 4> outputCards{".width", ".plot", ".print", ".save"};
constexpr std::array<std::string_view, 2> reportedAnalyses{".op", ".tf"};

// The lines after the title, sorted by whom they are meant for.
struct SortedLines {
    Deck cards;
    WordChain dotCommands;
    WordChain commands;
    DeckTextPool foldedTexts;  // of the cards that folding changes
};

bool opensControl(std::string_view text) {
    return txt_ciprefix(".control", text);
}

bool closesControl(std::string_view text) {
    return txt_ciprefix(".endc", text);
}

bool isComment(std::string_view text) {
    const auto first = std::ranges::find_if(text, [](unsigned char c) { return c > ' '; });
    return first != text.end() && *first == '*' && !text.starts_with(commandMark);
}

// Takes the option lines out of the deck, and returns them case-folded and last first.
Deck inp_takeoptions(Deck& deck) {
    const auto isOptionLine = [](const DeckLine& line) { return txt_ciprefix(".opt", line.text); };
    Deck options;
    std::copy_if(deck.rbegin(), deck.rend() - 1, std::back_inserter(options), isOptionLine);
    deck.erase(std::remove_if(deck.begin() + 1, deck.end(), isOptionLine), deck.end());
    DeckTextPool foldedTexts;
    for (DeckLine& line : options) inp_foldcase(line.text, foldedTexts);
    return options;
}

void addCard(SortedLines& sorted, DeckLine line) {
    inp_foldcase(line.text, sorted.foldedTexts);
    const std::string_view text = txt_skipspace(line.text);
    const std::string_view keyword(text.begin(), std::ranges::find_if(text, isSpace));
    const bool onlyOutput = std::ranges::count(outputCards, keyword) > 0 || keyword.starts_with(".four");
    if (onlyOutput || std::ranges::count(reportedAnalyses, keyword) > 0) sorted.dotCommands.emplace_back(line.text);
    if (!onlyOutput) sorted.cards.push_back(std::move(line));
}

SortedLines sortLines(std::span<const DeckLine> lines) {
    SortedLines sorted;
    sorted.cards.reserve(lines.size());
    bool inControl = false;
    for (const DeckLine& line : lines) {
        if (isComment(line.text)) {
            sorted.cards.push_back(line);
        } else if (opensControl(line.text)) {
            if (std::exchange(inControl, true)) printErr("Warning: redundant .control card\n");
        } else if (closesControl(line.text)) {
            if (!std::exchange(inControl, false)) printErr("Warning: misplaced .endc card\n");
        } else if (inControl) {
            sorted.commands.emplace_back(line.text);
        } else if (line.text.starts_with(commandMark)) {
            sorted.commands.emplace_back(line.text.view().substr(commandMark.size()));
        } else {
            addCard(sorted, line);
        }
    }
    return sorted;
}

SubcktSettings subcktSettings() {
    SubcktSettings chosen{.nobjthack = cp_getflag("nobjthack")};
    const auto follow = [](std::string& setting, std::string_view variable) {
        setting = cp_getvar<std::string>(variable).value_or(setting);
    };
    follow(chosen.substart, "substart");
    follow(chosen.subend, "subend");
    follow(chosen.subinvoke, "subinvoke");
    follow(chosen.modelline, "modelcard");
    follow(chosen.modelline, "modelline");
    return chosen;
}

// The cards with their subcircuits expanded; none of them when that fails.
Deck expandSubcircuits(Deck cards) {
    if (cp_getflag("nosubckt")) return cards;
    std::optional<Deck> expanded = sub_expanddeck(std::move(cards), subcktSettings());
    if (expanded) return std::move(*expanded);
    runMode.failed = true;
    return {};
}

// The title line and then the cards, in a deck that has no room to spare.
Deck withTitle(const DeckLine& title, Deck cards) {
    Deck deck;
    deck.reserve(cards.size() + 1);
    deck.push_back(title);
    std::ranges::move(cards, std::back_inserter(deck));
    return deck;
}

// In server mode the standard output carries nothing but raw data.
std::FILE* loadMessageStream() {
    return runMode.server ? cp_errorstream : cp_outputstream;
}

// Whether a message on a deck line means that the circuit is not the one that was written down.
bool isFailure(std::string_view message) {
    const std::string_view text = txt_skipspace(message);
    return !text.empty() && !text.starts_with("Warning") && !txt_contains("- ignored", text);
}

void reportLineErrors(const Deck& deck) {
    const ScopedValue destination(cp_outputstream, loadMessageStream());
    pager_start();
    for (const DeckLine& line : deck) {
        if (line.error().empty()) continue;
        pager_printf("Error on line %d : %s\n", line.lineNumber, line.text);
        for (std::string_view rest = line.error(); !rest.empty();) {
            const std::string_view message = rest.substr(0, rest.find('\n'));
            rest.remove_prefix(std::min(message.size() + 1, rest.size()));
            if (isFailure(message)) runMode.failed = true;
            pager_printf("\t%s\n", message);
        }
    }
}

// Has the engine parse the current circuit's deck and option lines, from scratch.
void inp_mkcircuit() {
    LoadedCircuit& circuit = *ft_currentcircuit;
    endRun(circuit);
    circuit.engine.reset();
    circuit.optionVariables.clear();
    Deck deck = circuit.deck.lines();
    inp_clearmessages(deck);

    if (!cp_getflag("noparse")) if_ckbuild(deck);
    reportLineErrors(deck);
    circuit.deck = StoredDeck(std::move(deck));
    if (circuit.engine) applyOptionLines(circuit.optionLines);
}

// Makes a circuit of the deck, unless it has no cards, and returns its commands.
WordChain loadCircuit(Deck deck, const std::string& fileName) {
    Deck optionLines = inp_takeoptions(deck);
    if (deck.size() == 1) printErr("Warning: no lines in input\n");
    SortedLines sorted = sortLines(std::span(deck).subspan(1));
    if (sorted.cards.empty()) return std::move(sorted.commands);

    const DeckLine title = deck.front();
    printTo(loadMessageStream(), "\nCircuit: %s\n\n", title.text);
    Deck expanded = withTitle(title, expandSubcircuits(std::move(sorted.cards)));

    LoadedCircuit& circuit = ft_cktlink();
    circuit.name = title.text;
    circuit.fileName = fileName;
    circuit.deck = StoredDeck(std::move(expanded));
    circuit.unexpanded = StoredDeck(std::move(deck));
    circuit.optionLines = std::move(optionLines);
    circuit.dotCommands = std::move(sorted.dotCommands);
    cp_addkword(KeywordClass::Circuits, circuit.name);
    inp_mkcircuit();
    return std::move(sorted.commands);
}

// The commands of a command file, which has no title.
WordChain commandsOf(const Deck& deck) {
    WordChain commands;
    for (const DeckLine& line : deck) {
        if (line.text.starts_with(commandMark)) {
            commands.emplace_back(line.text.view().substr(commandMark.size()));
        } else if (!line.text.starts_with('*') && !opensControl(line.text) && !closesControl(line.text)) {
            commands.emplace_back(line.text);
        }
    }
    return commands;
}

}  // namespace

SearchPath sourcePath() {
    const std::optional<ShellList> elements = cp_getvar<ShellList>("sourcepath");
    if (!elements) return std::nullopt;
    std::vector<std::string> directories;
    for (const ShellValue& element : *elements) {
        if (const auto* text = std::get_if<std::string>(&element)) directories.push_back(*text);
        if (const auto* integer = std::get_if<int>(&element)) directories.push_back(std::to_string(*integer));
        if (const auto* real = std::get_if<double>(&element)) directories.push_back(txt_format("%g", *real));
    }
    return directories;
}

void inp_loaddeck(std::FILE* stream, LoadAs kind, const std::string& fileName) {
    auto [deck, includeFailed] = inp_readdeck(stream, sourcePath());
    if (includeFailed) runMode.failed = true;
    if (deck.empty()) return;

    const ControlLevel level;
    const WordChain commands = kind == LoadAs::Circuit ? loadCircuit(std::move(deck), fileName) : commandsOf(deck);
    for (const std::string& command : commands) cp_evloop(command);
}

// The circuit is built anew from its deck, and what its output lines asked for is forgotten with its runs.
void com_reset(const WordChain&) {
    if (!ft_currentcircuit) return printErr("Error: there is no circuit loaded.\n");
    ft_currentcircuit->dotCommands.clear();
    inp_mkcircuit();
}

}  // namespace zarel
