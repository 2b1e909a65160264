// Four searches run at each step, the cheapest first, until one gives a pivot:
//
//  1. singletons: an entry that is alone in its row or column causes no fill-in;
//  2. the quick diagonal search: the least product on the diagonal, tested only once it has won;
//  3. the full diagonal search: the least product among the acceptable diagonals;
//  4. the whole submatrix (whole_search.h).
//
// The first three scan the diagonal positions in one order: the step's own, which needs no exchange, and then from the
// last downward. A real scan at every step would be quadratic, so each search keeps a tree of keys and jumps to the
// positions that matter. An elimination changes the keys only of the positions that it exchanged and of those that lie
// in the pivot's row or column.
#include "sparse/pivoting.h"

#include <algorithm>

#include "sparse/min_tree.h"
#include "sparse/scalar.h"
#include "sparse/whole_search.h"

namespace zarel::sparse {

namespace {

template <class Scalar>
class PivotSearch {
public:
    PivotSearch(Submatrix<Scalar>& submatrix, Thresholds thresholds)
        : submatrix_(submatrix),
          order_(submatrix.order()),
          thresholds_(thresholds),
          singletons_(order_.size()),
          diagonals_(order_.size()) {
        for (int position = submatrix.step(); position < order_.size(); ++position) renewKeys(position);
    }

    std::optional<Cell> smat_pick_pivot() {
        if (const auto pivot = smat_pivot_singleton()) return pivot;
        if (const auto pivot = smat_pivot_diag_quick()) return pivot;
        if (const auto pivot = smat_pivot_diag_full()) return pivot;
        if (!whole_) whole_.emplace(submatrix_, thresholds_);
        return whole_->smat_pivot_anywhere();
    }

    void eliminate(Cell pivot) {
        const int step = submatrix_.step();
        const int vacatedRow = order_.rows.positionOf[pivot.row];
        const int vacatedColumn = order_.columns.positionOf[pivot.column];
        submatrix_.smat_eliminate(pivot);

        for (const auto& entry : submatrix_.changedRows()) renewKeys(order_.rows.positionOf[entry.row]);
        for (const int column : submatrix_.changedColumns()) renewKeys(order_.columns.positionOf[column]);
        if (vacatedRow != step) renewKeys(vacatedRow);
        if (vacatedColumn != step && vacatedColumn != vacatedRow) renewKeys(vacatedColumn);
        setKeys(step, MinTree::infinite, MinTree::infinite);
        if (whole_) whole_->update(pivot, vacatedColumn);
    }

private:
    void renewKeys(int position) {
        const int product = submatrix_.productAt(position);
        const bool usable = submatrix_.magnitudeAt(order_.diagonal(position)) > thresholds_.absolute;
        setKeys(position, product == 0 ? 0 : MinTree::infinite, usable ? product : MinTree::infinite);
    }

    void setKeys(int position, MinTree::Key singleton, MinTree::Key diagonal) {
        singletons_.set(position, singleton);
        diagonals_.set(position, diagonal);
        if (unrefused_) unrefused_->set(position, diagonal);
    }

    // The first position in scan order whose key is at most `limit`, and the next such after another; or none.
    int scanFirst(const MinTree& keys, MinTree::Key limit) const {
        const int step = submatrix_.step();
        return keys.key(step) <= limit ? step : scanNext(keys, limit, step);
    }

    int scanNext(const MinTree& keys, MinTree::Key limit, int previous) const {
        const int step = submatrix_.step();
        const int position = keys.lastUpTo((previous == step ? order_.size() : previous) - 1, limit);
        return position > step ? position : none;
    }

    bool acceptable(Cell cell) {
        const std::optional<double> size = submatrix_.magnitudeAt(cell);
        return size > thresholds_.absolute && submatrix_.dominatesColumn(cell, *size, thresholds_.relative);
    }

    std::optional<Cell> smat_pivot_singleton() {
        for (int position = scanFirst(singletons_, 0); position != none;
             position = scanNext(singletons_, 0, position)) {
            if (const auto pivot = acceptableSingletonAt(position)) return pivot;

            // A refusal stands until the entry's column changes. For a diagonal, that will renew this very key.
            if (submatrix_.magnitudeAt(order_.diagonal(position))) singletons_.set(position, MinTree::infinite);
        }
        return std::nullopt;
    }

    // Where the diagonal entry exists, it is the one that stands alone.
    std::optional<Cell> acceptableSingletonAt(int position) {
        const auto [row, column] = order_.diagonal(position);
        if (submatrix_.columnCount(column) == 0) {
            const Cell alone{submatrix_.entriesOf(column).front().row, column};
            if (acceptable(alone)) return alone;
        }
        if (submatrix_.rowCount(row) == 0) {
            const Cell alone{row, submatrix_.columnsOf(row).front()};
            if (acceptable(alone)) return alone;
        }
        return std::nullopt;
    }

    std::optional<Cell> smat_pivot_diag_quick() {
        const MinTree::Key least = diagonals_.least();
        if (least >= largestProduct) return std::nullopt;
        if (least <= 1) {
            const int first = scanFirst(diagonals_, 1);
            if (diagonals_.key(first) == 1 && dominatesItsPair(first)) return order_.diagonal(first);
        }
        const Cell best = order_.diagonal(scanFirst(diagonals_, least));
        return acceptable(best) ? std::optional(best) : std::nullopt;
    }

    // A diagonal with a product of 1 has one more entry in its row and one in its column. When those two lie
    // symmetrically and neither is larger, it is safe without the relative test, and it causes no fill-in off the
    // diagonal.
    bool dominatesItsPair(int position) {
        const Cell diagonal = order_.diagonal(position);
        const auto entries = submatrix_.entriesOf(diagonal.column);
        const auto columns = submatrix_.columnsOf(diagonal.row);
        const auto& inColumn = entries[entries[0].row == diagonal.row ? 1 : 0];
        const Cell inRow{diagonal.row, columns[columns[0] == diagonal.column ? 1 : 0]};
        if (order_.rows.positionOf[inColumn.row] != order_.columns.positionOf[inRow.column]) return false;
        return *submatrix_.magnitudeAt(diagonal) >= std::max(magnitude(inColumn.value), *submatrix_.magnitudeAt(inRow));
    }

    std::optional<Cell> smat_pivot_diag_full() {
        if (!unrefused_) unrefused_ = diagonals_;
        Contest contest;
        for (int position = scanFirst(*unrefused_, contest.product()); position != none;
             position = scanNext(*unrefused_, contest.product(), position)) {
            const Cell cell = order_.diagonal(position);
            if (!acceptable(cell)) {
                unrefused_->set(position, MinTree::infinite);
                continue;
            }
            const double ratio = submatrix_.smat_max_in_column(cell.column, cell.row) / *submatrix_.magnitudeAt(cell);
            if (contest.offer(cell, submatrix_.productAt(position), ratio)) break;
        }
        return contest.best();
    }

    Submatrix<Scalar>& submatrix_;
    const PivotOrder& order_;
    Thresholds thresholds_;

    MinTree singletons_;  // 0 where the product is 0, unless its diagonal has been refused as it stands
    MinTree diagonals_;   // the product, where the diagonal exceeds the absolute threshold

    // Made at first use, since many matrices never need them.
    std::optional<MinTree> unrefused_;  // diagonals_ without those that have failed the relative test as they stand
    std::optional<WholeSearch<Scalar>> whole_;
};

}  // namespace

template <class Scalar>
bool choosePivots(Submatrix<Scalar>& submatrix, Thresholds thresholds) {
    PivotSearch<Scalar> search(submatrix, thresholds);
    while (submatrix.step() < submatrix.order().size()) {
        const std::optional<Cell> pivot = search.smat_pick_pivot();
        if (!pivot) return false;
        search.eliminate(*pivot);
    }
    return true;
}

template bool choosePivots(Submatrix<double>&, Thresholds);
template bool choosePivots(Submatrix<Complex>&, Thresholds);

}  // namespace zarel::sparse
