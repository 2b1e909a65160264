#include "graphics/ascii_plot.h"

#include <cmath>
#include <optional>

#include "shell/pager.h"
#include "shell/settings.h"
#include "shell/variables.h"
#include "util/format.h"
#include "util/streams.h"

namespace zarel {

namespace {

constexpr std::string_view pointChars = "+*=$%!0123456789";
constexpr char extraPointChar = '#';
constexpr char manyPoints = 'X';
constexpr int narrowestField = 7;
constexpr int shortestNumber = 7;      // characters of "0.0e+00"
constexpr int numberColumnWidth = 11;  // of " -1.000e+00", with a two-digit exponent
constexpr int rightMargin = 7;         // room for the label of the last tick
constexpr int headingLines = 7;        // before the first point, with a legend of one line
constexpr int pageBreakLines = 5;      // of the axis that ends a page and starts the next

double logValue(double v) {
    return v > 0 ? std::log10(v) : -std::log10(HUGE_VAL);
}

// A number, its sign in the first place, padded to the width of its column (an infinity is shorter).
std::string numberColumn(double value, int width) {
    const std::string number = std::signbit(value) ? txt_format("%.3e", value) : txt_format(" %.3e", value);
    return txt_format("%-*s", static_cast<long>(width), number);
}

// Writes the text into the line from the position on, as far as the line reaches.
void place(std::string& line, long at, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const long position = at + static_cast<long>(i);
        if (position >= 0 && position < std::ssize(line)) line[position] = text[i];
    }
}

std::string centred(std::string_view text, std::size_t width, std::size_t cut) {
    const std::size_t indent = text.size() < width ? (width - text.size()) / 2 : 0;
    return std::string(indent, ' ') + std::string(text.substr(0, cut));
}

// The value of a curve at x, between the neighbouring points of its own scale; the search goes on from `next`.
double valueAt(const Curve& curve, double x, std::size_t& next) {
    const std::size_t length = curve.length();
    while (next + 1 < length && curve.scale->data.realAt(next) < x) ++next;
    std::size_t k = next;
    std::size_t j = k > 0 && curve.scale->data.realAt(k) > x ? k - 1 : k;
    const double xj = curve.scale->data.realAt(j);
    const double xk = curve.scale->data.realAt(k);
    const double yj = curve.vector->data.realAt(j);
    if (xj == xk) return yj;
    const double yk = curve.vector->data.realAt(k);
    return yj + (yk - yj) * (x - xj) / (xk - xj);
}

bool isRising(const Curve& curve) {
    for (std::size_t i = 1; i < curve.length(); ++i) {
        if (curve.scale->data.realAt(i) < curve.scale->data.realAt(i - 1)) return false;
    }
    return true;
}

// The shape of the page: a column of scale values, perhaps one of the first curve's values, then the field of
// `columns` + 1 characters in which the points are marked.
struct Layout {
    int exponentExtra = 0;  // digits of an exponent beyond two, which widen every number
    int numberWidth = 0;    // of a number column
    bool valueColumn = false;
    int margin = 0;  // all the number columns
    int columns = 0;
    int height = 0;  // lines to a page
    bool noBreak = false;

    int rowLength() const { return columns + 1; }
    int lineLength() const { return margin + columns + rightMargin; }
};

Layout layoutOf(const AsciiPlot& request) {
    const Curve& first = request.curves.front();
    Layout layout;
    layout.exponentExtra = static_cast<int>(txt_format("%1.1e", 0.0).size()) - shortestNumber;
    layout.numberWidth = numberColumnWidth + layout.exponentExtra;
    layout.valueColumn = !cp_getflag("noasciiplotvalue") && !vec_same(*first.vector, *first.scale);
    layout.margin = layout.valueColumn ? 2 * layout.numberWidth : layout.numberWidth;
    const int width = pageWidth();
    layout.height = pageHeight();
    layout.noBreak = cp_getflag("nobreak") || settings.nopage || layout.height < 1;
    layout.columns = std::max(width - rightMargin - layout.margin, narrowestField);
    return layout;
}

// Says what makes the request one that cannot be drawn.
bool isDrawable(const AsciiPlot& request) {
    if (request.curves.front().length() < 2) {
        printErr("Error: asciiplot can't handle scale with length < 2\n");
        return false;
    }
    const Limits x = request.x;
    const Limits y = request.y;
    if (x.low > x.high || y.low > y.high) {
        printErr("ft_agraf: Internal Error: bad limits %g, %g, %g, %g\n", x.low, x.high, y.low, y.high);
        return false;
    }
    if (request.noInterp) return true;
    for (const Curve& curve : request.curves) {
        if (!isRising(curve)) {
            printErr("Error: X scale (%s) not monotonic\n", curve.scale->name);
            return false;
        }
    }
    return true;
}

// The value axis across the field, with its rule and its labels.
struct ValueAxis {
    Limits limits;           // whole multiples of the unit
    int fieldEnd = 0;        // the column of the upper limit
    std::vector<int> ticks;  // columns
    std::string rule;        // the line of dashes with a bar above each tick
    std::string labels;      // the values of the ticks, and the names of the number columns
};

// The axis runs over whole units of 10^power, from a to b units, in divisions of whole units where they fit.
struct Units {
    int power = 0;
    double unit = 0;
    long a = 0;
    long b = 0;
    long divisions = 0;
};

// Four to seven divisions where they fit, else two or three.
Units unitsOf(Limits y) {
    Units u;
    u.power = toInt(std::floor(y.high == 0 ? logValue(-y.low) : y.low == 0 ? logValue(y.high) : logValue(y.span())));
    u.unit = std::pow(10.0, u.power);
    u.a = toInt(std::floor(y.low / u.unit));
    u.b = toInt(std::ceil(y.high / u.unit));
    long n = u.b - u.a;
    if (n == 11) {
        n = 12;
        u.b = u.a + 12;
    } else if (n == 1) {
        n = 10;
        u.a *= 10;
        u.b *= 10;
        u.unit /= 10;
        --u.power;
    } else if (n == 0) {
        n = 2;
        --u.a;
        ++u.b;
    }
    u.divisions = 4;
    for (const long d : {4, 5, 6, 7, 2, 3}) {
        if (n % d == 0) {
            u.divisions = d;
            break;
        }
    }
    return u;
}

ValueAxis valueAxisOf(Limits y, const Layout& layout, const AsciiPlot& request) {
    const auto [power, unit, a, b, divisions] = unitsOf(y);
    const long n = b - a;
    ValueAxis axis;
    axis.limits = {a * unit, b * unit};
    const int spacing = layout.columns / static_cast<int>(divisions);
    axis.fieldEnd = spacing * static_cast<int>(divisions);
    axis.rule.assign(layout.lineLength(), '-');
    axis.labels.assign(layout.lineLength(), ' ');
    const long stride = std::max(n / divisions, 1L);
    long labelEnd = -1;  // where the last label shown ends
    for (long k = 0; a + k * stride <= b; ++k) {
        const int column = static_cast<int>(k) * spacing;
        axis.ticks.push_back(column);
        place(axis.rule, layout.margin + 2 * layout.exponentExtra + column, "|");
        const double value = (a + k * stride) * std::pow(10.0, power);
        const std::string label = txt_format("%.2e", value);
        const long start = layout.margin + column - (layout.exponentExtra + (value < 0 ? 2 : 1));
        if (start > labelEnd + 1) {
            place(axis.labels, start, label);
            labelEnd = start + static_cast<long>(label.size()) - 1;
        }
    }
    axis.rule.resize(std::min<std::size_t>(axis.rule.size(), layout.margin + axis.ticks.back() + 1));

    const Curve& first = request.curves.front();
    place(axis.labels, 1, first.scale->name.substr(0, layout.numberWidth - 2));
    if (layout.valueColumn) {
        place(axis.labels, layout.numberWidth + 1,
              first.vector->name.substr(0, layout.margin - 3 - layout.numberWidth));
    }
    return axis;
}

// The column of a value between the limits, on a field that ends at `end`. A value that is not finite has none, as a
// point that the grid cannot show is left out of a drawn plot.
std::optional<int> columnOf(double value, Limits limits, int end) {
    if (!std::isfinite(value)) return std::nullopt;
    const double place = (std::clamp(value, limits.low, limits.high) - limits.low) / (limits.high - limits.low) * end;
    if (!(place >= 0 && place <= end)) return std::nullopt;
    return toInt(place);
}

// The field, one row for each line, with the place on the scale and the first curve's value there.
struct Field {
    std::vector<std::string> rows;
    std::vector<double> places;
    std::vector<double> firstValues;
    std::vector<char> marks;  // of each curve
};

Field fieldOf(const AsciiPlot& request, const Layout& layout, const ValueAxis& axis) {
    const Vector& scale = *request.curves.front().scale;
    const std::size_t lines = request.curves.front().length();
    const Limits x = request.x;
    Field field;
    field.rows.assign(lines, std::string(layout.rowLength(), ' '));
    for (std::string& row : field.rows) {
        for (const int column : axis.ticks) row[column] = '.';
    }
    field.places.resize(lines);
    field.firstValues.resize(lines);
    for (std::size_t v = 0; v < request.curves.size(); ++v) {
        field.marks.push_back(v < pointChars.size() ? pointChars[v] : extraPointChar);
    }

    std::vector<std::size_t> next(request.curves.size(), 0);
    for (std::size_t i = 0; i < lines; ++i) {
        double at;
        if (request.noInterp) {
            at = scale.data.realAt(i);
        } else if (request.xLog && x.low > 0 && x.high > 0) {
            at = x.low * std::pow(10.0, i * std::log10(x.high / x.low) / (lines - 1));
        } else {
            at = x.low + x.span() * i / (lines - 1);
        }
        field.places[i] = at;
        for (std::size_t v = 0; v < request.curves.size(); ++v) {
            const Curve& curve = request.curves[v];
            double value;
            if (request.noInterp) {
                if (i >= curve.length()) continue;
                value = curve.vector->data.realAt(i);
            } else {
                value = valueAt(curve, at, next[v]);
            }
            if (v == 0) field.firstValues[i] = value;
            const std::optional<int> column = columnOf(value, axis.limits, axis.fieldEnd);
            if (!column) continue;
            char& cell = field.rows[i][*column];
            cell = cell == ' ' || cell == '.' ? field.marks[v] : manyPoints;
        }
    }
    return field;
}

void printPage(const AsciiPlot& request, const Layout& layout, const ValueAxis& axis, const Field& field) {
    // The heading: title, analysis and legend.
    const std::size_t fullWidth = layout.rowLength() + layout.margin;
    const std::size_t cut = axis.fieldEnd + layout.margin;
    pager_start();
    pager_printf("%s\n", std::string(fullWidth, '-'));
    pager_printf("%s\n", centred(request.plot->title, fullWidth, cut));
    pager_printf("%s\n\n", centred(txt_format("%s %s", request.plot->longName, request.plot->date), fullWidth, cut));

    const std::size_t lines = field.rows.size();
    long counter = headingLines;
    const std::size_t perLine = std::max<long>((static_cast<long>(lines) + layout.margin - 8) / 10, 1);
    std::string legend = "Legend:  ";
    for (std::size_t v = 0; v < request.curves.size(); ++v) {
        legend += txt_format("%c = %-17s", field.marks[v], request.curves[v].vector->name);
        if ((v + 1) % perLine == 0 && v + 1 < request.curves.size()) {
            legend += "\n         ";
            ++counter;
        }
    }
    pager_printf("%s\n%s\n%s\n%s\n", legend, std::string(fullWidth, '-'), axis.labels, axis.rule);
    counter += 2;

    // The points, with the axis again at each page break and at the end.
    for (std::size_t i = 0; i < lines; ++i) {
        std::string line = numberColumn(field.places[i], layout.numberWidth);
        if (layout.valueColumn) line += numberColumn(field.firstValues[i], layout.numberWidth);
        pager_printf("%s%s\n", line, field.rows[i]);
        if (counter % layout.height == 0 && i + 1 < lines && !layout.noBreak) {
            pager_printf("%s\n%s\n\f\n%s\n%s\n", axis.rule, axis.labels, axis.labels, axis.rule);
            counter += pageBreakLines;
        }
        ++counter;
    }
    pager_printf("%s\n%s\n", axis.rule, axis.labels);
}

}  // namespace

void ft_agraf(const AsciiPlot& request) {
    const Layout layout = layoutOf(request);
    if (!isDrawable(request)) return;
    const ValueAxis axis = valueAxisOf(request.y, layout, request);
    printPage(request, layout, axis, fieldOf(request, layout, axis));
}

}  // namespace zarel
