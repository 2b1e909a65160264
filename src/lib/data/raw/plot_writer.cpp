/*
 * Writes a plot as one section, in an order that the reader depends on: the plot name before
 * commands and options, and the point count before the dimensions. The longest vector sets the
 * point count and shape, and the other vectors are described and written relative to it. Failures
 * gather in the output stream, so the steps after opening go unchecked until `close` gives the
 * result.
 */
#include "data/raw/plot_writer.h"

#include <algorithm>

#include "data/raw/output_stream.h"
#include "shell/settings.h"
#include "shell/variables.h"

namespace zarel {
namespace {

// The word as the shell's lexer must see it to give it back in one piece.
std::string optionWord(const std::string& word) {
    // A plain word goes out as it is. The word a "b" becomes "a \"b\"", and an empty word becomes
    // a pair of quotes, since it would vanish otherwise.
    if (!word.empty() && word.find_first_of(" \t,<>;&'`\"") == word.npos) return word;
    std::string quoted = "\"";
    for (const char c : word) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

std::string optionLine(const ShellVariable& variable) {
    const std::string name = optionWord(variable.name);
    // A boolean has no value text; for the other kinds `optionWord` is passed on to quote the
    // words of the value.
    if (std::holds_alternative<bool>(variable.value)) return txt_format("Option: %s\n", name);
    return txt_format("Option: %s = %s\n", name, valueText(variable.value, optionWord));
}

// Gives just the parameters that differ from what a variable line implies, each with a leading
// space, so the result may be empty. A scale that no longer exists is left out.
std::string parametersOf(const Vector& vector, const Dimensions& sectionSizes) {
    std::string text;
    const VectorDetails& details = *vector.details;
    if (details.lowerLimit) text += txt_format(" min=%e", *details.lowerLimit);
    if (details.upperLimit) text += txt_format(" max=%e", *details.upperLimit);
    if (!details.colorName.empty()) text += txt_format(" color=%s", details.colorName);
    if (const VectorRef scale = details.scale.lock()) text += txt_format(" scale=%s", vec_plainname(*scale));
    if (vector.grid != GridKind::Unset) text += txt_format(" grid=%d", vector.grid);
    if (vector.plotStyle != PlotStyle::Lines) text += txt_format(" plot=%d", vector.plotStyle);
    if (vector.dimensions() != sectionSizes) text += txt_format(" dims=%s", dims_text(vector.dimensions()));
    return text;
}

// Writes the values point by point. `columns` points into the vectors' own data, so the vectors
// must stay unchanged meanwhile.
void writeValues(RawOutputStream& out, std::span<const VectorRef> vectors, std::size_t points, bool padded) {
    std::vector<const Samples*> columns;
    for (const VectorRef& vector : vectors) columns.push_back(&vector->data);

    out.beginValues();
    for (std::size_t point = 0; point < points && !out.failed(); ++point) {
        // With lengths 3 and 1, point 1 of an unpadded section holds a value of the first vector
        // alone. Columns drop out for good but keep their order, on which the reader relies.
        if (!padded) std::erase_if(columns, [&](const Samples* column) { return column->size() <= point; });
        out.pointIndex(" ", point, "");
        for (const Samples* column : columns) {
            column->visit([&](auto elements) {
                using Element = typename decltype(elements)::value_type;
                // The element type picks the overload of `value`, so a real vector in a complex
                // section is written as a real with a zero imaginary part.
                out.value(point < elements.size() ? elements[point] : Element{});
            });
        }
        if (out.isAscii()) out.text("\n");
    }
}

}  // namespace

bool rawfile_write(const std::string& file, const Plot& plot, std::span<const VectorRef> vectors, bool append,
                   RawFormat format) {
    if (vectors.empty()) {
        printErr("Error: plot is empty, nothing written.\n");
        return false;
    }
    const bool padded = !cp_getflag("nopadding");
    // A negative setting means that no precision has been chosen.
    const int precision = settings.rawfileprec < 0 ? defaultRawPrecision : settings.rawfileprec;
    RawOutputStream out(file, append ? "a" : "w", format, precision);
    if (out.failed()) return false;

    // The first of the longest vectors gives the section its point count and its shape.
    const Vector& longest = **std::ranges::max_element(vectors, {}, &Vector::length);
    const Dimensions sizes = longest.dimensions();
    out.header({.title = plot.title,
                .date = plot.date,
                .plotName = plot.longName,
                .complex = !std::ranges::all_of(vectors, &Vector::isReal),
                .padded = padded,
                .variables = vectors.size()});
    // Completes the "No. Points:" line that `header` has left open.
    out.text(txt_format("%d\n", longest.length()));
    if (sizes.size() > 1) out.text(txt_format("Dimensions: %s\n", dims_text(sizes)));
    for (const std::string& command : plot.commands) out.text(txt_format("Command: %s\n", command));
    for (const ShellVariable& variable : plot.variables) out.text(optionLine(variable));

    out.text("Variables:\n");
    std::size_t index = 0;
    for (const VectorRef& vector : vectors) {
        out.variable(index++, vec_plainname(*vector), vector->type);
        // Ends the line that `variable` has begun, also when there are no parameters.
        out.text(parametersOf(*vector, sizes) + '\n');
    }
    writeValues(out, vectors, longest.length(), padded);
    return out.close();
}

}  // namespace zarel
