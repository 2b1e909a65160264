// The weights that turn a convolution into a sum over the stored time points.
//
// A history x is taken as straight between its points. Let H be the integral of the response h up to an age, and M[k]
// the mean of H over the ages of the interval from t[k-1] to t[k]. Integrating by parts,
//
//     h * (x - x0) = the sum of M[k] (x[k] - x[k-1]) = the sum of (M[k] - M[k+1]) (x[k] - x0).
//
// So the newest value's weight is the mean over the newest interval, and every other is a difference of two means.
#include "devices/ltra/ltra.h"
#include "devices/ltra/responses.h"

namespace zarel {
namespace {

// Fills in the weights of several terms that begin at the age `onset`. `times` ends with the newest point older than
// that. `meansOver(age, width)` gives their means over the interval that reaches back to the age; it is called for
// one interval after the other, newest first.
template <std::size_t Count, class Means>
void fillWeights(const std::array<Convolution*, Count>& terms, std::span<const double> times, double now, double onset,
                 double chopReltol, Means meansOver) {
    std::array<double, Count> newer = meansOver(now - times.back(), now - times.back() - onset);
    std::array<bool, Count> cutOff{};
    for (std::size_t j = 0; j < Count; ++j) {
        terms[j]->first = newer[j];
        terms[j]->weights.resize(times.size());
        std::fill(terms[j]->weights.begin(), terms[j]->weights.end(), 0);
    }

    std::size_t active = Count;
    for (std::size_t k = times.size() - 1; k > 0 && active > 0; --k) {
        const std::array<double, Count> means = meansOver(now - times[k - 1], times[k] - times[k - 1]);
        for (std::size_t j = 0; j < Count; ++j) {
            if (cutOff[j]) continue;
            const double weight = terms[j]->weights[k] = means[j] - newer[j];
            cutOff[j] = std::abs(weight) < std::abs(terms[j]->first * chopReltol);
            if (cutOff[j]) --active;
        }
        newer = means;
    }
}

// The weights of terms without delay whose second integrals are known: the mean of H is the slope of those.
template <std::size_t Count, class Integrals>
void fillExactWeights(const std::array<Convolution*, Count>& terms, const SimCircuit& ckt, double chopReltol,
                      Integrals secondIntegralsAt) {
    std::array<double, Count> newer{};
    fillWeights(terms, ckt.acceptedTimes, ckt.time, 0, chopReltol, [&](double age, double width) {
        const std::array<double, Count> older = secondIntegralsAt(age);
        std::array<double, Count> slopes;
        for (std::size_t j = 0; j < Count; ++j) slopes[j] = (older[j] - newer[j]) / width;
        newer = older;
        return slopes;
    });
}

// The means for the two delayed terms of an RLC line. Their second integrals have no closed form, so term 2 itself
// and the integral of term 3 are taken as straight over an interval, or over each piece of a long one.
class DelayedMeans {
public:
    DelayedMeans(const LtraModel& model, bool splitsIntervals)
        : model_(model), splitsIntervals_(splitsIntervals), term2_(LTRArlcTerm2(model.td, model.td, model.beta)) {}

    std::array<double, 2> operator()(double age, double width) {
        const double pieces = piecesOf(width);
        const double piece = width / pieces;
        double area2 = 0;
        double area3 = 0;
        for (double left = pieces - 1; left >= 0; --left) {
            const double end = age - left * piece;
            const Segment term2{piece, term2_, LTRArlcTerm2(end, model_.td, model_.beta)};
            const Segment integral3{piece, integral3_, LTRArlcTerm3Int(end, model_.td, model_.beta)};
            area2 += piece * integral2_ + LTRAsegInt2(term2);
            area3 += LTRAsegInt1(integral3);
            integral2_ += LTRAsegInt1(term2);
            term2_ = term2.end;
            integral3_ = integral3.end;
        }
        return {area2 / width, area3 / width};
    }

private:
    // The margin leaves alone the intervals that were single steps.
    double piecesOf(double width) const {
        constexpr double margin = 1.2;
        return splitsIntervals_ && width > margin * model_.maxSafeStep ? std::ceil(width / model_.maxSafeStep) : 1;
    }

    const LtraModel& model_;
    bool splitsIntervals_;

    // At the age reached so far.
    double term2_;
    double integral2_ = 0;
    double integral3_ = 0;
};

}  // namespace

std::optional<std::size_t> delayedIndex(std::span<const double> times, double time, double td) {
    const auto recent = std::partition_point(times.begin(), times.end(), [=](double t) { return time - t > td; });
    if (recent == times.begin()) return std::nullopt;
    return recent - times.begin() - 1;
}

void LTRArcWeights(LtraModel& model, const SimCircuit& ckt) {
    fillExactWeights(std::array{&model.h1, &model.h2, &model.h3}, ckt, model.chopReltol, [&](double age) {
        const Diffusion diffusion(age, model.rclsqr);
        return std::array{LTRArcTerm1Int(age, model.cByR), LTRArcTerm2Int(diffusion),
                          LTRArcTerm3Int(diffusion, model.cByR)};
    });
}

void LTRArlcWeights(LtraModel& model, const SimCircuit& ckt) {
    fillExactWeights(std::array{&model.h1}, ckt, model.chopReltol,
                     [&](double age) { return std::array{LTRArlcTerm1Int(age, model.beta)}; });

    const std::array delayedTerms{&model.h2, &model.h3};
    if (const auto auxIndex = delayedIndex(ckt.acceptedTimes, ckt.time, model.td)) {
        fillWeights(delayedTerms, std::span(ckt.acceptedTimes).first(*auxIndex + 1), ckt.time, model.td,
                    model.chopReltol, DelayedMeans(model, ckt.trytocompact));
    } else {
        for (Convolution* term : delayedTerms) *term = {.steady = term->steady};
    }
}

}  // namespace zarel
