/*
 * Computes and prints the harmonics of real waveforms over one period of a given fundamental
 * frequency. ft_fourier reads the setup from the current plot's scale and the settings, evaluates
 * the expressions, and takes each resulting vector through a check, sampling and the transform to
 * a printed table. Sampling interpolates onto an even grid over the last period, unless degree 0
 * passes the vector's values on as they are. The transform relies on its samples being evenly
 * spaced and covering one period without repeating the end point.
 */
#include "data/commands/fourier.h"

#include <algorithm>

#include "data/expressions/evaluator.h"
#include "data/expressions/interpolation.h"
#include "data/expressions/parser.h"
#include "data/plot.h"
#include "shell/numparse.h"
#include "shell/variables.h"
#include "util/interrupt.h"
#include "util/streams.h"

namespace zarel {
namespace {

constexpr int defaultRows = 10;
constexpr int defaultGridSize = 200;
constexpr int defaultDigits = 6;
constexpr int cellMargin = 5;  // the characters of a table cell beside its digits

// The fraction of a period by which the scale may be short: a run of exactly one period can be, by rounding.
constexpr double periodSlack = 1e-6;

// The time span is a view of the scale's data, so the scale must stay alive and unchanged while
// the setup is used. The other fields read their settings when the setup is created.
struct FourierSetup {
    double fundamental;  // Hz
    std::span<const double> time;
    int rows = settingAtLeast("nfreqs", 1, defaultRows);
    int degree = settingAtLeast("polydegree", 0, 1);  // 0: the vector's own values stand for one period
    int gridSize = settingAtLeast("fourgridsize", 1, defaultGridSize);
};

// Even steps over the last period of the scale, without its end.
std::optional<std::vector<double>> lastPeriodGrid(const FourierSetup& setup) {
    // An empty scale gives 0 for both ends, so it fails the length test below instead of reaching
    // minmax, which needs at least one element.
    const auto [first, last] =
        setup.time.empty() ? std::ranges::minmax_result<double>{} : std::ranges::minmax(setup.time);
    const double period = 1 / setup.fundamental;
    if (last - first < period * (1 - periodSlack)) {
        printErr("Error: wavelength longer than time span\n");
        return std::nullopt;
    }
    // When the scale is short within the slack, last - period lies before its first point; the
    // maximum keeps the grid inside the data.
    const double start = std::max(first, last - period);
    // The end has the same phase as the start and would count twice. With a period of 1 ms and 200
    // steps, the step is 5 us and the last point lies 995 us after the start.
    const double step = (last - start) / setup.gridSize;
    std::vector<double> grid(setup.gridSize);
    for (int k = 0; k < setup.gridSize; ++k) grid[k] = start + k * step;
    return grid;
}

std::optional<std::vector<double>> samplePeriod(std::span<const double> waveform, const FourierSetup& setup) {
    // No interpolation and no check of the time span happen here, so the values themselves must be
    // even steps over one period.
    if (setup.degree == 0) return std::vector(waveform.begin(), waveform.end());
    const auto grid = lastPeriodGrid(setup);
    if (!grid) return std::nullopt;
    auto samples = ft_interpolate(waveform, setup.time, *grid, setup.degree);
    if (!samples) printErr("Error: can't interpolate\n");
    return samples;
}

int significantDigits() {
    return numdgt < 1 ? defaultDigits : numdgt;
}

// A minus sign takes the place of one digit.
std::string four_numtext(double value) {
    // With 6 digits, 1.23456789 prints as 1.23457 and -1.23456789 as -1.2346, both 7 characters
    // wide.
    return txt_format("%.*g", significantDigits() - (value < 0 ? 1 : 0), value);
}

void printRow(std::string_view label, std::initializer_list<std::string> cells) {
    printOut("%s", label);
    // Cells are padded on the right to the digits plus the margin, 11 characters with 6 digits,
    // which keeps the headings and the numbers in line.
    for (const std::string& cell : cells) printOut(" %-*s", static_cast<long>(significantDigits()) + cellMargin, cell);
    printOut("\n");
}

void printSpectrum(const std::string& name, std::span<const double> samples, const FourierSetup& setup) {
    const Spectrum spectrum = four_transform(samples, setup.rows, setup.fundamental);
    printOut("Fourier analysis for %s:\n", name);
    // The number of harmonics includes row 0, the constant part. The grid size is the number of
    // samples used, which for degree 0 is the vector's length.
    printOut("  No. Harmonics: %d, THD: %g %%, Gridsize: %d, Interpolation Degree: %d\n\n", setup.rows,
             spectrum.distortion, samples.size(), setup.degree);
    printRow("Harmonic", {"Frequency", "Magnitude", "Phase", "Norm. Mag", "Norm. Phase"});
    printRow("--------", {"---------", "---------", "-----", "---------", "-----------"});
    for (int row = 0; const Harmonic& harmonic : spectrum.harmonics) {
        printRow(txt_format(" %-4d   ", row++),
                 {four_numtext(harmonic.frequency), four_numtext(harmonic.magnitude), four_numtext(harmonic.phase),
                  four_numtext(harmonic.normMagnitude), four_numtext(harmonic.normPhase)});
    }
    printOut("\n");
}

bool isWaveform(const Vector& vector, const FourierSetup& setup) {
    // Values and times are matched by index, so the lengths must be equal.
    if (vector.length() != setup.time.size()) {
        printErr("Error: lengths don't match: %d, %d\n", vector.length(), setup.time.size());
        return false;
    }
    if (!vector.isReal()) printErr("Error: %s isn't real!\n", vector.name);
    return vector.isReal();
}

std::optional<FourierSetup> readSetup(const std::string& frequencyWord) {
    const VectorRef scale = currentPlot()->scale();
    const std::optional<double> fundamental = leadingNumber(frequencyWord);
    if (!scale) {
        printErr("Error: no vectors loaded.\n");
    } else if (!scale->isReal()) {
        printErr("Error: fourier needs real time scale\n");
    } else if (!(fundamental > 0)) {
        printErr("Error: bad fund freq %s\n", frequencyWord);
    } else {
        return FourierSetup{*fundamental, scale->data.real()};
    }
    return std::nullopt;
}

}  // namespace

// With the N samples x[k] and t = 2 pi j k / N, row j comes from the sum of x[k] (sin t + i cos t): a component
// A sin(t + phase) contributes N/2 A (cos phase + i sin phase). Only N different angles occur, at j k mod N.
Spectrum four_transform(std::span<const double> samples, std::size_t rows, double fundamental) {
    // Callers must ask for at least one row, because row 0 is filled in without a check.
    const std::size_t count = samples.size();
    const auto n = static_cast<double>(count);
    std::vector<Complex> weights(count);
    for (std::size_t k = 0; k < count; ++k) {
        const double angle = twoPi * static_cast<double>(k) / n;
        weights[k] = {std::sin(angle), std::cos(angle)};
    }
    const auto meanProduct = [&](std::size_t j) {
        throwIfInterrupted();
        Complex sum;
        // The remainder finds the equal angle in the table: with 4 samples, j = 3 and k = 3 give
        // 9, which is the same angle as index 1.
        for (std::size_t k = 0; k < count; ++k) sum += samples[k] * weights[j * k % count];
        return sum / n;
    };

    std::vector<Harmonic> harmonics(rows);
    // For j = 0 each weight is i, so the imaginary part is the plain mean of the samples, with its
    // sign kept.
    harmonics[0].magnitude = meanProduct(0).imag();
    double overtonePower = 0;
    for (std::size_t j = 1; j < rows; ++j) {
        // The mean holds half the amplitude, so doubling it gives A itself.
        const Complex amplitude = 2.0 * meanProduct(j);
        Harmonic& harmonic = harmonics[j];
        harmonic.frequency = static_cast<double>(j) * fundamental;
        harmonic.magnitude = std::abs(amplitude);
        harmonic.phase = toDegrees(std::arg(amplitude));
        // Row 1 is computed first and so becomes its own reference, with a normalized phase of 0;
        // the later rows depend on it being filled in already.
        harmonic.normMagnitude = harmonic.magnitude / harmonics[1].magnitude;
        harmonic.normPhase = harmonic.phase - harmonics[1].phase;
        if (j > 1) overtonePower += square(harmonic.normMagnitude);
    }
    // The distortion is the root of the summed squares of the overtones relative to the
    // fundamental, in percent: relative magnitudes of 0.03 and 0.04 give 5.
    return {std::move(harmonics), 100 * std::sqrt(overtonePower)};
}

// True only if there was at least one expression, each gave a vector, and every vector was
// printed. An unsuitable vector is skipped and the rest go on, but a failure to sample ends the
// command at once.
bool ft_fourier(const WordChain& words) {
    const std::optional<FourierSetup> setup = readSetup(words.empty() ? "" : words.front());
    if (!setup) return false;
    const std::vector<Expression> expressions = ft_parselist(std::span(words).subspan(1), NameCheck::On);

    bool complete = !expressions.empty();
    for (const Expression& expression : expressions) {
        const std::vector<Vector> vectors = ft_values(expression);
        if (vectors.empty()) complete = false;
        for (const Vector& vector : vectors) {
            if (!isWaveform(vector, *setup)) {
                complete = false;
                continue;
            }
            const auto samples = samplePeriod(vector.data.real(), *setup);
            if (!samples) return false;
            printSpectrum(vector.name, *samples, *setup);
        }
    }
    return complete;
}

// The command form drops the result, since the errors have been printed by then.
void com_fourier(const WordChain& words) {
    ft_fourier(words);
}

}  // namespace zarel
