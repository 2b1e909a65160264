// Linear systems for the matrix tests and the benchmark: lists of stamps, and circuits that produce them.
#pragma once

#include <algorithm>
#include <vector>

#include "sparse/matrix.h"
#include "util/numbers.h"

namespace zarel::test {

struct Stamp {
    int row;
    int column;
    Complex value;
};

struct System {
    int size = 0;
    std::vector<Stamp> stamps;  // none lies in row or column 0; several may share a position

    void add(int row, int column, Complex value) {
        size = std::max({size, row, column});
        if (row != 0 && column != 0) stamps.push_back({row, column, value});
    }

    void addConductance(int a, int b, Complex value) {
        add(a, a, value);
        add(b, b, value);
        add(a, b, -value);
        add(b, a, -value);
    }

    // A voltage source, or an inductor at DC, whose current is the unknown `branch`.
    void addBranch(int a, int b, int branch) {
        add(a, branch, 1);
        add(b, branch, -1);
        add(branch, a, 1);
        add(branch, b, -1);
    }
};

inline void load(SparseMatrix& matrix, const System& system) {
    MATclear(matrix);
    for (const auto& [row, column, value] : system.stamps) {
        SparseElement* element = MATelement(matrix, row, column);
        element->real += value.real();
        element->imag += value.imag();
    }
}

// A chain of 1 ohm resistors from ground through the nodes 1 to `nodes`.
inline System ladder(int nodes) {
    System system;
    for (int node = 1; node <= nodes; ++node) system.addConductance(node - 1, node, 1);
    return system;
}

// Such a chain, whose first node is a rail with a resistor to each of the others.
inline System rail(int nodes) {
    System system = ladder(nodes);
    for (int node = 2; node <= nodes; ++node) system.addConductance(1, node, 1e-3);
    return system;
}

// A square grid of 1 ohm resistors. Its first corner is ground, and the opposite one is the last unknown.
inline System mesh(int side) {
    System system;
    for (int node = 0; node < side * side; ++node) {
        if (node % side + 1 < side) system.addConductance(node, node + 1, 1);
        if (node / side + 1 < side) system.addConductance(node, node + side, 1);
    }
    return system;
}

}  // namespace zarel::test
