// The definitions are first sorted into a tree of levels. Then each level is expanded, the innermost first, in passes
// that replace its invocations by copies, which may hold invocations for the next pass.
#include "netlist/subcircuits.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "netlist/subckt_copy.h"
#include "netlist/tokens.h"
#include "util/interrupt.h"

namespace zarel {
namespace {

constexpr int maxPasses = 22;

// The deck itself, then its definitions in the order in which they begin.
using Levels = std::deque<SubcktDef>;

void removeParenthesis(std::string& text, std::size_t at) {
    if (at == text.npos) return;
    const bool separates = at > 0 && at + 1 < text.size() && !isSpace(text[at - 1]) && !isSpace(text[at + 1]);
    text.replace(at, 1, separates ? " " : "");
}

// A node list may stand in parentheses: anywhere on a definition line, and right after the name on any other.
void removeNodeParentheses(DeckText& line, bool isDefinition) {
    const std::string_view view = line;
    const std::size_t open = [&] {
        if (isDefinition) return view.find('(');
        std::string_view rest = view;
        takeWhile(rest, [](char c) { return !isSpace(c); });
        takeWhile(rest, isSpace);
        return rest.starts_with('(') ? view.size() - rest.size() : view.npos;
    }();
    if (open == view.npos) return;
    std::string text(view);
    removeParenthesis(text, text.find(')', open));
    removeParenthesis(text, open);
    line = text;
}

SubcktDef& beginDefinition(Levels& levels, SubcktDef& enclosing, std::string_view line) {
    SubcktDef& definition = levels.emplace_back();
    definition.enclosing = &enclosing;
    nl_get_token(line);
    definition.name = nl_get_token(line);
    while (const std::optional<std::string_view> formal = nextToken(line)) {
        definition.formals.emplace(*formal, definition.formalCount++);
    }
    enclosing.definitions[definition.name] = &definition;
    return definition;
}

// Whether any line may be a bipolar transistor, whose copies need the model names of their levels.
bool mayHoldBipolar(const Deck& lines, const SubcktSettings& settings) {
    if (settings.nobjthack) return false;
    return std::ranges::any_of(lines, [](const DeckLine& line) {
        return isElementLine(line.text) && toLower(txt_skipspace(line.text).front()) == 'q';
    });
}

std::optional<Levels> cutOutDefinitions(Deck lines, const SubcktSettings& settings, bool keepsModelNames) {
    Levels levels(1);
    levels.front().body.reserve(lines.size());
    std::vector<SubcktDef*> open{&levels.front()};
    for (DeckLine& line : lines) {
        const bool isDefinition = line.text.starts_with(settings.substart);
        removeNodeParentheses(line.text, isDefinition);

        SubcktDef& level = *open.back();
        if (line.text.starts_with(settings.subend)) {
            if (!level.enclosing) {
                printErr("Error: misplaced %s line: %s\n", settings.subend, line.text);
                return std::nullopt;
            }
            open.pop_back();
        } else if (isDefinition) {
            open.push_back(&beginDefinition(levels, level, line.text));
        } else {
            const auto model = keepsModelNames ? modelCardName(line.text, settings.modelline) : std::nullopt;
            if (model) level.levelModels.emplace(*model);
            if (level.enclosing && isElementLine(line.text)) line.text = txt_skipspace(line.text);
            level.body.push_back(std::move(line));
        }
    }
    if (open.size() > 1) {
        printErr("Error: no %s line.\n", settings.subend);
        return std::nullopt;
    }
    return levels;
}

bool isInvocation(const DeckLine& line, const SubcktSettings& settings) {
    return txt_ciprefix(settings.subinvoke, line.text);
}

SubcktDef* definitionOf(const DeckLine& line, const SubcktDef& level, const SubcktSettings& settings) {
    return isInvocation(line, settings) ? level.invokedBy(line.text) : nullptr;
}

// Whether the level's invocations lead to a definition that they are already inside. Found out before any copy is
// made, because the copies may multiply with every step around the loop.
bool recursesForever(const SubcktDef& level, const SubcktSettings& settings) {
    struct Visit {
        const SubcktDef* definition;
        std::size_t nextLine = 0;
    };
    enum class Progress { Inside, Done };
    std::unordered_map<const SubcktDef*, Progress> progress;
    std::vector<Visit> path{{&level}};
    while (!path.empty()) {
        auto& [definition, nextLine] = path.back();
        if (nextLine == definition->body.size()) {
            progress[definition] = Progress::Done;
            path.pop_back();
        } else if (const SubcktDef* invoked = definitionOf(definition->body[nextLine++], level, settings)) {
            const auto [entry, isNew] = progress.emplace(invoked, Progress::Inside);
            if (isNew) {
                path.push_back({invoked});
            } else if (entry->second == Progress::Inside) {
                return true;
            }
        }
    }
    return false;
}

// The number of lines that the next pass will give; none when it would find nothing to expand.
std::optional<std::size_t> sizeAfterPass(const SubcktDef& level, const SubcktSettings& settings) {
    std::size_t size = 0;
    bool expands = false;
    for (const DeckLine& line : level.body) {
        const SubcktDef* definition = definitionOf(line, level, settings);
        size += definition ? definition->body.size() : 1;
        expands = expands || definition;
    }
    return expands ? std::optional(size) : std::nullopt;
}

bool runPass(SubcktDef& level, std::size_t size, const SubcktSettings& settings, bool keepsModelNames) {
    Deck lines;
    lines.reserve(size);
    CopyBuffers buffers;
    bool sound = true;
    for (DeckLine& line : level.body) {
        const SubcktDef* definition = definitionOf(line, level, settings);
        if (!definition) {
            lines.push_back(std::move(line));
            continue;
        }
        throwIfInterrupted();
        std::string_view nodes = line.text;
        std::string_view instance = nl_get_token(nodes);
        instance.remove_prefix(std::min(settings.subinvoke.size(), instance.size()));
        takeWhile(instance, [](char c) { return c == ':'; });
        const Invocation invocation{level, *definition, instance, nodes, settings.nobjthack, keepsModelNames};
        sound = appendCopy(invocation, lines, buffers) && sound;
    }
    level.body = std::move(lines);
    return sound;
}

// Expands the invocations of a level whose definitions have been expanded. One without definitions stays as it is:
// its invocations are for the level around it.
bool sub_expand(SubcktDef& level, const SubcktSettings& settings, bool keepsModelNames) {
    if (level.definitions.empty()) return true;
    if (recursesForever(level, settings)) {
        printErr("Error: infinite subckt recursion\n");
        return false;
    }

    bool sound = true;
    for (int pass = 0; pass < maxPasses && sound; ++pass) {
        const std::optional<std::size_t> size = sizeAfterPass(level, settings);
        if (!size) break;
        sound = runPass(level, *size, settings, keepsModelNames);
    }
    for (const DeckLine& line : level.body) {
        if (!isInvocation(line, settings)) continue;
        printErr("Error: unknown subckt: %s\n", line.text);
        sound = false;
    }
    return sound;
}

// Readies an expanded definition for being copied, and frees what only its own expansion needed.
void finishDefinition(SubcktDef& definition) {
    for (const DeckLine& line : definition.body) {
        if (const auto model = modelCardName(line.text)) definition.localModels.emplace(*model);
    }
    for (const auto& [name, inner] : definition.definitions) *inner = {};
}

}  // namespace

std::optional<Deck> sub_expanddeck(Deck lines, const SubcktSettings& settings) {
    const bool keepsModelNames = mayHoldBipolar(lines, settings);
    std::optional<Levels> levels = cutOutDefinitions(std::move(lines), settings, keepsModelNames);
    if (!levels) return std::nullopt;
    for (auto level = levels->rbegin(); level != levels->rend(); ++level) {
        if (!sub_expand(*level, settings, keepsModelNames)) return std::nullopt;
        if (level->enclosing) finishDefinition(*level);
    }
    return std::move(levels->front().body);
}

}  // namespace zarel
