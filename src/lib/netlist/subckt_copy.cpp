/*
 * Writes the body of a definition anew for one invocation, renaming on the way. A Renamer first
 * binds the invocation's nodes to the places of the formals, which every later node lookup relies
 * on. Then element lines and model cards are rewritten one by one, while other lines are copied
 * unchanged. The first letter of an element decides how many nodes, devices and possible models
 * follow its name; what remains is searched for either models or v() and i() references. The text
 * is built in one shared buffer, so each result goes into the pool before the next line is begun.
 */
#include "netlist/subckt_copy.h"

#include <algorithm>

#include "netlist/tokens.h"

namespace zarel {
namespace {

std::string_view lastToken(std::string_view line) {
    while (!line.empty() && isSeparator(line.back())) line.remove_suffix(1);
    // The base of the reverse hit lies just after the last separator. Without a separator it is
    // the beginning, and the whole line is the token.
    const auto start = std::find_if(line.rbegin(), line.rend(), isSeparator).base();
    return {start, line.end()};
}

// What follows the name of an element, in this order.
struct Fields {
    std::size_t nodes = 0;
    std::size_t devices = 0;
    std::size_t modelPlaces = 0;  // tokens of which any may be the model
};

// Writes the lines of one copy.
class Renamer {
public:
    Renamer(const Invocation& invocation, CopyBuffers& buffers)
        : invocation_(invocation),
          definition_(invocation.definition),
          actualNodes_(buffers.actualNodes),
          text_(buffers.text) {}

    bool bindNodes();
    // The line of the copy; valid until the next one is written.
    std::optional<std::string_view> element(std::string_view line);
    std::string_view modelCard(std::string_view line);

private:
    Fields fieldsOf(std::string_view line) const;
    Fields transistorFields(std::string_view line) const;
    bool isModel(std::string_view name) const;

    void writeLocal(std::string_view name);
    void writeNode(std::string_view name);
    void writeDevice(std::string_view name);
    bool writeFields(std::string_view& cursor, std::size_t count, void (Renamer::*write)(std::string_view));
    void writeModelAndRest(std::string_view rest, std::size_t modelPlaces);
    void writeReferences(std::string_view rest);
    void writeArguments(std::string_view& cursor, bool isVoltage);

    const Invocation& invocation_;
    const SubcktDef& definition_;
    std::vector<std::string_view>& actualNodes_;
    std::string& text_;
};

// The definition's name must come right after as many nodes as there are formals. With two
// formals, "1 2 amp" fits; "1 amp" takes "amp" for the second node and then finds nothing, so
// there are too few; "1 2 3 amp" finds "3" there, so there are too many.
bool Renamer::bindNodes() {
    std::string_view cursor = invocation_.nodes;
    // The count and not the size of `formals`: a repeated formal takes up a place of its own,
    // though its name keeps the first one.
    actualNodes_.resize(definition_.formalCount);
    for (std::string_view& node : actualNodes_) node = nl_get_token(cursor);

    const std::string_view next = nl_get_token(cursor);
    if (next == definition_.name) return true;
    printTo(stderr, "Too %s parameters for subcircuit type \"%s\" (instance: x%s)\n", next.empty() ? "few" : "many",
            definition_.name, invocation_.instance);
    return false;
}

// Searches the level of the invocation and those around it, then the definition being copied,
// which is not itself on that chain.
bool Renamer::isModel(std::string_view name) const {
    for (const SubcktDef* level = &invocation_.level; level; level = level->enclosing) {
        if (level->levelModels.contains(name)) return true;
    }
    return definition_.localModels.contains(name);
}

// The token after the emitter is the substrate node unless it names a model.
Fields Renamer::transistorFields(std::string_view line) const {
    // Both layouts look for the model no further than the fifth word after the element's name.
    constexpr Fields withoutSubstrate{.nodes = 3, .modelPlaces = 2};
    constexpr Fields withSubstrate{.nodes = 4, .modelPlaces = 1};
    if (invocation_.alwaysSubstrate) return withSubstrate;

    std::string_view cursor = line;
    nl_get_token(cursor);
    nl_get_token(cursor);
    if (nl_get_token(cursor).empty()) {
        printErr("Error: too few nodes for BJT: %s\n", line);
        return {};
    }
    const std::string_view emitter = nl_get_token(cursor);
    // In "q1 c b e s mod" the word "s" names no model, so there are four nodes; in "q1 c b e mod"
    // a known "mod" leaves three. A missing emitter also gives three, which makes writeFields run
    // out of names and element() refuse the line.
    return emitter.empty() || isModel(nl_get_token(cursor)) ? withoutSubstrate : withSubstrate;
}

Fields Renamer::fieldsOf(std::string_view line) const {
    // The line must begin with its letter. cutOutDefinitions has stripped the leading blanks from
    // the elements of a definition.
    switch (toLower(line.front())) {
        // clang-format off
        case 'b': case 'i': case 'l': case 'v': return {.nodes = 2};
        // The model may follow a value, as in "r1 a b 1k rmod", or stand in its place, as in "r1 a
        // b rmod".
        case 'c': case 'r':                     return {.nodes = 2, .modelPlaces = 2};
        case 'd':                               return {.nodes = 2, .modelPlaces = 1};
        case 'f': case 'h':                     return {.nodes = 2, .devices = 1};
        case 'w':                               return {.nodes = 2, .devices = 1, .modelPlaces = 1};
        case 'j': case 'u': case 'z':           return {.nodes = 3, .modelPlaces = 1};
        case 'e': case 'g': case 't':           return {.nodes = 4};
        case 'm': case 'o': case 's':           return {.nodes = 4, .modelPlaces = 1};
        case 'k':                               return {.devices = 2};
        case 'q':                               return transistorFields(line);
        // clang-format on
        case 'x':
            // An invocation still in the body is meant for the level around it, so it is looked up
            // there. Only its nodes are counted; the definition's name after them must stay as it
            // is for the next pass to find.
            if (const SubcktDef* invoked = invocation_.level.invokedBy(line)) return {.nodes = invoked->formalCount};
            printErr("Error: no such subcircuit: %s\n", lastToken(line));
            return {};
        default: printErr("Warning: unknown device type: %c\n", line.front()); return {.nodes = 2};
    }
}

void Renamer::writeLocal(std::string_view name) {
    text_ += invocation_.instance;
    text_ += ':';
    text_ += name;
}

void Renamer::writeNode(std::string_view name) {
    // Tested before the formals, so ground stays ground even if a formal has this name.
    if (name == "0") {
        text_ += name;
    } else if (const auto formal = definition_.formals.find(name); formal != definition_.formals.end()) {
        text_ += actualNodes_[formal->second];
    } else {
        writeLocal(name);
    }
}

// The letter stays in front, where the parser looks for it.
void Renamer::writeDevice(std::string_view name) {
    text_ += name.front();
    text_ += ':';
    name.remove_prefix(1);
    // A name from an earlier copy has its colon already: in the instance "xa", "r:b:1" becomes
    // "r:a:b:1" and not "r:a::b:1".
    take(name, ':');
    if (name.empty()) {
        text_ += invocation_.instance;
    } else {
        writeLocal(name);
    }
}

// False when the line ends before `count` names are found. What has been written by then stays in
// the buffer, and the caller gives up the line.
bool Renamer::writeFields(std::string_view& cursor, std::size_t count, void (Renamer::*write)(std::string_view)) {
    for (std::size_t field = 0; field < count; ++field) {
        const std::string_view name = nl_get_token(cursor);
        if (name.empty()) return false;
        (this->*write)(name);
        text_ += ' ';
    }
    return true;
}

void Renamer::writeModelAndRest(std::string_view rest, std::size_t modelPlaces) {
    for (std::size_t place = 0; const std::optional<std::string_view> token = txt_nexttoken(rest); ++place) {
        // Only a model of the body itself is renamed, and only at a place where a model may stand.
        // In the instance "xa", "1k rmod" becomes "1k a:rmod", while a model of an outer level
        // keeps its name.
        if (place < modelPlaces && definition_.localModels.contains(*token)) {
            writeLocal(*token);
        } else {
            text_ += *token;
        }
        text_ += ' ';
    }
}

// The names in v(a), v(a,b) or i(source), from just after the parenthesis.
void Renamer::writeArguments(std::string_view& cursor, bool isVoltage) {
    const std::string_view first = takeArgumentName(cursor);
    if (first.empty()) return;
    if (!isVoltage) return writeDevice(first);
    writeNode(first);

    // Works on a copy of the cursor, which moves on only when there is a second name. After v(a)
    // the closing parenthesis is thus left for writeReferences to copy.
    std::string_view rest = cursor;
    take(rest, ',');
    const std::string_view second = takeArgumentName(rest);
    if (second.empty()) return;
    text_ += ',';
    writeNode(second);
    cursor = rest;
}

// The whole run of letters must be "v" or "i", so the "v" in "dev(" starts no reference. Each
// round consumes at least one character, which ends the loop.
void Renamer::writeReferences(std::string_view rest) {
    while (!rest.empty()) {
        const std::string_view word = takeWhile(rest, isLetter);
        text_ += word;
        const bool isVoltage = txt_ciequal(word, "v");
        if (isVoltage || txt_ciequal(word, "i")) {
            text_ += takeWhile(rest, isBlank);
            if (!take(rest, '(')) continue;
            text_ += '(';
            writeArguments(rest, isVoltage);
        }
        text_ += takeWhile(rest, [](char c) { return !isLetter(c); });
    }
}

std::optional<std::string_view> Renamer::element(std::string_view line) {
    const Fields fields = fieldsOf(line);
    std::string_view cursor = line;
    text_.clear();
    if (!writeFields(cursor, 1, &Renamer::writeDevice) || !writeFields(cursor, fields.nodes, &Renamer::writeNode)) {
        printErr("Error: too few nodes: %s\n", line);
        return std::nullopt;
    }
    if (!writeFields(cursor, fields.devices, &Renamer::writeDevice)) {
        printErr("Error: too few devs: %s\n", line);
        return std::nullopt;
    }

    takeWhile(cursor, [](char c) { return isSeparator(c) && c != '('; });  // what closes a group of nodes
    if (fields.modelPlaces > 0 && !definition_.localModels.empty()) {
        writeModelAndRest(cursor, fields.modelPlaces);
    } else {
        writeReferences(cursor);
    }
    return txt_trim(text_);
}

std::string_view Renamer::modelCard(std::string_view line) {
    nl_get_token(line);
    text_.clear();
    writeLocal(nl_get_token(line));
    // At this point the buffer holds just the new name, so this must come before the card word is
    // put in front. Later copies then find the name through isModel.
    if (invocation_.keepsModelNames) invocation_.level.levelModels.insert(text_);

    constexpr std::string_view cardWord = ".model ";
    text_.insert(0, cardWord).append(1, ' ').append(line);
    return text_;
}

}  // namespace

SubcktDef* SubcktDef::invokedBy(std::string_view line) const {
    const auto entry = definitions.find(lastToken(line));
    return entry == definitions.end() ? nullptr : entry->second;
}

bool isElementLine(std::string_view line) {
    line = txt_skipspace(line);
    return !line.empty() && line.front() != '*' && line.front() != '.';
}

// A line with new text keeps its messages, and loses the physical lines that no longer show what it says.
DeckLine renamedLine(const DeckLine& line, DeckText text) {
    DeckLine renamed{.text = std::move(text), .lineNumber = line.lineNumber};
    if (!line.error().empty()) renamed.editError() = line.error();
    return renamed;
}

// Lines appended before a failure are not taken back. runPass still goes on to the other
// invocations, so that their messages appear too, and the expansion fails afterwards.
bool appendCopy(const Invocation& invocation, Deck& lines, CopyBuffers& buffers) {
    Renamer renamer(invocation, buffers);
    if (!renamer.bindNodes()) return false;

    for (const DeckLine& line : invocation.definition.body) {
        if (isElementLine(line.text)) {
            const std::optional<std::string_view> text = renamer.element(line.text);
            if (!text) return false;
            lines.push_back(renamedLine(line, buffers.lines.add(*text)));
        } else if (modelCardName(line.text)) {
            lines.push_back(renamedLine(line, buffers.lines.add(renamer.modelCard(line.text))));
        } else {
            lines.push_back(line);
        }
    }
    return true;
}

}  // namespace zarel
