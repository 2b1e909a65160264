#include "graphics/ascii_plot.h"

#include <cmath>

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

double logValue(double v) {
    return v > 0 ? std::log10(v) : -std::log10(HUGE_VAL);
}

std::string numberColumn(double value) {
    return value < 0 ? txt_format("%.3e ", value) : txt_format(" %.3e ", value);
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

}  // namespace

int ft_agrafcol(double value, Limits limits, int high, int low, bool logarithmic) {
    value = std::clamp(value, limits.low, limits.high);
    if (logarithmic) {
        const double lo = logValue(limits.low);
        return toInt((logValue(value) - lo) / (logValue(limits.high) - lo) * (high - low) + low);
    }
    return toInt((value - limits.low) / (limits.high - limits.low) * (high - low) + low);
}

void ft_agraf(const AsciiPlot& request) {
    const Curve& first = request.curves.front();
    const Vector& scale = *first.scale;

    // The layout: number columns of M0 characters each, then the field of C + 1 columns.
    const int exponentExtra = static_cast<int>(txt_format("%1.1e", 0.0).size()) - 7;
    const int numberWidth = 11 + exponentExtra;
    const bool valueColumn = !cp_getflag("noasciiplotvalue") && !vec_same(*first.vector, scale);
    const int margin = valueColumn ? 2 * numberWidth : numberWidth;
    const int width = pageWidth();
    const int height = pageHeight();
    const bool noBreak = cp_getflag("nobreak") || settings.nopage || height < 1;
    const int columns = std::max(width - 7 - margin, narrowestField);
    const int rowLength = columns + 1;

    const std::size_t lines = first.length();
    if (lines < 2) return printErr("Error: asciiplot can't handle scale with length < 2\n");
    const Limits x = request.x;
    Limits y = request.y;
    if (x.low > x.high || y.low > y.high) {
        return printErr("ft_agraf: Internal Error: bad limits %g, %g, %g, %g\n", x.low, x.high, y.low, y.high);
    }
    if (!request.noInterp) {
        for (const Curve& curve : request.curves) {
            if (!isRising(curve)) return printErr("Error: X scale (%s) not monotonic\n", curve.scale->name);
        }
    }

    std::vector<std::string> field(lines + 1, std::string(rowLength, ' '));
    std::string axisLine(margin + columns + 7, '-');
    std::string labelLine(margin + columns + 7, ' ');

    // The value axis: whole multiples of a power of ten, in four to seven divisions where they fit.
    int power = toInt(std::floor(y.high == 0 ? logValue(-y.low) : y.low == 0 ? logValue(y.high) : logValue(y.span())));
    double unit = std::pow(10.0, power);
    long a = toInt(std::floor(y.low / unit));
    long b = toInt(std::ceil(y.high / unit));
    long n = b - a;
    if (n == 11) {
        n = 12;
        b = a + 12;
    } else if (n == 1) {
        n = 10;
        a *= 10;
        b *= 10;
        unit /= 10;
        --power;
    } else if (n == 0) {
        n = 2;
        --a;
        ++b;
    }
    y = {a * unit, b * unit};
    long divisions = 4;
    for (const long d : {4, 5, 6, 7, 2, 3}) {
        if (n % d == 0) {
            divisions = d;
            break;
        }
    }
    const int spacing = columns / static_cast<int>(divisions);
    const int fieldEnd = spacing * static_cast<int>(divisions);
    const long stride = std::max(n / divisions, 1L);
    int lastColumn = 0;
    long labelEnd = -1;  // where the last label shown ends
    for (long k = 0; a + k * stride <= b; ++k) {
        const int column = static_cast<int>(k) * spacing;
        for (std::string& row : field) row[column] = '.';
        place(axisLine, margin + 2 * exponentExtra + column, "|");
        const double value = (a + k * stride) * std::pow(10.0, power);
        const std::string label = txt_format("%.2e", value);
        const long start = margin + column - (exponentExtra + (value < 0 ? 2 : 1));
        if (start > labelEnd + 1) {
            place(labelLine, start, label);
            labelEnd = start + static_cast<long>(label.size()) - 1;
        }
        lastColumn = column;
    }
    axisLine.resize(std::min<std::size_t>(axisLine.size(), margin + lastColumn + 1));
    place(labelLine, 1, scale.name.substr(0, numberWidth - 2));
    if (valueColumn) place(labelLine, numberWidth + 1, first.vector->name.substr(0, margin - 3 - numberWidth));

    // The points, one line for each.
    std::vector<double> values(lines);
    std::vector<char> marks;
    for (std::size_t v = 0; v < request.curves.size(); ++v) {
        marks.push_back(v < pointChars.size() ? pointChars[v] : extraPointChar);
    }
    std::vector<std::size_t> next(request.curves.size(), 0);
    std::vector<double> lineX(lines);
    for (std::size_t i = 0; i < lines; ++i) {
        double at;
        if (request.noInterp) {
            at = scale.data.realAt(i);
        } else if (request.xLog && x.low > 0 && x.high > 0) {
            at = x.low * std::pow(10.0, i * std::log10(x.high / x.low) / (lines - 1));
        } else {
            at = x.low + x.span() * i / (lines - 1);
        }
        lineX[i] = at;
        for (std::size_t v = 0; v < request.curves.size(); ++v) {
            const Curve& curve = request.curves[v];
            double value;
            if (request.noInterp) {
                if (i >= curve.length()) continue;
                value = curve.vector->data.realAt(i);
            } else {
                value = valueAt(curve, at, next[v]);
            }
            if (v == 0) values[i] = value;
            char& cell = field[i][ft_agrafcol(value, y, fieldEnd, 0, false)];
            cell = cell == ' ' || cell == '.' ? marks[v] : manyPoints;
        }
    }

    // The page.
    const std::size_t fullWidth = rowLength + margin;
    const std::size_t cut = fieldEnd + margin;
    pager_start();
    pager_printf("%s\n", std::string(fullWidth, '-'));
    pager_printf("%s\n", centred(request.plot->title, fullWidth, cut));
    pager_printf("%s\n\n", centred(txt_format("%s %s", request.plot->longName, request.plot->date), fullWidth, cut));

    long counter = 7;
    const std::size_t perLine = std::max<long>((static_cast<long>(lines) + margin - 8) / 10, 1);
    std::string legend = "Legend:  ";
    for (std::size_t v = 0; v < request.curves.size(); ++v) {
        legend += txt_format("%c = %-17s", marks[v], request.curves[v].vector->name);
        if ((v + 1) % perLine == 0 && v + 1 < request.curves.size()) {
            legend += "\n         ";
            ++counter;
        }
    }
    pager_printf("%s\n%s\n%s\n%s\n", legend, std::string(fullWidth, '-'), labelLine, axisLine);
    counter += 2;

    for (std::size_t i = 0; i < lines; ++i) {
        std::string line = numberColumn(lineX[i]);
        if (valueColumn) line += numberColumn(values[i]);
        pager_printf("%s%s\n", line, field[i]);
        if (counter % height == 0 && i + 1 < lines && !noBreak) {
            pager_printf("%s\n%s\n\f\n%s\n%s\n", axisLine, labelLine, labelLine, axisLine);
            counter += 5;
        }
        ++counter;
    }
    pager_printf("%s\n%s\n", axisLine, labelLine);
}

}  // namespace zarel
