// What a matrix holds apart from its factors: its equations, its elements, its fill-ins and its pivot order.
//
// Elements keep the loaded values; factoring only reads them. A fill-in is a cell that the elimination in the present
// order needs. It has no element and is loaded with 0. A new search keeps only the fill-ins of its own order, so that
// neither the factors nor a later search carry those of an order given up.
#pragma once

#include <deque>
#include <vector>

#include "sparse/cell_set.h"
#include "sparse/matrix.h"
#include "sparse/order.h"

namespace zarel::sparse {

struct Storage {
    std::vector<int> indexOf{none};  // by equation; none for ground and for an equation not met
    std::vector<int> equationOf;     // by index

    std::deque<SparseElement> elements;  // a deque never moves what it holds
    CellSet cells;                       // where they lie, under the same numbers
    SparseElement scratch;               // takes what is added in row or column 0

    std::vector<Cell> fillIns;
    int settledElements = 0;  // an element from this one on may still be among the fill-ins too

    PivotOrder order;
    PivotOrder firstOrder;  // the order that the first search began with: that of the indexes, after the preorder

    int size() const { return order.size(); }
};

// The index of an equation, or none.
int findIndex(const Storage& storage, int equation);

// The element at the row and column of two equations, or in a cell. It is created when it is missing.
SparseElement& smat_element(Storage& storage, int row, int column);
SparseElement& smat_element(Storage& storage, Cell cell);

// The element in a cell, or null.
SparseElement* findElement(Storage& storage, Cell cell);

// Calls `visit(cell, element)` for every element, oldest first.
void forEachElement(auto& storage, const auto& visit) {
    auto element = storage.elements.begin();
    for (const Cell cell : storage.cells.all()) visit(cell, *element++);
}

void smat_clear(Storage& storage);

// Gives back the room that building the matrix has left spare, and the hash table of the cells until the next look-up.
void smat_compact(Storage& storage);

// What the elements that were created since the previous call mean for the factors.
enum class Growth {
    None,
    WithinPattern,  // each has taken the place of a fill-in
    BeyondPattern,
};

// Strikes off the fill-ins that have become elements.
Growth settleNewElements(Storage& storage);

}  // namespace zarel::sparse
