// Random systems of the kinds that circuits give.
#pragma once

#include <cmath>
#include <random>

#include "systems.h"

namespace zarel::test {

// The structure depends on the seed alone; each variant has other values in it. Some systems are singular.
inline System randomSystem(unsigned seed, unsigned variant, int largestSize, bool complex) {
    std::mt19937 structure(seed);
    std::mt19937 values(seed * 16 + variant + 1);
    const auto below = [&](int limit) { return static_cast<int>(structure() % limit); };

    // Small whole numbers make ties, zeros and exact cancellation; the others span the thresholds.
    const bool wholeNumbers = below(3) == 0;
    const auto part = [&] {
        if (wholeNumbers) return static_cast<double>(values() % 4);
        return values() % 12 == 0 ? 0 : std::pow(10.0, (values() % 6000) / 1000.0 - 4);
    };
    const auto value = [&] { return Complex{part(), complex ? part() : 0}; };

    System system;
    const int nodes = 1 + below(largestSize * 2 / 3);
    const int grounded = below(4);  // out of three nodes
    for (int node = 1; node <= nodes; ++node) {
        if (below(3) < grounded) system.addConductance(node, 0, value());
        if (below(4) > 0) system.addConductance(node, below(nodes + 1), value());
    }
    if (below(3) == 0) {
        const int rail = 1 + below(nodes);
        for (int node = 1; node <= nodes; ++node) system.addConductance(rail, node, value());
    }
    for (int count = below(nodes + 1); count > 0; --count) {
        const int row = 1 + below(nodes);
        system.add(row, 1 + below(nodes), value());
    }
    const int branches = below(nodes / 2 + 1);
    for (int branch = 1; branch <= branches; ++branch) {
        system.addBranch(2 * branch, below(2 * branch), nodes + branch);
        if (below(2) == 0) system.add(nodes + branch, nodes + branch, below(2) == 0 ? 0 : value());
    }
    return system;
}

// A tangle of branches with few diagonals, in which one exchange of the preorder makes and breaks other unit pairs.
inline System randomBranches(unsigned seed) {
    std::mt19937 random(seed);
    const int size = 2 + seed % 14;
    const auto equation = [&] { return 1 + static_cast<int>(random() % size); };
    System system;
    for (int count = 0; count < 2 * size; ++count) {
        // An entry, and often its mirror across the diagonal.
        const int one = equation();
        const int other = equation();
        system.add(one, other, 1);
        if (random() % 3 > 0) system.add(other, one, -1);
    }
    return system;
}

}  // namespace zarel::test
