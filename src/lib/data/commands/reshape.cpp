/*
 * Works through the words in groups, each made of vector names followed by a shape in brackets,
 * and applies every shape before it reads the next group. Words left without a bracket form a last
 * group, in which the first vector serves as the model for the others. A shape is parsed once and
 * then fitted to each vector separately, since the free size and an extra dimension depend on the
 * vector's length. Bad syntax ends the command, but groups before it have already taken effect.
 */
#include "data/commands/reshape.h"

#include <algorithm>

#include "data/lookup.h"
#include "util/streams.h"

namespace zarel {
namespace {

using Words = std::span<const std::string>;

struct Shape {
    Dimensions sizes;
    std::optional<std::size_t> freePlace;  // its size, 1 so far, is whatever the vector's length asks for
    // False once addSize has reported an error. Reading still goes on to the closing bracket, so
    // that the groups after it can be handled.
    bool usable = true;
};

// The text of a shape, which may run over several words.
struct ShapeText {
    std::string_view rest;  // of the present word
    // Refers to the caller's words: whatever is consumed here is gone there too, which is how
    // com_reshape finds the start of the next group.
    Words& following;

    // Moves on to the next character that is not white space, if there is one.
    void skipSpace() {
        // The step of the loop drops the word that the body has just loaded, so blank words are
        // passed over.
        for (rest = txt_skipspace(rest); rest.empty() && !following.empty(); following = following.subspan(1)) {
            rest = txt_skipspace(following.front());
        }
    }

    // Skips white space and may move to a following word even if the character isn't there.
    bool take(char c) {
        skipSpace();
        if (!rest.starts_with(c)) return false;
        rest.remove_prefix(1);
        return true;
    }

    // Whether another "[" comes next; the words of the next group stay untouched.
    bool goesOn() const {
        return rest.empty() ? !following.empty() && following.front().starts_with('[') : rest.starts_with('[');
    }
};

void reportTooManyDimensions() {
    printTo(stdout, "Maximum of %d dimensions possible\n", maxDimensions);
}

// No size marks the free place, of which a shape can have one. It is stored as 1 so that it
// doesn't change the product of the others.
void addSize(Shape& shape, std::optional<std::size_t> size) {
    if (!shape.usable) return;
    if (shape.sizes.size() == maxDimensions) {
        reportTooManyDimensions();
        shape.usable = false;
    } else if (!size && shape.freePlace) {
        printTo(stdout, "dimensions underspecified at dimension %d\n", shape.sizes.size());
        shape.usable = false;
    } else {
        if (!size) shape.freePlace = shape.sizes.size();
        shape.sizes.push_back(size.value_or(1));
    }
}

// Reads "[2,3]", "[2 3]" or "[2][3]"; none for bad syntax.
std::optional<Shape> readShape(ShapeText text) {
    Shape shape;
    while (text.goesOn()) {
        text.take('[');
        // The order of the two conditions matters: the failed take(',') has already skipped the
        // blanks, so in "[2 3]" the digit test sees the 3.
        do {
            text.skipSpace();
            addSize(shape, takeCount(text.rest));
        } while (text.take(',') || (!text.rest.empty() && isDigit(text.rest.front())));
        if (!text.take(']')) return std::nullopt;
    }
    // Text stuck to the last bracket, as in "[2]x", is bad syntax.
    return text.rest.empty() ? std::optional(shape) : std::nullopt;
}

void reshapeVector(Vector& vector, const Shape& shape) {
    const std::size_t blockLength = dims_product(shape.sizes);
    // Zero is tested first because it can't be a divisor.
    if (blockLength == 0 || blockLength > maxLength || vector.length() % blockLength != 0) {
        printTo(stdout, "dimensions don't fit \"%s\" (total size = %d)\n", vector.name, vector.length());
        return;
    }
    // With 12 elements, "[2,3]" covers 6, so the 2 blocks become a further last dimension: 2, 3,
    // 2. With the first size left free, as in "[,3]", the 4 blocks take its place: 4, 3.
    const std::size_t blocks = vector.length() / blockLength;
    Dimensions sizes = shape.sizes;
    if (shape.freePlace) {
        sizes[*shape.freePlace] = blocks;
    } else if (blocks > 1) {
        sizes.push_back(blocks);
    }
    // Tested again, since the added dimension can exceed a limit that the shape itself kept.
    if (sizes.size() > maxDimensions) {
        reportTooManyDimensions();
    } else {
        vector.setDimensions(std::move(sizes));
    }
}

void reshapeAll(Words names, const Shape& shape) {
    for (const std::string& name : names) {
        const VectorChain vectors = vec_fetch(word_unquote(name));
        if (vectors.empty()) printTo(stdout, "'%s' vector not found\n", name);
        for (const VectorRef& vector : vectors) reshapeVector(*vector, shape);
    }
}

// The first word names the vector whose shape the others get.
void reshapeAfterModel(Words words) {
    // If the name matches several vectors, the first is the model.
    const VectorChain model = vec_fetch(word_unquote(words.front()));
    if (model.empty()) {
        printTo(stdout, "'%s' reference vector not found\n", words.front());
    } else {
        reshapeAll(words.subspan(1), {.sizes = model.front()->dimensions()});
    }
}

}  // namespace

void com_reshape(const WordChain& words) {
    for (Words rest = words; !rest.empty();) {
        const auto opening =
            std::ranges::find_if(rest, [](const std::string& word) { return txt_contains("[", word); });
        if (opening == rest.end()) return reshapeAfterModel(rest);

        WordChain names(rest.begin(), opening);
        const std::size_t bracket = opening->find('[');
        // In "a b[2,3]" the name "b" is stuck to the bracket and joins "a" in the group.
        if (bracket > 0) names.push_back(opening->substr(0, bracket));
        // Must be set before readShape, which takes further words of the shape from it.
        rest = Words(opening + 1, rest.end());
        const std::optional<Shape> shape = readShape({std::string_view(*opening).substr(bracket), rest});
        if (!shape) {
            printTo(stdout, "syntax error specifying dimensions\n");
            return;
        }
        if (shape->usable) reshapeAll(names, *shape);
    }
}

}  // namespace zarel
