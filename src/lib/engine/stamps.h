// Stamps: what a branch of a device adds to the matrix and the right-hand side.
//
// The row of a node sums the currents that leave it through the devices; the right-hand side holds those that are
// driven into it.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>

#include "sparse/matrix.h"
#include "util/numbers.h"

namespace zarel {

// The two ends of a branch, as equation numbers. Its voltage is v(pos) - v(neg); its current flows from pos to neg.
struct Branch {
    int pos = 0;
    int neg = 0;

    double voltage(std::span<const double> solution) const { return solution[pos] - solution[neg]; }
    // The size of the node voltages that the voltage is the difference of, which sets its round-off.
    double nodeVoltageSize(std::span<const double> solution) const {
        return std::max(std::abs(solution[pos]), std::abs(solution[neg]));
    }
};

// A current and its slope by the voltage that controls it.
struct Linearised {
    double current = 0;      // A
    double conductance = 0;  // S

    Linearised& operator+=(const Linearised& other) {
        current += other.current;
        conductance += other.conductance;
        return *this;
    }
};

inline void addTo(SparseElement* element, double value) {
    element->real += value;
}

inline void addTo(SparseElement* element, Complex value) {
    element->real += value.real();
    element->imag += value.imag();
}

// The matrix elements of a branch whose current follows a voltage: its own, or that of another branch.
struct ConductanceElements {
    SparseElement* posPos = nullptr;
    SparseElement* negNeg = nullptr;
    SparseElement* posNeg = nullptr;
    SparseElement* negPos = nullptr;
};

inline ConductanceElements conductanceElements(SparseMatrix& matrix, Branch output, Branch control) {
    return {MATelement(matrix, output.pos, control.pos), MATelement(matrix, output.neg, control.neg),
            MATelement(matrix, output.pos, control.neg), MATelement(matrix, output.neg, control.pos)};
}

inline ConductanceElements conductanceElements(SparseMatrix& matrix, Branch branch) {
    return conductanceElements(matrix, branch, branch);
}

// A conductance, or a complex admittance.
template <class Number>
void stampConductance(const ConductanceElements& elements, Number value) {
    addTo(elements.posPos, value);
    addTo(elements.negNeg, value);
    addTo(elements.posNeg, -value);
    addTo(elements.negPos, -value);
}

// A fixed current through the branch.
inline void stampCurrent(std::span<double> rhs, Branch branch, double current) {
    rhs[branch.pos] -= current;
    rhs[branch.neg] += current;
}

// A nonlinear branch as its tangent at the given voltage.
inline void stampBranch(const ConductanceElements& elements, std::span<double> rhs, Branch branch, Linearised tangent,
                        double voltage) {
    stampConductance(elements, tangent.conductance);
    stampCurrent(rhs, branch, tangent.current - tangent.conductance * voltage);
}

// The matrix elements of a branch whose current is an unknown with an equation of its own.
struct IncidenceElements {
    SparseElement* posCurrent = nullptr;
    SparseElement* negCurrent = nullptr;
    SparseElement* voltageNeg = nullptr;
    SparseElement* voltagePos = nullptr;
};

inline IncidenceElements incidenceElements(SparseMatrix& matrix, Branch branch, int equation) {
    return {MATelement(matrix, branch.pos, equation), MATelement(matrix, branch.neg, equation),
            MATelement(matrix, equation, branch.neg), MATelement(matrix, equation, branch.pos)};
}

// Sends the unknown current through the branch, and puts the branch's voltage on the left of its equation.
inline void stampIncidence(const IncidenceElements& elements) {
    addTo(elements.posCurrent, 1.0);
    addTo(elements.negCurrent, -1.0);
    addTo(elements.voltagePos, 1.0);
    addTo(elements.voltageNeg, -1.0);
}

}  // namespace zarel
