/*
 * Turns equation numbers into dense indexes and cells into numbered elements, creating either on
 * first use. A cell's number in the cell set is also its element's place in the deque, so the two
 * must grow together. settleNewElements then compares the elements created since its last call
 * with the fill-ins.
 */
#include "sparse/storage.h"

#include <algorithm>
#include <utility>

#include "sparse/panic.h"

namespace zarel::sparse {

namespace {

// The index of an equation; a new one gets the next index and the last position.
int smat_map_index(Storage& storage, int equation) {
    if (equation >= std::ssize(storage.indexOf)) storage.indexOf.resize(equation + std::size_t{1}, none);
    int& index = storage.indexOf[equation];
    if (index == none) {
        // Read before the appends below, because size() is the length of the order that they
        // extend.
        index = storage.size();
        storage.equationOf.push_back(equation);
        for (PivotOrder* order : {&storage.order, &storage.firstOrder}) {
            order->rows.append();
            order->columns.append();
        }
    }
    return index;
}

}  // namespace

int findIndex(const Storage& storage, int equation) {
    return equation >= 0 && equation < std::ssize(storage.indexOf) ? storage.indexOf[equation] : none;
}

SparseElement& smat_element(Storage& storage, int row, int column) {
    smat_require(row >= 0 && column >= 0);
    // Returning before the mapping means that a call for row 0 and column 5 gives equation 5 no
    // index.
    if (row == 0 || column == 0) return storage.scratch;
    // The braces number the row before the column.
    return smat_element(storage, Cell{smat_map_index(storage, row), smat_map_index(storage, column)});
}

SparseElement& smat_element(Storage& storage, Cell cell) {
    const int count = storage.cells.size();
    const int number = storage.cells.add(cell);
    // A number equal to the old count marks a new cell, whose element is appended under that same
    // number.
    return number == count ? storage.elements.emplace_back() : storage.elements[number];
}

SparseElement* findElement(Storage& storage, Cell cell) {
    const int number = storage.cells.find(cell);
    return number == none ? nullptr : &storage.elements[number];
}

void smat_clear(Storage& storage) {
    std::fill(storage.elements.begin(), storage.elements.end(), SparseElement{});
    storage.scratch = {};
}

void smat_compact(Storage& storage) {
    storage.cells.compact();
    for (std::vector<int>* numbers :
         {&storage.indexOf, &storage.equationOf, &storage.order.rows.at, &storage.order.rows.positionOf,
          &storage.order.columns.at, &storage.order.columns.positionOf, &storage.firstOrder.rows.at,
          &storage.firstOrder.rows.positionOf, &storage.firstOrder.columns.at,
          &storage.firstOrder.columns.positionOf}) {
        numbers->shrink_to_fit();
    }
}

Growth settleNewElements(Storage& storage) {
    const std::size_t created = storage.cells.size() - std::exchange(storage.settledElements, storage.cells.size());
    if (created == 0) return Growth::None;
    // Each fill-in struck off accounts for one new element: with 3 created and 2 struck, one lies
    // outside the pattern.
    const std::size_t replaced =
        std::erase_if(storage.fillIns, [&](Cell cell) { return storage.cells.find(cell) != none; });
    return replaced == created ? Growth::WithinPattern : Growth::BeyondPattern;
}

}  // namespace zarel::sparse
