// A hash table from cells to integers, with open addressing. Nothing is ever removed.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "sparse/order.h"

namespace zarel::sparse {

class CellTable {
public:
    // The cell's value, or none.
    int find(Cell cell) const { return slots_[slotOf(cell)].value; }

    void set(Cell cell, int value) {
        Slot& slot = slots_[slotOf(cell)];
        if (slot.value == none) ++used_;
        slot = {cell, value};
        if (3 * used_ > 2 * slots_.size()) grow();
    }

private:
    struct Slot {
        Cell cell;
        int value = none;
    };

    // The slot that holds the cell, or the free one where it belongs.
    std::size_t slotOf(Cell cell) const {
        constexpr std::uint64_t goldenRatio = 0x9e3779b97f4a7c15;  // of 2^64
        std::uint64_t hash = (std::uint64_t(cell.row) << 32 | std::uint32_t(cell.column)) * goldenRatio;
        hash = (hash ^ hash >> 32) * goldenRatio;
        std::size_t at = hash >> (64 - bits_);
        while (slots_[at].value != none && slots_[at].cell != cell) at = (at + 1) & (slots_.size() - 1);
        return at;
    }

    void grow() {
        ++bits_;
        for (const Slot& slot : std::exchange(slots_, std::vector<Slot>(2 * slots_.size()))) {
            if (slot.value != none) slots_[slotOf(slot.cell)] = slot;
        }
    }

    int bits_ = 4;
    std::vector<Slot> slots_ = std::vector<Slot>(1 << bits_);
    std::size_t used_ = 0;
};

}  // namespace zarel::sparse
