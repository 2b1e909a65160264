/*
 * Turns one line into a RawVariable: takeWord peels off index, name and type, and applyParameter
 * changes the variable for each further word. Sizes and length start as those of the section, and
 * a "dims=" word can only keep or reduce the length. A bad parameter costs a message, while a
 * missing name or type rejects the line.
 */
#include "data/raw/variable_line.h"

#include <algorithm>

#include "data/raw/input_stream.h"
#include "util/streams.h"
#include "util/text.h"

namespace zarel {
namespace {

// Sizes that cover fewer elements than the section has points make the variable that much shorter.
void rawfile_setdims(RawVariable& variable, std::string_view text) {
    const std::optional<Dimensions> sizes = parseRawDimensions(text);
    // Sizes of 5 by 10 shorten a variable of 100 points to 50; 20 by 10 would need 200 and change
    // nothing.
    if (!sizes || dims_product(*sizes) > variable.length) return;
    variable.sizes = *sizes;
    variable.length = dims_product(*sizes);
}

void applyParameter(RawVariable& variable, std::string_view word) {
    // Without a '=', find gives npos and npos + 1 wraps to 0, so the key is empty and the word
    // ends in the warning below.
    const std::string key = txt_tolower(word.substr(0, word.find('=') + 1));
    std::string_view value = word.substr(key.size());
    Vector& vector = variable.vector;
    if (key == "min=" || key == "max=") {
        VectorDetails& details = vector.details.edit();
        std::optional<double>& limit = key == "min=" ? details.lowerLimit : details.upperLimit;
        limit = takeReal(value);
        if (!limit) printErr("Error: bad arg %s\n", word);
    } else if (key == "color=") {
        vector.details.edit().colorName = value;
    } else if (key == "scale=") {
        variable.scaleName = value;
    } else if (key == "grid=") {
        vector.grid = static_cast<GridKind>(txt_scanuint(value));
    } else if (key == "plot=") {
        vector.plotStyle = static_cast<PlotStyle>(txt_scanuint(value));
    } else if (key == "dims=") {
        rawfile_setdims(variable, value);
    } else {
        printErr("Warning: bad var param %s\n", word);
    }
}

}  // namespace

std::optional<RawVariable> parseVariableLine(std::string_view line, const Dimensions& sizes, std::size_t points) {
    std::string_view rest = line;
    takeWord(rest);  // the index
    const std::string_view name = takeWord(rest);
    const std::string_view typeName = takeWord(rest);
    // Testing the type is enough, as it is also empty when the name is missing.
    if (typeName.empty()) {
        printErr("Error: bad var line %s\n", line);
        return std::nullopt;
    }

    RawVariable variable{
        .vector = {.name = std::string(name), .type = vtype_index(typeName)}, .sizes = sizes, .length = points};
    const std::string units = vtype_units(variable.vector.type);
    // A bare node number gets its units around it: with the built-in types, 5 of type voltage
    // becomes V(5).
    if (isDigit(name.front()) && !units.empty()) variable.vector.name = txt_format("%s(%s)", units, name);
    while (!rest.empty()) applyParameter(variable, takeWord(rest));
    return variable;
}

std::optional<Dimensions> parseRawDimensions(std::string_view text) {
    std::optional<Dimensions> sizes = dims_parse(text);
    if (!sizes) printErr("Warning: syntax error in dimensions, ignored.\n");
    return sizes;
}

std::string_view takeWord(std::string_view& text) {
    text = txt_skipspace(text);
    const std::string_view word(text.begin(), std::ranges::find_if(text, isSpace));
    // White space after the word goes too, or a blank at the end of a line would count as one
    // more, empty parameter.
    text = txt_skipspace(text.substr(word.size()));
    return word;
}

}  // namespace zarel
