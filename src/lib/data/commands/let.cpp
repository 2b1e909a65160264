/*
 * Runs an assignment in one pass: the text is split at the first equals sign, the left side
 * becomes a name with indices, and the right side is evaluated into temporary vectors. Index
 * expressions go through the same evaluation as the right side, so an index may itself be an
 * expression. An existing vector is changed in place, as a whole or in one block; an unknown name
 * makes a new vector, but only without indices. Each failing step prints its message or passes on
 * an empty result, and the command then stops before it stores anything.
 */
#include "data/commands/let.h"

#include <algorithm>

#include "data/commands/plots.h"
#include "data/expressions/elements.h"
#include "data/expressions/evaluator.h"
#include "data/expressions/parser.h"
#include "data/lookup.h"
#include "util/streams.h"
#include "util/text.h"

namespace zarel {
namespace {

// The left-hand side: a name, and the indices that pick a block of its vector.
struct Destination {
    // Without trailing blanks; not empty, not "all" and without an "@".
    std::string name;
    // Outermost dimension first, none negative. Empty stands for the whole vector.
    Dimensions indices;
};

// A run of consecutive elements, both numbers counted in elements and not in bytes.
struct Block {
    std::size_t offset;
    std::size_t size;
};

// The value of the first expression in the text. Its tree is gone on return and no longer shares the data of the
// vectors that it names, so storing into one of those copies nothing.
std::vector<Vector> valueOf(std::string_view text) {
    // Blank text becomes an empty list of words, not a list with one blank word.
    const WordChain words = txt_trim(text).empty() ? WordChain{} : WordChain{std::string(text)};
    const std::vector<Expression> expressions = ft_parselist(words, NameCheck::On);
    return expressions.empty() ? std::vector<Vector>{} : ft_values(expressions.front());
}

// The place of the first "," or "]" outside nested brackets.
std::optional<std::size_t> endOfIndex(std::string_view text) {
    // Counts the brackets opened inside the index, so that for "v[1],2]" the inner "]" only closes
    // "v[" and the result is 4, the place of the comma.
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (depth == 0 && (text[i] == ',' || text[i] == ']')) return i;
        if (text[i] == '[') ++depth;
        if (text[i] == ']') --depth;
    }
    return std::nullopt;
}

std::optional<int> evaluateIndex(std::string_view text) {
    const std::vector<Vector> value = valueOf(text);
    if (value.empty()) return std::nullopt;
    if (value.size() > 1 || !value.front().isReal() || value.front().length() != 1) {
        printErr("Error: index is not a scalar.\n");
        return std::nullopt;
    }
    // Negative values stop here, which is why locateBlock compares an index with the upper end
    // only.
    const std::optional<int> index = toIndex(value.front().data.realAt(0));
    if (index && *index < 0) {
        printTo(stdout, "negative index (%d) is not allowed\n", *index);
        return std::nullopt;
    }
    return index;
}

// Reads "[1][2]" or "[1,2]"; whatever follows the list is ignored.
std::optional<Dimensions> readIndices(std::string_view text) {
    Dimensions indices;
    while (text.starts_with('[') || text.starts_with(',')) {
        text.remove_prefix(1);
        const std::optional<std::size_t> end = endOfIndex(text);
        if (!end) {
            printTo(stdout, "syntax error specifying index\n");
            return std::nullopt;
        }
        const std::optional<int> index = evaluateIndex(text.substr(0, *end));
        if (!index) return std::nullopt;
        indices.push_back(*index);

        // The delimiter itself stays in the text: a "," starts the next round of the loop, while a
        // "]" is removed here and must be followed by "[" for the list to go on. Without that
        // break, "[1],2" would count as a longer list.
        text.remove_prefix(*end);
        if (text.starts_with(']')) {
            text = txt_skipspace(text.substr(1));
            if (!text.starts_with('[')) break;
        }
    }
    return indices;
}

std::optional<Destination> readDestination(std::string_view text) {
    // Trailing blanks are cut only after the indices are read, since the length of the untrimmed
    // name tells where the first bracket stands.
    std::string name(text.substr(0, text.find('[')));
    std::optional<Dimensions> indices = readIndices(text.substr(name.size()));
    if (!indices) return std::nullopt;

    while (!name.empty() && static_cast<unsigned char>(name.back()) <= ' ') name.pop_back();
    if (name.empty() || txt_ciequal(name, "all") || name.find('@') != name.npos) {
        printErr("Error: bad variable name %s\n", name);
        return std::nullopt;
    }
    return Destination{std::move(name), std::move(*indices)};
}

// Each index narrows the block to one of its equal parts, the last dimension varying fastest. With
// sizes 2, 3, 4 and indices 1, 2 the block shrinks from 24 to 12 elements at offset 12, then to 4
// at offset 20. An accepted index is below its size, so the size is at least 1 and the division is
// defined.
std::optional<Block> locateBlock(const Vector& target, const Dimensions& indices) {
    const Dimensions sizes = target.dimensions();
    Block block{0, target.length()};
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i == sizes.size() || indices[i] >= sizes[i]) {
            printErr("Error: bad index %d\n", indices[i]);
            return std::nullopt;
        }
        block.size /= sizes[i];
        block.offset += indices[i] * block.size;
    }
    return block;
}

// The target keeps its length, its kind and its type.
void overwrite(Vector& target, const Dimensions& indices, const Vector& value) {
    const std::optional<Block> block = locateBlock(target, indices);
    if (!block) return;
    // A longer value is accepted; only its leading elements are stored.
    if (value.length() < block->size) return printErr("left-hand expression is too small (need %d)\n", block->size);
    // The visitor below edits the target with the value's number type, so both must be of the same
    // kind by then.
    if (value.isReal() != target.isReal()) return printErr("Types of vectors are not the same (real vs. complex)\n");

    if (block->size == target.length() && block->size == value.length()) {
        target.data = value.data;
    } else {
        value.data.visit([&]<class Number>(std::span<const Number> elements) {
            std::ranges::copy(elements.first(block->size), target.data.edit<Number>().data() + block->offset);
        });
    }
    // The limits described the old elements and would mislead after the change.
    if (target.details) {
        VectorDetails& details = target.details.edit();
        details.lowerLimit = details.upperLimit = std::nullopt;
    }
    target.setScale(value.details->scale);
}

// Only type, data, shape and scale come from the value; limits and colour do not.
void create(const std::string& name, const Vector& value) {
    Vector created{.name = name, .type = value.type, .data = value.data};
    if (value.details) created.details = VectorDetails{.shape = value.shape(), .scale = value.details->scale};
    replaceVector(std::move(created));
}

}  // namespace

void com_let(const WordChain& words) {
    if (words.empty()) return com_display({});
    const std::string text = wlist_join(words);
    // Later equals signs belong to the expression.
    const std::size_t equals = text.find('=');
    if (equals == text.npos) return printErr("Error: bad let syntax\n");

    // Read first, so a bad destination ends the command before the right-hand side is evaluated.
    const std::optional<Destination> destination = readDestination(text.substr(0, equals));
    if (!destination) return;
    const std::vector<Vector> value = valueOf(text.substr(equals + 1));
    if (value.empty()) return;
    if (value.size() > 1) printErr("Warning: extra wildcard values ignored\n");

    // If the name matches several vectors, only the first is changed.
    if (const VectorChain targets = vec_fetch(destination->name); !targets.empty()) {
        overwrite(*targets.front(), destination->indices, value.front());
    } else if (destination->indices.empty()) {
        create(destination->name, value.front());
    } else {
        printErr("Can't assign into a subindex of a new vector\n");
    }
}

}  // namespace zarel
