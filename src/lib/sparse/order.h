// How the package numbers rows and columns.
//
// An equation gets an *index*, from 0 in order of first appearance, which names its row and its column for good.
// Its *positions* are the steps of the elimination at which that row and that column hold the pivot. They start equal
// to the index, and the preorder and the pivot search exchange them. No element is touched by an exchange.
#pragma once

#include <utility>
#include <vector>

namespace zarel::sparse {

// Stands for an index, a position or a slot that does not exist.
inline constexpr int none = -1;

// A place in the matrix, by index.
struct Cell {
    int row = none;
    int column = none;

    bool operator==(const Cell&) const = default;
};

struct Permutation {
    std::vector<int> at;          // the index at each position
    std::vector<int> positionOf;  // its inverse
    bool odd = false;             // made by an odd number of exchanges

    void append() {
        const int next = static_cast<int>(at.size());
        at.push_back(next);
        positionOf.push_back(next);
    }

    void exchange(int first, int second) {
        if (first == second) return;
        std::swap(at[first], at[second]);
        positionOf[at[first]] = first;
        positionOf[at[second]] = second;
        odd = !odd;
    }
};

struct PivotOrder {
    Permutation rows;
    Permutation columns;

    int size() const { return static_cast<int>(rows.at.size()); }
    Cell diagonal(int position) const { return {rows.at[position], columns.at[position]}; }
};

}  // namespace zarel::sparse
