/*
 * Factors a matrix along its stored layout, or searches for pivots and lays out a new one. Both
 * entry points first run beginFactoring, which settles new elements and drops a layout that no
 * longer fits. A reorder whose refactor stops early hands the remaining columns to the search; the
 * order found is laid out and the values are then computed along it. Every path ends in the phase
 * Factored or FoundSingular, and only a clear allows the next factoring.
 */
#include "sparse/factoring.h"

#include <span>
#include <utility>
#include <vector>

#include "sparse/panic.h"
#include "sparse/pivoting.h"
#include "sparse/scalar.h"

namespace zarel::sparse {

namespace {

// The factors are sized by the layout and run parallel to it, so the two must go together.
void dropLayout(SparseMatrix& matrix) {
    matrix.factors = std::monostate{};
    matrix.layout.reset();
}

// Checks the phase, and brings the layout up to date with the elements.
void beginFactoring(SparseMatrix& matrix) {
    smat_require(matrix.phase == SparseMatrix::Phase::Loading);
    Storage& storage = matrix.storage;
    // Saved before any search can change the order: MATaddGmin and a search afresh both go back to
    // it.
    if (!std::exchange(matrix.everFactored, true)) storage.firstOrder = storage.order;

    if (const Growth growth = settleNewElements(storage); growth != Growth::None) {
        // The devices have usually asked for all their elements by now.
        smat_compact(storage);
        if (matrix.layout) {
            dropLayout(matrix);
            // Growth within the pattern keeps the pivot order and needs only new arrays. After
            // other growth the layout stays absent, which forces a search from step 0.
            if (growth == Growth::WithinPattern) matrix.layout = layOut(storage);
        }
    }
    if (std::exchange(matrix.searchAfresh, false)) {
        dropLayout(matrix);
        storage.order = storage.firstOrder;
    }
}

// Needs a layout. Asking for the other kind of scalar discards the present values but not the
// order; new factors start with factoredColumns at 0.
template <class Scalar>
Factors<Scalar>& factorsOf(SparseMatrix& matrix) {
    if (auto* factors = std::get_if<Factors<Scalar>>(&matrix.factors)) return *factors;
    return matrix.factors.emplace<Factors<Scalar>>(*matrix.layout);
}

ErrorCode markFactored(SparseMatrix& matrix) {
    matrix.phase = SparseMatrix::Phase::Factored;
    return Ok;
}

// Translates the step through the present order into equation numbers. The phase then bars solves
// as well as another factoring until the matrix is cleared.
ErrorCode smat_mark_singular(SparseMatrix& matrix, int step) {
    const Storage& storage = matrix.storage;
    const Cell cell = storage.order.diagonal(step);
    matrix.singularAt = {.column = storage.equationOf[cell.column], .row = storage.equationOf[cell.row]};
    matrix.phase = SparseMatrix::Phase::FoundSingular;
    return Singular;
}

template <class Scalar>
ErrorCode factorInOrder(SparseMatrix& matrix) {
    Factors<Scalar>& factors = factorsOf<Scalar>(matrix);
    if (!refactor(*matrix.layout, factors)) return smat_mark_singular(matrix, factors.factoredColumns);
    return markFactored(matrix);
}

// By column index: at least the number of entries that the search starts with, from the step on.
std::vector<int> columnLengths(const SparseMatrix& matrix, int step) {
    const Storage& storage = matrix.storage;
    std::vector<int> lengths(storage.size());
    if (const auto& layout = matrix.layout) {
        for (int position = step; position < storage.size(); ++position) {
            // A column with 2 rows above the diagonal and 3 below counts 2 + 1 + 3 = 6.
            const std::size_t length = layout->upper[position].size() + 1 + layout->lower[position].size();
            lengths[storage.order.columns.at[position]] = static_cast<int>(length);
        }
    } else {
        for (const std::span<const Cell> cells : {storage.cells.all(), std::span(storage.fillIns)}) {
            for (const Cell cell : cells) ++lengths[cell.column];
        }
    }
    return lengths;
}

// What the search has to work on: what the accepted pivots leave when there is a layout, else the elements. Of the
// fill-ins, only those of the accepted pivots stay; the search adds its own.
template <class Scalar>
Submatrix<Scalar> unfactoredPart(SparseMatrix& matrix) {
    Storage& storage = matrix.storage;
    const PivotOrder& order = storage.order;
    const int step = matrix.layout ? factorsOf<Scalar>(matrix).factoredColumns : 0;
    // With step 4, a fill-in at position (5, 7) goes, while (2, 7) stays because its row belongs
    // to an accepted pivot.
    std::erase_if(storage.fillIns, [&](Cell cell) {
        return order.rows.positionOf[cell.row] >= step && order.columns.positionOf[cell.column] >= step;
    });

    Submatrix<Scalar> submatrix(storage.order, storage.fillIns, step, columnLengths(matrix, step));
    if (matrix.layout) {
        extractRemainder(*matrix.layout, factorsOf<Scalar>(matrix), submatrix, storage.fillIns);
    } else {
        forEachElement(storage,
                       [&](Cell cell, const SparseElement& element) { submatrix.add(cell, valueOf<Scalar>(element)); });
    }
    return submatrix;
}

// A search that fails leaves no layout, so that the next factoring searches from the start.
template <class Scalar>
ErrorCode searchAndFactor(SparseMatrix& matrix) {
    bool whole = false;
    {
        Submatrix<Scalar> submatrix = unfactoredPart<Scalar>(matrix);
        // Read before the search, which moves the step on. The layout can go only now, since
        // unfactoredPart reads it and the factors.
        whole = submatrix.step() == 0;
        dropLayout(matrix);
        if (!choosePivots(submatrix, matrix.thresholds)) return smat_mark_singular(matrix, submatrix.step());
    }
    matrix.layout = layOut(matrix.storage);
    matrix.orderIsPatched = !whole;
    // Only a whole search renews this figure, so patched orders are measured against the last
    // whole one.
    if (whole) matrix.wholeOrderOperations = operationsOf(*matrix.layout);
    return factorInOrder<Scalar>(matrix);
}

}  // namespace

template <class Scalar>
ErrorCode smat_reorder_factor(SparseMatrix& matrix, Thresholds thresholds) {
    beginFactoring(matrix);
    // A relative threshold of 0 is refused but an absolute one of 0 is taken; NaN fails both
    // tests.
    if (thresholds.relative > 0 && thresholds.relative <= 1) matrix.thresholds.relative = thresholds.relative;
    if (thresholds.absolute >= 0) matrix.thresholds.absolute = thresholds.absolute;

    if (matrix.layout && refactorWhileStable(*matrix.layout, factorsOf<Scalar>(matrix), matrix.thresholds.relative)) {
        return markFactored(matrix);
    }
    return searchAndFactor<Scalar>(matrix);
}

template <class Scalar>
ErrorCode smat_factor(SparseMatrix& matrix) {
    beginFactoring(matrix);
    if (matrix.layout) return factorInOrder<Scalar>(matrix);
    // The 0 is stored, so it also holds for later reorders that pass a negative absolute
    // threshold.
    matrix.thresholds.absolute = 0;
    return searchAndFactor<Scalar>(matrix);
}

// The templates are defined only here, so other sources can link to just these two kinds.
template ErrorCode smat_reorder_factor<double>(SparseMatrix&, Thresholds);
template ErrorCode smat_reorder_factor<Complex>(SparseMatrix&, Thresholds);
template ErrorCode smat_factor<double>(SparseMatrix&);
template ErrorCode smat_factor<Complex>(SparseMatrix&);

}  // namespace zarel::sparse
