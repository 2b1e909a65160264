// Polynomials through neighbouring points, and the resampling of data with them.
#pragma once

#include <optional>
#include <span>
#include <vector>

namespace zarel {

// A polynomial in x - origin. Powers of x itself would cancel when the points lie close together far from 0.
struct Polynomial {
    double origin = 0;
    std::vector<double> coefficients;  // lowest power first
    std::vector<double> work;          // the equations of the last fit, kept so that the next one allocates nothing
};

// Fits the polynomial of degree x.size() - 1 through the points. Fails silently when two abscissas are equal, and
// with a report when rounding makes the polynomial miss one of its points.
bool ft_polyfit(std::span<const double> x, std::span<const double> y, Polynomial& polynomial);

double ft_polyvalue(double x, const Polynomial& polynomial);

// Replaces the polynomial by its derivative.
void ft_polydiff(Polynomial& polynomial);

// The data carried from the old scale, which has their length, onto the new one by polynomials of the degree; none
// after a message. Either scale may rise or fall. Points past the old scale's end get the last old value.
std::optional<std::vector<double>> ft_interpolate(std::span<const double> data, std::span<const double> oldScale,
                                                  std::span<const double> newScale, int degree);

// The slope of the data against the scale at every point, from polynomials of the degree, or of the highest degree
// that so few points allow.
std::vector<double> ft_differentiate(std::span<const double> data, std::span<const double> scale, int degree);

}  // namespace zarel
