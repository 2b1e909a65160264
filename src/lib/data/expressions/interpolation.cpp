#include "data/expressions/interpolation.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "util/interrupt.h"
#include "util/streams.h"

namespace zarel {
namespace {

// A fit may miss a point by this fraction of its largest ordinate, which counts as no less than smallestOrdinate.
constexpr double fitTolerance = 1e-3;
constexpr double smallestOrdinate = 1e-3;

// The n equations of a fit. Each row holds the n powers of one abscissa, followed by the ordinate.
struct Equations {
    std::span<double> cells;
    std::size_t n;

    std::span<double> operator[](std::size_t row) const { return cells.subspan(row * (n + 1), n + 1); }

    // Clears the pivot's column in another row.
    void eliminate(std::size_t pivot, std::size_t row) const {
        const std::span<const double> source = (*this)[pivot];
        const std::span<double> target = (*this)[row];
        const double factor = target[pivot] / source[pivot];
        for (std::size_t column = 0; column <= n; ++column) target[column] -= factor * source[column];
    }
};

// Gauss-Jordan elimination with partial pivoting; false when the equations are singular.
bool reduceToDiagonal(const Equations& rows) {
    for (std::size_t j = 0; j < rows.n; ++j) {
        std::size_t best = j;
        for (std::size_t k = j + 1; k < rows.n; ++k) {
            if (std::abs(rows[k][j]) > std::abs(rows[best][j])) best = k;
        }
        if (best != j) std::ranges::swap_ranges(rows[j], rows[best]);
        if (rows[j][j] == 0) return false;
        for (std::size_t k = j + 1; k < rows.n; ++k) rows.eliminate(j, k);
    }
    for (std::size_t j = rows.n - 1; j > 0; --j) {
        for (std::size_t k = 0; k < j; ++k) rows.eliminate(j, k);
    }
    return true;
}

void ft_dumpmatrix(std::string_view label, const Equations& rows, std::size_t firstColumn, std::size_t columns) {
    printTo(stdout, "\n\r=== Matrix: %s ===\n\r", label);
    for (std::size_t row = 0; row < rows.n; ++row) {
        printTo(stdout, " | ");
        for (const double value : rows[row].subspan(firstColumn, columns)) printTo(stdout, "%G ", value);
        printTo(stdout, "|\n\r");
    }
    printTo(stdout, "===\n\r");
}

bool meetsItsPoints(const Polynomial& polynomial, std::span<const double> x, std::span<const double> y) {
    double largest = smallestOrdinate;
    for (const double ordinate : y) largest = std::max(largest, std::abs(ordinate));
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double value = ft_polyvalue(x[i], polynomial);
        if (std::abs(value - y[i]) > fitTolerance * largest) {
            printErr("Error: polyfit: x = %e, y = %e, int = %e\n", x[i], y[i], value);
            return false;
        }
    }
    return true;
}

// A polynomial through a window of points that slides along the data.
struct SlidingFit {
    std::span<const double> x;
    std::span<const double> y;
    Polynomial polynomial{};

    // Fits the degree + 1 points that end with the point `last`.
    bool moveTo(std::size_t last, std::size_t degree) {
        throwIfInterrupted();
        return ft_polyfit(x.subspan(last - degree, degree + 1), y.subspan(last - degree, degree + 1), polynomial);
    }

    // The same, dropping the window's oldest points until the fit succeeds.
    bool moveToOrShrink(std::size_t last, std::size_t degree) {
        while (degree > 0 && !moveTo(last, degree)) --degree;
        return degree > 0;
    }
};

// Appends the polynomial's values at the next points of the scale, up to the limit in the direction (1 or -1).
void ft_polyspan(const Polynomial& polynomial, std::span<const double> scale, double limit, double direction,
                 std::vector<double>& values) {
    while (values.size() < scale.size() && direction * scale[values.size()] <= direction * limit) {
        values.push_back(ft_polyvalue(scale[values.size()], polynomial));
    }
}

// Interpolates onto a scale that runs in the same direction as the old one.
std::optional<std::vector<double>> interpolateAlong(SlidingFit fit, std::span<const double> newScale,
                                                    std::size_t degree, double direction) {
    std::vector<double> values;
    values.reserve(newScale.size());
    for (std::size_t last = degree; last < fit.x.size(); ++last) {
        if (!fit.moveToOrShrink(last, degree)) {
            printErr("%s: Internal Error.\n", last == degree ? "ft_interpolate" : "interpolate");
            return std::nullopt;
        }
        ft_polyspan(fit.polynomial, newScale, fit.x[last], direction, values);
    }
    values.resize(newScale.size(), fit.y.back());
    return values;
}

}  // namespace

bool ft_polyfit(std::span<const double> x, std::span<const double> y, Polynomial& polynomial) {
    const std::size_t n = x.size();
    polynomial.origin = x.front();
    polynomial.coefficients.assign(n, 0);
    polynomial.work.resize(n * (n + 1));

    const Equations rows{polynomial.work, n};
    for (std::size_t i = 0; i < n; ++i) {
        rows[i][0] = 1;
        for (std::size_t power = 1; power < n; ++power) rows[i][power] = rows[i][power - 1] * (x[i] - x.front());
        rows[i][n] = y[i];
    }
    if (!reduceToDiagonal(rows)) return false;
    for (std::size_t i = 0; i < n; ++i) polynomial.coefficients[i] = rows[i][n] / rows[i][i];

    if (meetsItsPoints(polynomial, x, y)) return true;
    ft_dumpmatrix("mat1", rows, 0, n);
    ft_dumpmatrix("mat2", rows, n, 1);
    return false;
}

double ft_polyvalue(double x, const Polynomial& polynomial) {
    double value = 0;
    for (auto c = polynomial.coefficients.rbegin(); c != polynomial.coefficients.rend(); ++c) {
        value = value * (x - polynomial.origin) + *c;
    }
    return value;
}

void ft_polydiff(Polynomial& polynomial) {
    std::vector<double>& c = polynomial.coefficients;
    for (std::size_t power = 1; power < c.size(); ++power) c[power - 1] = static_cast<double>(power) * c[power];
    if (!c.empty()) c.pop_back();
}

std::optional<std::vector<double>> ft_interpolate(std::span<const double> data, std::span<const double> oldScale,
                                                  std::span<const double> newScale, int degree) {
    if (oldScale.size() < 2 || newScale.size() < 2) {
        printErr("Error: lengths too small to interpolate.\n");
        return std::nullopt;
    }
    if (degree <= 0 || std::cmp_greater_equal(degree, oldScale.size())) {
        printErr("Error: degree is %d, can't interpolate.\n", degree);
        return std::nullopt;
    }

    const double direction = oldScale[1] < oldScale[0] ? -1 : 1;
    if (direction * newScale.front() <= direction * newScale.back()) {
        return interpolateAlong({oldScale, data}, newScale, degree, direction);
    }
    const std::vector<double> mirrored(newScale.rbegin(), newScale.rend());
    auto values = interpolateAlong({oldScale, data}, mirrored, degree, direction);
    if (values) std::ranges::reverse(*values);
    return values;
}

// A point takes its slope from the window that has it in the middle, and near either end from the outermost window.
std::vector<double> ft_differentiate(std::span<const double> data, std::span<const double> scale, int degree) {
    std::vector<double> slopes;
    slopes.reserve(data.size());
    SlidingFit fit{scale, data};
    const std::size_t order = std::min<std::size_t>(std::max(degree, 1), data.size() - 1);
    for (std::size_t last = order; last < data.size(); ++last) {
        if (!fit.moveTo(last, order)) printTo(stderr, "ft_polyfit @ %d failed\n", last);
        ft_polydiff(fit.polynomial);
        const std::size_t reach = last + 1 == data.size() ? last : last - order / 2;
        while (slopes.size() <= reach) slopes.push_back(ft_polyvalue(scale[slopes.size()], fit.polynomial));
    }
    return slopes;
}

}  // namespace zarel
