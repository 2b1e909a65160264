// Factoring in a known order, one column at a time (left-looking).
//
// Column j is spread out in a dense vector w. For each row k above its diagonal, ascending, U(k, j) = w(k) / L(k, k),
// and that multiple of L's column k is subtracted from w. What remains, from the diagonal down, is L's column j.
//
// The columns of a panel reach the same rows, so several are applied in one sweep, which fetches each row number and
// each w(i) once for all of them. The subtractions keep their order: the result is that of the plain loop, bit for bit.
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "sparse/factors.h"
#include "sparse/scalar.h"

namespace zarel::sparse {

namespace {

// Applies the first `width` columns of the panel that starts at `first` to w, and stores their entries of U.
template <int width, class Scalar>
void applyPanel(const Layout& layout, Factors<Scalar>& factors, int first, Scalar* upper) {
    Scalar* const work = factors.work.data();

    // The triangle within the panel gives the multipliers.
    std::array<Scalar, width> multiplier;
    std::array<const Scalar*, width> below;
    for (int k = 0; k < width; ++k) {
        const int column = first + k;
        const Scalar* lower = factors.lower.data() + layout.lower.start[column];
        upper[k] = multiplier[k] = times(std::exchange(work[column], Scalar{}), factors.inversePivots[column]);
        for (int row = column + 1; row < first + width; ++row) work[row] -= times(multiplier[k], *lower++);
        below[k] = lower;
    }

    // The rows below it are those of its last column.
    const std::span<const int> rows = layout.lower[first + width - 1];
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Scalar value = work[rows[i]];
#pragma GCC unroll 8
        for (int k = 0; k < width; ++k) value -= times(multiplier[k], below[k][i]);
        work[rows[i]] = value;
    }
}

// Loads a column into w, which must be all zeros, and applies the pivots of its rows above the diagonal up to, not
// including, the entry `end` of U.
template <class Scalar>
void reduceColumn(const Layout& layout, Factors<Scalar>& factors, int column, int end) {
    for (int at = layout.sources.start[column]; at < layout.sources.start[column + 1]; ++at) {
        factors.work[layout.sources.items[at]] = factors.loaded[at] = valueOf<Scalar>(*layout.elements[at]);
    }

    // With a row of a panel, the column holds all the panel's later rows too: they are fill-ins of the first.
    // NOLINTNEXTLINE(clang-diagnostic-for-loop-analysis): apply steps at
    for (int at = layout.upper.start[column]; at < end;) {
        const int row = layout.upper.items[at];
        const int available = std::min(layout.panelWidth[row], end - at);
        const auto apply = [&]<int width> {
            applyPanel<width>(layout, factors, row, &factors.upper[at]);
            at += width;
        };
        if (available < 2) {
            apply.template operator()<1>();
        } else if (available < 4) {
            apply.template operator()<2>();
        } else if (available < 8) {
            apply.template operator()<4>();
        } else {
            apply.template operator()<8>();
        }
    }
}

// Factors the columns from `first` on, as long as `accepts(pivot, entries below it)`.
template <class Scalar>
bool factorColumns(const Layout& layout, Factors<Scalar>& factors, int first, const auto& accepts) {
    std::fill(factors.work.begin(), factors.work.end(), Scalar{});
    int column = first;
    for (; column < layout.size(); ++column) {
        reduceColumn(layout, factors, column, layout.upper.start[column + 1]);

        const Scalar pivot = std::exchange(factors.work[column], Scalar{});
        const std::span<const int> rows = layout.lower[column];
        const std::span<Scalar> lower(factors.lower.data() + layout.lower.start[column], rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) lower[i] = std::exchange(factors.work[rows[i]], Scalar{});

        if (!accepts(pivot, lower)) break;
        factors.inversePivots[column] = reciprocal(pivot);
    }
    factors.factoredColumns = column;
    return column == layout.size();
}

// A column's factors depend on no later column, so they stand up to the first one that is loaded differently. For a
// linear circuit at a constant time step that is none at all.
template <class Scalar>
int countUnchangedColumns(const Layout& layout, const Factors<Scalar>& factors) {
    const std::vector<int>& start = layout.sources.start;
    for (int at = 0; at < start[factors.factoredColumns]; ++at) {
        const Scalar value = valueOf<Scalar>(*layout.elements[at]);
        // Bit for bit: the same bits give the same factors, where equal values (0 and -0) need not.
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison,cert-exp42-c,cert-flp37-c)
        if (std::memcmp(&value, &factors.loaded[at], sizeof value) != 0) {
            return static_cast<int>(std::upper_bound(start.begin(), start.end(), at) - start.begin()) - 1;
        }
    }
    return factors.factoredColumns;
}

}  // namespace

template <class Scalar>
bool refactor(const Layout& layout, Factors<Scalar>& factors) {
    const int unchanged = countUnchangedColumns(layout, factors);
    if (unchanged == layout.size()) return true;
    return factorColumns(layout, factors, unchanged, [](Scalar pivot, std::span<Scalar>) { return pivot != Scalar{}; });
}

template <class Scalar>
bool refactorWhileStable(const Layout& layout, Factors<Scalar>& factors, double threshold) {
    return factorColumns(layout, factors, 0, [=](Scalar pivot, std::span<Scalar> below) {
        double largest = 0;
        for (const Scalar& entry : below) largest = std::max(largest, magnitude(entry));
        return magnitude(pivot) > threshold * largest;
    });
}

template <class Scalar>
void extractRemainder(const Layout& layout, Factors<Scalar>& factors, Submatrix<Scalar>& submatrix,
                      std::vector<Cell>& fillIns) {
    const int step = factors.factoredColumns;
    const PivotOrder& order = submatrix.order();

    // By row position: 2j + 1 where column j has an element, 2j where the accepted pivots make a fill-in of it. Cells
    // of the layout that neither marks are fill-ins that only the rejected pivots made.
    std::vector<int> reached(layout.size(), none);
    for (int column = step; column < layout.size(); ++column) {
        const std::span<const int> above = layout.upper[column];
        const int accepted = static_cast<int>(std::lower_bound(above.begin(), above.end(), step) - above.begin());
        reduceColumn(layout, factors, column, layout.upper.start[column] + accepted);

        for (const int row : layout.sources[column]) reached[row] = 2 * column + 1;
        for (const int pivot : above.first(accepted)) {
            for (const int row : layout.lower[pivot]) reached[row] = std::max(reached[row], 2 * column);
        }
        const auto extract = [&](int row) {
            const Scalar value = std::exchange(factors.work[row], Scalar{});
            if (reached[row] < 2 * column) return;
            const Cell cell{order.rows.at[row], order.columns.at[column]};
            submatrix.add(cell, value);
            if (reached[row] == 2 * column) fillIns.push_back(cell);
        };
        for (const int row : above.subspan(accepted)) extract(row);
        extract(column);
        for (const int row : layout.lower[column]) extract(row);
    }
}

template bool refactor(const Layout&, Factors<double>&);
template bool refactor(const Layout&, Factors<Complex>&);
template bool refactorWhileStable(const Layout&, Factors<double>&, double);
template bool refactorWhileStable(const Layout&, Factors<Complex>&, double);
template void extractRemainder(const Layout&, Factors<double>&, Submatrix<double>&, std::vector<Cell>&);
template void extractRemainder(const Layout&, Factors<Complex>&, Submatrix<Complex>&, std::vector<Cell>&);

}  // namespace zarel::sparse
