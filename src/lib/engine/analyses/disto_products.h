// The products of distortion: the currents that a nonlinear term makes of the circuit's responses of lower order.
//
// A response is the coefficient of exp(j omega t), half the amplitude of its cosine. The term's series is
//
//     f(x) = f(0) + linear part + pair(x, x) + cube(x, x, x),
//
// with pair and cube symmetric and linear in each operand. Let V and U be the responses at f1 and f2, U* the conjugate
// at -f2, and W and D those at 2f1 and f1 - f2. Collecting the exponentials of equal frequency gives
//
//     2f1        pair(V, V)
//     3f1        2 pair(V, W) + cube(V, V, V)
//     f1 + f2    2 pair(V, U)
//     f1 - f2    2 pair(V, U*)
//     2f1 - f2   2 pair(V, D) + 2 pair(U*, W) + 3 cube(V, V, U*)
//
// The last three are formed and solved without the factor that counts the orders of their tones (2, 2 and 3). It comes
// back with the scale of the results.
#pragma once

#include <string_view>
#include <vector>

#include "engine/disto_terms.h"

namespace zarel {

// The solution at one frequency.
struct DistoResponse {
    double omega = 0;             // rad/s
    std::vector<Complex> values;  // by equation number

    // The same signal's coefficient at -omega.
    DistoResponse conjugate() const;
};

// The responses at one point of the sweep.
struct DistoResponses {
    DistoResponse f1, f2, minusF2;
    DistoResponse h2, h3;
    DistoResponse sum, diff, mix;
};

struct DistoProduct {
    std::string_view plotName;
    struct {
        int timesF1, timesF2;
    } frequency;
    double scale;  // from its response to the amplitude of a cosine
    DistoResponse DistoResponses::*response;

    // The term's current or charge at that frequency.
    Complex (*form)(const DistoTerm& term, const DistoResponses& responses);

    double omega(const DistoResponses& responses) const {
        return frequency.timesF1 * responses.f1.omega + frequency.timesF2 * responses.f2.omega;
    }

    // The current that the term sends through its output branch.
    Complex current(const DistoTerm& term, const DistoResponses& responses) const;
};

extern const DistoProduct secondHarmonic;     // of f1
extern const DistoProduct thirdHarmonic;      // of f1 and h2
extern const DistoProduct sumOfTones;         // of f1 and f2
extern const DistoProduct differenceOfTones;  // of f1 and minusF2
extern const DistoProduct mixOfTones;         // of f1, minusF2, h2 and diff

}  // namespace zarel
