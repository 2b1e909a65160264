// Lists by a small integer key, laid end to end in one array.
#pragma once

#include <numeric>
#include <span>
#include <vector>

namespace zarel::sparse {

template <class Item>
struct Buckets {
    std::vector<int> start;  // list k is items[start[k]] up to, not including, items[start[k + 1]]
    std::vector<Item> items;

    std::span<const Item> operator[](int key) const {
        return {items.data() + start[key], items.data() + start[key + 1]};
    }
};

// A counting sort. `produce(put)` calls `put(key, item)` for every item, and is run twice: to count and to store.
// Each list keeps the order in which its items came.
template <class Item>
Buckets<Item> fillBuckets(int keyCount, const auto& produce) {
    Buckets<Item> buckets;
    buckets.start.resize(keyCount + 1);
    produce([&](int key, const Item&) { ++buckets.start[key + 1]; });
    std::partial_sum(buckets.start.begin(), buckets.start.end(), buckets.start.begin());

    buckets.items.resize(buckets.start.back());
    std::vector<int> next = buckets.start;
    produce([&](int key, const Item& item) { buckets.items[next[key]++] = item; });
    return buckets;
}

}  // namespace zarel::sparse
