#include "sparse/layout.h"

#include <algorithm>
#include <functional>

namespace zarel::sparse {

namespace {

// By row: the columns of its elements and fill-ins.
Buckets<int> patternByRows(const Storage& storage) {
    const PivotOrder& order = storage.order;
    return fillBuckets<int>(storage.size(), [&](const auto& put) {
        for (const std::span<const Cell> cells : {storage.cells.all(), std::span(storage.fillIns)}) {
            for (const Cell cell : cells) put(order.rows.positionOf[cell.row], order.columns.positionOf[cell.column]);
        }
    });
}

// One side of the diagonal, by column. Going through the rows in order leaves each column sorted.
Buckets<int> triangle(const Buckets<int>& rows, int size, const auto& includes) {
    return fillBuckets<int>(size, [&](const auto& put) {
        for (int row = 0; row < size; ++row) {
            for (const int column : rows[row]) {
                if (includes(row, column)) put(column, row);
            }
        }
    });
}

std::vector<int> findPanels(const Buckets<int>& lower, int size) {
    std::vector<int> width(size, 1);
    for (int column = size - 2; column >= 0; --column) {
        const std::span<const int> rows = lower[column];
        const std::span<const int> next = lower[column + 1];
        if (rows.empty() || rows.front() != column + 1) continue;
        if (std::equal(rows.begin() + 1, rows.end(), next.begin(), next.end())) width[column] += width[column + 1];
    }
    return width;
}

std::vector<int> equationsInOrder(const Storage& storage, const Permutation& permutation) {
    std::vector<int> equations = permutation.at;
    for (int& entry : equations) entry = storage.equationOf[entry];
    return equations;
}

}  // namespace

Layout layOut(const Storage& storage) {
    const int size = storage.size();
    const PivotOrder& order = storage.order;
    const Buckets<int> rows = patternByRows(storage);

    Layout layout;
    layout.sources = fillBuckets<int>(size, [&](const auto& put) {
        for (const Cell cell : storage.cells.all()) {
            put(order.columns.positionOf[cell.column], order.rows.positionOf[cell.row]);
        }
    });
    // Each element takes the place that its row took.
    layout.elements.resize(layout.sources.items.size());
    std::vector<int> next = layout.sources.start;
    forEachElement(storage, [&](Cell cell, const SparseElement& element) {
        layout.elements[next[order.columns.positionOf[cell.column]]++] = &element;
    });
    layout.lower = triangle(rows, size, std::greater{});
    layout.upper = triangle(rows, size, std::less{});
    layout.panelWidth = findPanels(layout.lower, size);
    layout.rowEquation = equationsInOrder(storage, order.rows);
    layout.columnEquation = equationsInOrder(storage, order.columns);
    return layout;
}

// Column j takes, for each entry k of U, a multiplication and then a multiplication and a subtraction for each entry of
// L's column k; and a division for its pivot.
double operationsOf(const Layout& layout) {
    double operations = layout.size();
    for (const int row : layout.upper.items) operations += 1 + 2.0 * layout.lower[row].size();
    return operations;
}

}  // namespace zarel::sparse
