/*
 * Computes the current that one Taylor term of a device adds at the frequency of a distortion
 * product, from responses solved earlier. DistoProduct::current calls the product's form, which
 * evaluates the term's variables in those responses and combines them through DISTOpair and
 * DISTOcube. The caller must solve in order: the third harmonic reads f1 and h2, and the mix also
 * needs minusF2 and diff.
 */
#include "engine/analyses/disto_products.h"

namespace zarel {
namespace {

// A term's three variables in one response.
struct Variables {
    Complex p, q, r;
};

// Uses the response's own omega, which may be negative. A delay turns the phase back, so omega
// times delay of pi/2 multiplies by -j; a rate, being a time derivative, multiplies by j omega.
// Both may apply.
Complex variableIn(const DistoResponse& response, const DistoControl& control) {
    Complex value = response.values[control.branch.pos] - response.values[control.branch.neg];
    if (control.delay != 0) value *= std::polar(1.0, -response.omega * control.delay);
    if (control.rate) value *= Complex(0, response.omega);
    return value;
}

Variables variablesIn(const DistoResponse& response, const DistoTerm& term) {
    const auto& [p, q, r] = term.controls;
    return {variableIn(response, p), variableIn(response, q), variableIn(response, r)};
}

// The sum of f_ij a_i b_j / 2. Mirroring a function, -f(-x), negates this order and leaves the third as it is.
Complex DISTOpair(const DistoTerm& term, const Variables& a, const Variables& b) {
    const Taylor3& f = term.function;
    // Mixed derivatives are symmetric, so each one stands in two rows.
    const Complex sum = a.p * (f.d2_pp * b.p + f.d2_pq * b.q + f.d2_pr * b.r) +
                        a.q * (f.d2_pq * b.p + f.d2_qq * b.q + f.d2_qr * b.r) +
                        a.r * (f.d2_pr * b.p + f.d2_qr * b.q + f.d2_rr * b.r);
    return term.polarity / 2.0 * sum;
}

// The sum of f_ijk a_i a_j b_k / 6. No product has three different operands.
Complex DISTOcube(const DistoTerm& term, const Variables& a, const Variables& b) {
    const Taylor3& f = term.function;
    const auto along = [&](double byP, double byQ, double byR) { return byP * b.p + byQ * b.q + byR * b.r; };
    const Complex squares = a.p * a.p * along(f.d3_ppp, f.d3_ppq, f.d3_ppr) +
                            a.q * a.q * along(f.d3_pqq, f.d3_qqq, f.d3_qqr) +
                            a.r * a.r * along(f.d3_prr, f.d3_qrr, f.d3_rrr);
    // The factor 2 below counts both orders of the two different a operands, such as p q and q p.
    const Complex crosses = a.p * a.q * along(f.d3_ppq, f.d3_pqq, f.d3_pqr) +
                            a.q * a.r * along(f.d3_pqr, f.d3_qqr, f.d3_qrr) +
                            a.p * a.r * along(f.d3_ppr, f.d3_pqr, f.d3_prr);
    return (squares + 2.0 * crosses) / 6.0;
}

// 2f1, f1 + f2 and f1 - f2: the first tone with itself or with the second.
template <DistoResponse DistoResponses::*Other>
Complex DISTO3vSecond(const DistoTerm& term, const DistoResponses& responses) {
    return DISTOpair(term, variablesIn(responses.f1, term), variablesIn(responses.*Other, term));
}

Complex DISTO3vThird(const DistoTerm& term, const DistoResponses& responses) {
    const Variables v = variablesIn(responses.f1, term);
    // The square of f1 + h2 holds their cross product twice, hence the 2.
    return 2.0 * DISTOpair(term, v, variablesIn(responses.h2, term)) + DISTOcube(term, v, v);
}

// The stored response at f1 - f2 is half of D.
Complex DISTO3vMix(const DistoTerm& term, const DistoResponses& responses) {
    const Variables v = variablesIn(responses.f1, term);
    const Variables u = variablesIn(responses.minusF2, term);
    const Complex viaDifference = DISTOpair(term, v, variablesIn(responses.diff, term));
    const Complex viaHarmonic = DISTOpair(term, u, variablesIn(responses.h2, term));
    // The full current is 4 viaDifference + 2 viaHarmonic + 3 cube; a third of it is kept, and the
    // scale of mixOfTones makes up for that.
    return (4.0 * viaDifference + 2.0 * viaHarmonic) / 3.0 + DISTOcube(term, v, u);
}

}  // namespace

DistoResponse DistoResponse::conjugate() const {
    // Omega changes sign along with the values, so that delays and rates come out conjugated too.
    DistoResponse mirrored{-omega, values};
    for (Complex& value : mirrored.values) value = std::conj(value);
    return mirrored;
}

Complex DistoProduct::current(const DistoTerm& term, const DistoResponses& responses) const {
    const Complex quantity = form(term, responses);
    // A charge gives a current only through its time derivative, taken at the product's frequency
    // rather than at those of its operands.
    return term.quantity == DistoQuantity::Charge ? Complex(0, omega(responses)) * quantity : quantity;
}

constinit const DistoProduct secondHarmonic{
    .plotName = "DISTORTION - 2nd harmonic",
    .frequency = {2, 0},
    .scale = 2,
    .response = &DistoResponses::h2,
    .form = DISTO3vSecond<&DistoResponses::f1>,
};

constinit const DistoProduct thirdHarmonic{
    .plotName = "DISTORTION - 3rd harmonic",
    .frequency = {3, 0},
    .scale = 2,
    .response = &DistoResponses::h3,
    .form = DISTO3vThird,
};

// The scale is 2 for the half-amplitude phasors times 2 for the cross product, which DISTOpair
// counts once. For i = v * v and two tones of amplitude 1, the pair gives 2 * 0.5 * 0.5 / 2 =
// 0.25, and 4 times that is the true amplitude 1.
constinit const DistoProduct sumOfTones{
    .plotName = "DISTORTION - IM: f1+f2",
    .frequency = {1, 1},
    .scale = 4,
    .response = &DistoResponses::sum,
    .form = DISTO3vSecond<&DistoResponses::f2>,
};

constinit const DistoProduct differenceOfTones{
    .plotName = "DISTORTION - IM: f1-f2",
    .frequency = {1, -1},
    .scale = 4,
    .response = &DistoResponses::diff,
    .form = DISTO3vSecond<&DistoResponses::minusF2>,
};

// The scale 6 is 2 for the half amplitudes times the 3 divided out in DISTO3vMix.
constinit const DistoProduct mixOfTones{
    .plotName = "DISTORTION - IM: 2f1-f2",
    .frequency = {2, -1},
    .scale = 6,
    .response = &DistoResponses::mix,
    .form = DISTO3vMix,
};

}  // namespace zarel
