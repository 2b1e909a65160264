// The search for the complex frequencies at which a determinant vanishes: the poles or the zeros of a circuit.
//
// The search walks the real axis outwards from 0, follows sign changes and minima of the determinant there, and moves
// into the upper half plane when a minimum points at a complex pair. Each root it finds is divided out of the
// determinant, so that the same function is searched again for the roots that remain. Determinants span hundreds of
// decades, so every value is kept as a mantissa and a binary exponent.
#pragma once

#include <functional>
#include <vector>

#include "sparse/matrix.h"
#include "util/error_code.h"
#include "util/numbers.h"

namespace zarel {

// A root in the upper half plane. One off the real axis stands for its conjugate too.
struct PzRoot {
    Complex s;  // rad/s
    int multiplicity = 1;
};

// The determinant at s. Singular counts as a determinant of 0; any other failure ends the search.
using DeterminantAt = std::function<ErrorCode(Complex s, Determinant& determinant)>;

struct PzRoots {
    std::vector<PzRoot> roots;  // by real part, then imaginary part
    int count = 0;              // a complex root counts twice, and every root as often as its multiplicity
};

// Finds at most `rootLimit` roots, counted as in PzRoots. A pause answers Pause with the roots found so far; as many
// roots as trials means that the determinant vanishes everywhere, and answers Shorted.
ErrorCode PZfindRoots(const DeterminantAt& determinant, int rootLimit, PzRoots& found);

}  // namespace zarel
