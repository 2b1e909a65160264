// A key for each position, with the searches that let a pivot search jump over positions that cannot win.
//
// A complete binary tree in one array: node 1 is the root, node n has the children 2n and 2n + 1 and holds the lesser
// of their keys, and the leaves are the positions. Every operation takes logarithmic time.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "sparse/order.h"

namespace zarel::sparse {

class MinTree {
public:
    using Key = std::uint32_t;
    static constexpr Key infinite = std::numeric_limits<Key>::max();

    // Every key starts infinite.
    explicit MinTree(int size) : leaves_(std::bit_ceil(size + 1u)), nodes_(2 * std::size_t{leaves_}, infinite) {}

    Key key(int position) const { return nodes_[leaves_ + position]; }
    Key least() const { return nodes_[1]; }

    void set(int position, Key key) {
        for (unsigned node = leaves_ + position; node > 0 && nodes_[node] != key; node /= 2) {
            nodes_[node] = key;
            key = std::min(key, nodes_[node ^ 1]);
        }
    }

    // The nearest position with a key of at most `limit`, or none: from `position` upward (which may be the size),
    // and from `position` downward (which may be -1).
    int firstFrom(int position, Key limit) const { return nearest<+1>(position, limit); }
    int lastUpTo(int position, Key limit) const { return position < 0 ? none : nearest<-1>(position, limit); }

private:
    template <int direction>
    int nearest(int position, Key limit) const {
        constexpr unsigned nearChild = direction > 0 ? 0 : 1;
        if (least() > limit) return none;

        // Move along, over ever larger subtrees, to one that holds such a key.
        unsigned node = leaves_ + position;
        while (nodes_[node] > limit) {
            while (node > 1 && node % 2 != nearChild) node /= 2;
            if (node == 1) return none;
            node += direction;
        }

        // Descend to its nearest one.
        while (node < leaves_) {
            node = 2 * node + nearChild;
            if (nodes_[node] > limit) node += direction;
        }
        return static_cast<int>(node - leaves_);
    }

    unsigned leaves_;
    std::vector<Key> nodes_;
};

}  // namespace zarel::sparse
