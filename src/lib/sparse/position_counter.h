// A set of positions that can tell how many of them lie above a given one, in logarithmic time (a Fenwick tree).
#pragma once

#include <vector>

namespace zarel::sparse {

class PositionCounter {
public:
    explicit PositionCounter(int size) : size_(size), sums_(size + 1) {}

    // +1 enters a position, -1 takes it out.
    void change(int position, int by) {
        for (int node = size_ - position; node <= size_; node += lowestBit(node)) sums_[node] += by;
    }

    int countAbove(int position) const {
        int count = 0;
        for (int node = size_ - position - 1; node > 0; node -= lowestBit(node)) count += sums_[node];
        return count;
    }

private:
    static int lowestBit(int node) { return node & -node; }

    // The last position is number 1. Node n sums the lowestBit(n) positions that end with number n.
    int size_;
    std::vector<int> sums_;
};

}  // namespace zarel::sparse
