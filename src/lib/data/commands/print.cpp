/*
 * Evaluates all expressions first, then writes their vectors either as a table or line by line.
 * The table is chosen when a vector has more than one element, unless the first word forces a
 * form. It is printed in groups of columns that fit the page width, each group running through all
 * its rows before the next one begins. An expression without a value doesn't stop the others; it
 * only makes ft_print return false.
 */
#include "data/commands/print.h"

#include <algorithm>

#include "data/expressions/evaluator.h"
#include "data/expressions/parser.h"
#include "data/plot.h"
#include "shell/pager.h"
#include "shell/settings.h"
#include "shell/variables.h"
#include "util/interrupt.h"

namespace zarel {
namespace {

// The table, in characters and lines.
constexpr int leastWidth = 40, leastHeight = 20;
// Multiples of the tab stops, because cells end in tabs while headings are padded with blanks. A
// real value such as "1.000000e+00" has 12 characters, and its tab leads to 16. Changing a width
// or a cell's format alone would shift the columns against their headings.
constexpr int indexWidth = 8, realWidth = 16, complexWidth = 32;
// The title, the line with name and date, and a rule; then the column names and a rule.
constexpr int pageHeaderLines = 3, columnHeaderLines = 2;

// The line form, in columns counted from 1.
constexpr std::size_t tabWidth = 8, firstValueColumn = 10, wrapColumn = 61;

// Reads the settings when it is constructed, so one table keeps the same layout throughout.
struct PageLayout {
    int width = std::max(pageWidth(), leastWidth);
    int height = std::max(pageHeight(), leastHeight);
    bool breaksPages = !cp_getflag("nobreak") && !settings.nopage;
    bool addsScale = !cp_getflag("noprintscale");
};

int columnWidth(const Vector& vector) {
    return vector.isReal() ? realWidth : complexWidth;
}

// Takes the vectors that fit side by side, behind the scale of the first. Two columns always fit.
VectorChain takeGroup(std::span<const VectorRef>& vectors, const PageLayout& page) {
    VectorChain group;
    const PlotRef plot = vectors.front()->plot.lock();
    const VectorRef scale = plot->scale();
    // The scale isn't put in front if the first vector is already the same.
    if (page.addsScale && plot->hasReference && scale && !vec_same(*vectors.front(), *scale)) group.push_back(scale);

    // For 80 characters and a real scale, 56 are left. Three real columns bring that down to 8,
    // and a fourth would need 16, so it waits for the next group. The scale may be null if the
    // group is still empty, so its width is asked for only otherwise.
    int room = page.width - indexWidth - (group.empty() ? 0 : columnWidth(*scale));
    for (; !vectors.empty(); vectors = vectors.subspan(1)) {
        room -= columnWidth(*vectors.front());
        // At least one vector is taken in each call, even if it is too wide, which lets the loop
        // in printColumns come to an end.
        if (room < 0 && group.size() >= 2) break;
        group.push_back(vectors.front());
    }
    return group;
}

void printRule(const PageLayout& page) {
    pager_write(std::string(page.width, '-') + '\n');
}

void printPageHeader(const Plot& plot, const PageLayout& page) {
    // The signed length lets the difference go below zero for a title wider than the page, which
    // then gets no indent.
    const std::string indent(std::max<std::ptrdiff_t>(0, (page.width - std::ssize(plot.title)) / 2), ' ');
    pager_printf("%s%s\n%s%s  %s\n", indent, plot.title, indent, plot.longName, plot.date);
    printRule(page);
}

void printColumnHeader(const VectorChain& group, const PageLayout& page) {
    std::string line = txt_format("%-*s", indexWidth, "Index");
    for (const VectorRef& vector : group) {
        // Names are cut one character short of the column, so that neighbours stay apart: a real
        // column shows at most 15.
        line += txt_format("%-*.*s", columnWidth(*vector), columnWidth(*vector) - 1, vector->name);
    }
    pager_write(line + '\n');
    printRule(page);
}

std::string cellText(const Vector& vector, std::size_t row) {
    // Vectors shorter than the longest still fill their cells, with as many tabs as the width
    // needs, so that later columns stay in place.
    if (row >= vector.length()) return vector.isReal() ? "\t\t" : "\t\t\t\t";
    const Complex value = vector.data.at(row);
    return vector.isReal() ? txt_format("%e\t", value.real()) : txt_format("%e,\t%e\t", value.real(), value.imag());
}

void printGroup(const VectorChain& group, const PageLayout& page) {
    printPageHeader(*group.front()->plot.lock(), page);
    printColumnHeader(group, page);
    int linesUsed = pageHeaderLines + columnHeaderLines;

    const std::size_t rows = std::ranges::max(group, {}, &Vector::length)->length();
    for (std::size_t row = 0; row < rows; ++row) {
        throwIfInterrupted();
        // The counter holds the lines already on the page. With a height of 20, the first page has
        // 5 header lines and rows 0 to 14; row 15 starts a new page.
        if (page.breaksPages && linesUsed++ == page.height) {
            pager_write("\f\n");
            printColumnHeader(group, page);
            // Includes the row that is about to be written, since the increment above was made for
            // the old page.
            linesUsed = columnHeaderLines + 1;
        }
        std::string line = std::to_string(row) + '\t';
        for (const VectorRef& vector : group) line += cellText(*vector, row);
        pager_write(line + '\n');
    }
}

void printColumns(std::span<const VectorRef> vectors) {
    const PageLayout page;
    while (!vectors.empty()) {
        printGroup(takeGroup(vectors, page), page);
        if (!vectors.empty()) pager_write("\f\n");
    }
}

std::string elementText(const Vector& vector, std::size_t i) {
    const Complex value = vector.data.at(i);
    return vector.isReal() ? num_format(value.real()) : num_format(value.real()) + ',' + num_format(value.imag());
}

void printLine(const std::string& label, const Vector& vector) {
    if (vector.length() == 1) return pager_printf("%s = %s\n", label, elementText(vector, 0));
    pager_printf("%s = (  ", label);
    std::size_t column = firstValueColumn;
    for (std::size_t i = 0; i < vector.length(); ++i) {
        throwIfInterrupted();
        const std::string text = elementText(vector, i);
        // Moves to the column after the text and its tab. From column 10, a text of 12 characters
        // ends before column 22, and the tab leads to 25; further texts of that length lead to 41,
        // 57 and 73, so the line breaks after the fourth.
        column = (column + text.size() + tabWidth - 1) / tabWidth * tabWidth + 1;
        pager_write(text + (column < wrapColumn ? "\t" : "\n\t"));
        if (column >= wrapColumn) column = tabWidth + 1;
    }
    pager_write(")\n");
}

void printLines(const VectorChain& vectors) {
    const PlotRef first = vectors.front()->plot.lock();
    // Names get their plot in front only if the vectors come from different plots, where a bare
    // name could be ambiguous.
    const bool severalPlots = std::ranges::any_of(vectors, [&](const VectorRef& v) { return v->plot.lock() != first; });
    for (const VectorRef& vector : vectors) {
        const std::string plotPart = severalPlots ? vector->plot.lock()->shortName + '.' : "";
        printLine(plotPart + vec_plainname(*vector), *vector);
    }
}

}  // namespace

bool ft_print(const WordChain& words) {
    const bool forcesColumns = !words.empty() && words.front() == "col";
    const bool forcesLines = !words.empty() && words.front() == "line";
    // The word that forces a form is not part of the expressions.
    const auto expressionWords = std::span(words).subspan(forcesColumns || forcesLines ? 1 : 0);

    VectorChain vectors;
    bool complete = true;
    for (const Expression& expression : ft_parselist(expressionWords, NameCheck::On)) {
        const VectorChain value = ft_evaluate(expression);
        if (value.empty()) complete = false;
        vectors.insert(vectors.end(), value.begin(), value.end());
    }
    // Returns before the pager is started, so nothing is printed.
    if (vectors.empty()) return false;

    pager_start();
    const bool hasArray = std::ranges::any_of(vectors, [](const VectorRef& vector) { return vector->length() > 1; });
    if (forcesColumns || (hasArray && !forcesLines)) {
        printColumns(vectors);
    } else {
        printLines(vectors);
    }
    return complete;
}

void com_print(const WordChain& words) {
    ft_print(words);
}

}  // namespace zarel
