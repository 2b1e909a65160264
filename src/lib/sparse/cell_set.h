// A set of cells, numbered from 0 in the order in which they were added. Nothing is ever removed.
//
// It is a hash table with open addressing. A slot holds only a number, which keeps the table of a large circuit within
// the processor's caches. The table can be given up while no cell is looked up; the next look-up builds it again.
// Unlike HashSlots it keeps no hash in a slot, since comparing two cells costs no more than comparing two hashes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sparse/order.h"
#include "util/hash_slots.h"

namespace zarel::sparse {

class CellSet {
public:
    int size() const { return static_cast<int>(cells_.size()); }
    std::span<const Cell> all() const { return cells_; }

    // The cell's number, or none.
    int find(Cell cell) {
        if (slots_.empty()) hashAll();
        return slots_[slotOf(cell)];
    }

    // The cell's number; a new cell gets the next one.
    int add(Cell cell) {
        if (slots_.empty()) hashAll();
        int& slot = slots_[slotOf(cell)];
        if (slot != none) return slot;
        slot = size();
        cells_.push_back(cell);
        if (2 * cells_.size() > slots_.size()) hashInto(bits_ + 1);
        return size() - 1;
    }

    // Frees the table and the cells' spare room, until the next look-up.
    void compact() {
        slots_ = std::vector<int>();
        cells_.shrink_to_fit();
    }

private:
    std::size_t homeOf(Cell cell) const {
        const std::uint64_t hash = (std::uint64_t(cell.row) << 32 | std::uint32_t(cell.column)) * goldenRatio64;
        return (hash ^ hash >> 32) * goldenRatio64 >> (64 - bits_);
    }

    std::size_t after(std::size_t slot) const { return (slot + 1) & (slots_.size() - 1); }

    // The slot that holds the cell, or the free one where it belongs.
    std::size_t slotOf(Cell cell) const {
        std::size_t slot = homeOf(cell);
        while (slots_[slot] != none && cells_[slots_[slot]] != cell) slot = after(slot);
        return slot;
    }

    // The smallest table that is at most half full.
    void hashAll() {
        int bits = minimumBits;
        while (std::size_t{2} * cells_.size() > std::size_t{1} << bits) ++bits;
        hashInto(bits);
    }

    void hashInto(int bits) {
        bits_ = bits;
        slots_.assign(std::size_t{1} << bits_, none);
        for (int number = 0; number < size(); ++number) {
            std::size_t slot = homeOf(cells_[number]);
            while (slots_[slot] != none) slot = after(slot);
            slots_[slot] = number;
        }
    }

    static constexpr int minimumBits = 4;
    int bits_ = minimumBits;
    std::vector<int> slots_ = std::vector<int>(1 << bits_, none);
    std::vector<Cell> cells_;
};

}  // namespace zarel::sparse
