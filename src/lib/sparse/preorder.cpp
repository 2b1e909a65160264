// The preorder makes passes over the columns that lack a diagonal. One with a single unit pair has no choice and is
// exchanged at once. Those with several wait, because other exchanges may decide for them; only when a whole pass has
// exchanged nothing does the first of them take its first pair. Each pass starts at the first column that had to wait
// in the one before.
//
// A chain of branches needs a pass for every link, so a pass must not look at every column: once it has found one that
// waits, it visits only those whose pairs an exchange may have changed.
#include "sparse/preorder.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "sparse/buckets.h"

namespace zarel::sparse {

namespace {

// Columns are named by position here. A row's position is still its index.
struct Preorder {
    Permutation& columns;
    Buckets<int> unitRows;          // by column index: the rows of its unit entries, ascending
    std::vector<bool> hasDiagonal;  // an exchange gives two columns one, and takes none away
    std::set<int> candidates;       // columns without a diagonal that may have a pair
    std::set<int> uncounted;        // the candidates that are not known to have several
};

struct UnitPairs {
    int count = 0;  // 2 stands for several
    int firstRow = none;
};

Buckets<int> findUnitEntries(const Storage& storage) {
    std::vector<Cell> units;
    forEachElement(storage, [&](Cell cell, const SparseElement& element) {
        if (std::abs(element.real) == 1) units.push_back(cell);
    });
    std::sort(units.begin(), units.end(), [](Cell a, Cell b) { return a.row < b.row; });
    return fillBuckets<int>(storage.size(), [&](const auto& put) {
        for (const Cell cell : units) put(cell.column, cell.row);
    });
}

std::span<const int> unitRowsAt(const Preorder& preorder, int column) {
    return preorder.unitRows[preorder.columns.at[column]];
}

void markUncounted(Preorder& preorder, int column) {
    if (preorder.hasDiagonal[column]) return;
    preorder.candidates.insert(column);
    preorder.uncounted.insert(column);
}

UnitPairs smat_count_unit_pairs(const Preorder& preorder, int column) {
    UnitPairs pairs;
    for (const int row : unitRowsAt(preorder, column)) {
        const std::span<const int> mirrored = unitRowsAt(preorder, row);
        if (!std::binary_search(mirrored.begin(), mirrored.end(), column)) continue;
        if (++pairs.count > 1) break;
        pairs.firstRow = row;
    }
    return pairs;
}

void smat_swap_unit_pair(Preorder& preorder, int column, int row) {
    preorder.columns.exchange(column, row);
    for (const int moved : {column, row}) {
        preorder.hasDiagonal[moved] = true;
        preorder.candidates.erase(moved);
        preorder.uncounted.erase(moved);
    }
    // A unit entry in row r of a moved column was, or has become, one half of a pair of column r.
    for (const int moved : {column, row}) {
        for (const int affected : unitRowsAt(preorder, moved)) markUncounted(preorder, affected);
    }
}

// Answers the column at which the next pass starts, or none when no column had to wait.
int makePass(Preorder& preorder, int start) {
    int waiting = none;
    int waitingRow = none;
    bool swapped = false;
    for (int column = start;; ++column) {
        const std::set<int>& toVisit = waiting == none ? preorder.candidates : preorder.uncounted;
        const auto next = toVisit.lower_bound(column);
        if (next == toVisit.end()) break;
        column = *next;
        preorder.uncounted.erase(column);

        const UnitPairs pairs = smat_count_unit_pairs(preorder, column);
        if (pairs.count == 0) {
            preorder.candidates.erase(column);
        } else if (pairs.count == 1) {
            smat_swap_unit_pair(preorder, column, pairs.firstRow);
            swapped = true;
        } else if (waiting == none) {
            waiting = column;
            waitingRow = pairs.firstRow;
        }
    }
    if (waiting != none && !swapped) smat_swap_unit_pair(preorder, waiting, waitingRow);
    return waiting;
}

}  // namespace

void smat_preorder(Storage& storage) {
    Preorder preorder{.columns = storage.order.columns, .hasDiagonal = std::vector<bool>(storage.size())};
    for (const Cell cell : storage.cells.all()) {
        if (preorder.columns.positionOf[cell.column] == cell.row) preorder.hasDiagonal[cell.row] = true;
    }
    for (int column = 0; column < storage.size(); ++column) markUncounted(preorder, column);
    if (preorder.candidates.empty()) return;

    preorder.unitRows = findUnitEntries(storage);
    for (int start = 0; start != none;) start = makePass(preorder, start);
}

}  // namespace zarel::sparse
