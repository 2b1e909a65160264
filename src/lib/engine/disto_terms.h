// Distortion as the devices see it. A loadDisto operation describes each nonlinear current and charge by its
// derivatives at the operating point. The analysis forms and stamps every product from these terms.
#pragma once

#include <array>
#include <vector>

#include "engine/stamps.h"
#include "engine/taylor.h"

namespace zarel {

// A variable of a term: the voltage of a branch, perhaps delayed or differentiated by time.
struct DistoControl {
    Branch branch;
    double delay = 0;   // s
    bool rate = false;  // the variable is dv/dt

    DistoControl() = default;  // not used by the term
    DistoControl(Branch of) : branch(of) {}
};

enum class DistoQuantity { Current, Charge };

struct DistoTerm {
    DistoQuantity quantity;
    Branch output;                         // the current flows, or the charge lies, from its pos to its neg
    Taylor3 function;                      // only its second and third derivatives count
    std::array<DistoControl, 3> controls;  // its variables p, q and r

    // -1 for a p-type device, whose function takes the negated voltages and gives the negated quantity.
    int polarity = 1;
};

struct DistoTerms : std::vector<DistoTerm> {
    // A quantity of up to three variables.
    void add(DistoQuantity quantity, Branch output, const Taylor3& function, std::array<DistoControl, 3> controls,
             int polarity = 1) {
        push_back({quantity, output, function, controls, polarity});
    }

    // A quantity that depends only on the voltage of its own branch, as the variable p.
    void add(DistoQuantity quantity, Branch branch, const Taylor3& function, int polarity = 1) {
        add(quantity, branch, function, {branch}, polarity);
    }
};

}  // namespace zarel
