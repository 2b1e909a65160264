// Reading the results of a deck, and holding them against expectations.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "support/deck_runner.h"
#include "util/numbers.h"
#include "util/text.h"

namespace zarel::test {
namespace {

// Tries the name as it stands first, then unwraps it: "v(2)" becomes "2" and "i(v1)" becomes
// "v1#branch". The place in names is also the place in columns, so the two must keep the same
// order and length. Null means that neither form is there; the scale's name is left to the
// callers.
const std::vector<Complex>* findColumn(const RecordedPlot& plot, std::string_view vector) {
    auto name = std::ranges::find(plot.names, vector);
    if (name == plot.names.end() && vector.ends_with(')') && (vector.starts_with("v(") || vector.starts_with("i("))) {
        const std::string_view inner = vector.substr(2, vector.size() - 3);
        name = std::ranges::find(plot.names, txt_format("%s%s", inner, vector.front() == 'i' ? "#branch" : ""));
    }
    return name == plot.names.end() ? nullptr : &plot.columns[name - plot.names.begin()];
}

// The deck, cut when it is a generated one, and all that was said about it.
std::string describe(const DeckResult& result) {
    constexpr std::size_t longestDeck = 4000;
    return txt_format("\n--- deck\n%s--- code %d\n%s%s%s", result.deck.substr(0, longestDeck), result.code,
                      result.report, result.lineErrors, result.messages);
}

std::string describe(Complex value) {
    return value.imag() == 0 ? txt_format("%.12g", value.real())
                             : txt_format("%.12g%+.12gj", value.real(), value.imag());
}

// Searches from the newest plot back and passes over plots without points, so whoever takes the
// last value of the vector finds at least one.
const RecordedPlot& plotWith(const DeckResult& result, std::string_view vector) {
    for (auto plot = result.plots.rbegin(); plot != result.plots.rend(); ++plot) {
        if (plot->has(vector) && !plot->scale.empty()) return *plot;
    }
    throw std::invalid_argument(txt_format("no values of %s%s", vector, describe(result)));
}

}  // namespace

bool RecordedPlot::has(std::string_view vector) const {
    return vector == reference || findColumn(*this, vector);
}

std::vector<Complex> RecordedPlot::complex(std::string_view vector) const {
    // A column is preferred to the scale when both have the name, which keeps its imaginary parts.
    if (const std::vector<Complex>* column = findColumn(*this, vector)) return *column;
    if (vector == reference) return {scale.begin(), scale.end()};
    throw std::invalid_argument(txt_format("no vector %s among %s", vector, testing::PrintToString(names)));
}

std::vector<double> RecordedPlot::real(std::string_view vector) const {
    std::vector<double> values;
    for (const Complex value : complex(vector)) values.push_back(value.real());
    return values;
}

double RecordedPlot::at(std::string_view vector, double place) const {
    constexpr double rounding = 1e-9;  // a sweep may end just short of its last value
    const std::vector<double> values = real(vector);
    // The slack is relative to the place: 1e-12 at 1e-3, and none at 0.
    const double slack = rounding * std::abs(place);
    if (scale.empty() || place < scale.front() - slack || place > scale.back() + slack) {
        throw std::invalid_argument(txt_format("%g lies outside the scale of %s", place, name));
    }
    // The first point not below the place. The two returns that follow cover a place at the first
    // point or within the slack outside either end, so the interpolation has a neighbour on both
    // sides. With scale 0, 1, 2 and values 0, 10, 20, place 1.5 gives above = 2 and lerp(10, 20,
    // 0.5) = 15.
    const std::size_t above = std::ranges::lower_bound(scale, place) - scale.begin();
    if (above == 0) return values.front();
    if (above == scale.size()) return values.back();
    return std::lerp(values[above - 1], values[above], (place - scale[above - 1]) / (scale[above] - scale[above - 1]));
}

Complex RecordedPlot::fundamental(std::string_view vector, double frequency, double end) const {
    constexpr int samples = 200;
    Complex sum = 0;
    for (int k = 0; k < samples; ++k) {
        // The samples run back from one step before the end to exactly one period before it: for 1
        // kHz and an end of 5 ms, from 4.995 ms to 4 ms. The end itself would repeat the phase of
        // the earliest sample. A plot that starts later than that makes at() throw.
        const double t = end - (k + 1) / (samples * frequency);
        // The factor 2 / samples makes a cosine of amplitude A give a phasor of magnitude A, while
        // a constant part cancels over the period.
        sum += at(vector, t) * std::polar(2.0 / samples, -twoPi * frequency * t);
    }
    return sum;
}

const RecordedPlot& DeckResult::plot(std::string_view name) const {
    for (auto plot = plots.rbegin(); plot != plots.rend(); ++plot) {
        // An empty name is a prefix of every name, so the default argument gives the last plot.
        if (plot->name.starts_with(name)) return *plot;
    }
    throw std::invalid_argument(txt_format("no plot %s%s", name, describe(*this)));
}

std::vector<double> DeckResult::real(std::string_view vector) const {
    return plotWith(*this, vector).real(vector);
}

std::vector<Complex> DeckResult::complex(std::string_view vector) const {
    return plotWith(*this, vector).complex(vector);
}

double DeckResult::value(std::string_view vector) const {
    return complexValue(vector).real();
}

Complex DeckResult::complexValue(std::string_view vector) const {
    return complex(vector).back();
}

testing::AssertionResult ranCleanly(const DeckResult& result) {
    // Warnings in messages do not count as a failure here.
    if (result.code == Ok && result.lineErrors.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << describe(result);
}

testing::AssertionResult isNear(const DeckResult& result, Complex value, Complex expected, Tolerance tolerance) {
    const double allowed = tolerance.relative * std::abs(expected) + tolerance.absolute;
    // A NaN makes this comparison false and so fails. With the default tolerance an expected 0
    // must be met exactly, and 2.5 to within 2.5e-6.
    if (std::abs(value - expected) <= allowed) return testing::AssertionSuccess();
    return testing::AssertionFailure() << txt_format("got %s, expected %s within %g%s", describe(value),
                                                     describe(expected), allowed, describe(result));
}

testing::AssertionResult follows(const DeckResult& result, std::string_view vector,
                                 const std::function<Complex(double)>& expected, Tolerance tolerance) {
    // The plot is chosen once, so that the values and the scale they are held against belong
    // together. It has at least one point, so an empty vector cannot pass.
    const RecordedPlot& plot = plotWith(result, vector);
    const std::vector<Complex> values = plot.complex(vector);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const testing::AssertionResult agrees = isNear(result, values[i], expected(plot.scale[i]), tolerance);
        if (agrees) continue;
        return testing::AssertionFailure()
               << txt_format("%s at %s = %g: ", vector, plot.reference, plot.scale[i]) << agrees.message();
    }
    return testing::AssertionSuccess();
}

}  // namespace zarel::test
