#include "sparse/whole_search.h"

#include <algorithm>
#include <bit>

#include "sparse/scalar.h"

namespace zarel::sparse {

namespace {

// A row or column with a higher count than this is long: too dear to be walked at every step that changes it.
constexpr int longCount = 16;

// The count of a long row is rounded down to a power of two, so that a rail seldom resets its many columns.
int boundOfCount(int count) {
    return count > longCount ? static_cast<int>(std::bit_floor(static_cast<unsigned>(count))) : count;
}

}  // namespace

template <class Scalar>
WholeSearch<Scalar>::WholeSearch(Submatrix<Scalar>& submatrix, Thresholds thresholds)
    : submatrix_(submatrix),
      order_(submatrix.order()),
      thresholds_(thresholds),
      bounds_(order_.size()),
      rowBounds_(order_.size(), none) {
    for (int position = submatrix.step(); position < order_.size(); ++position) {
        const int row = order_.rows.at[position];
        setRowBound(row, boundOfCount(submatrix.rowCount(row)));
        bounds_.set(position, 0);
    }
}

template <class Scalar>
std::optional<Cell> WholeSearch<Scalar>::smat_pivot_anywhere() {
    Contest contest;
    for (int position = bounds_.firstFrom(submatrix_.step(), contest.product()); position != none;
         position = bounds_.firstFrom(position + 1, contest.product())) {
        // Unless it meets a singleton row, no product in a column is below the column's own count.
        const int count = submatrix_.columnCount(order_.columns.at[position]);
        if (singletonRows_ == 0 && count > std::max(contest.product(), longCount)) continue;
        if (visit(position, contest)) break;
    }
    return contest.best() ? contest.best() : largestEntry();
}

// Renews a column's bound and offers its acceptable entries. True when the contest is over.
template <class Scalar>
bool WholeSearch<Scalar>::visit(int position, Contest& contest) {
    const int column = order_.columns.at[position];
    const int count = submatrix_.columnCount(column);
    const double largest = submatrix_.smat_max_in_column(column);

    MinTree::Key bound = MinTree::infinite;
    candidates_.clear();
    for (const auto& [row, value] : submatrix_.entriesOf(column)) {
        const double size = magnitude(value);
        if (!(size > thresholds_.relative * largest && size > thresholds_.absolute)) continue;
        bound = std::min<MinTree::Key>(bound, markowitzProduct(rowBounds_[row], count));
        const int product = markowitzProduct(submatrix_.rowCount(row), count);
        if (product <= contest.product()) candidates_.push_back({order_.rows.positionOf[row], product, largest / size});
    }
    bounds_.set(position, bound);

    std::sort(candidates_.begin(), candidates_.end(),
              [](const Candidate& a, const Candidate& b) { return a.rowPosition < b.rowPosition; });
    for (const auto& [rowPosition, product, ratio] : candidates_) {
        if (product > contest.product()) continue;
        if (contest.offer({order_.rows.at[rowPosition], column}, product, ratio)) return true;
    }
    return false;
}

// Among equals, the first by column position and then by row position.
template <class Scalar>
std::optional<Cell> WholeSearch<Scalar>::largestEntry() const {
    std::optional<Cell> best;
    double largest = 0;
    for (int position = submatrix_.step(); position < order_.size(); ++position) {
        const int column = order_.columns.at[position];
        for (const auto& [row, value] : submatrix_.entriesOf(column)) {
            const double size = magnitude(value);
            const bool higherUp =
                best && best->column == column && order_.rows.positionOf[row] < order_.rows.positionOf[best->row];
            if (size > largest || (size == largest && higherUp)) {
                best = Cell{row, column};
                largest = size;
            }
        }
    }
    return best;
}

template <class Scalar>
void WholeSearch<Scalar>::update(Cell pivot, int vacated) {
    bounds_.set(vacated, 0);
    bounds_.set(submatrix_.step() - 1, MinTree::infinite);
    setRowBound(pivot.row, none);

    for (const int column : submatrix_.changedColumns()) forgetBound(column);
    for (const auto& entry : submatrix_.changedRows()) {
        const int bound = boundOfCount(submatrix_.rowCount(entry.row));
        if (bound < rowBounds_[entry.row]) {
            for (const int column : submatrix_.columnsOf(entry.row)) forgetBound(column);
        }
        setRowBound(entry.row, bound);
    }
}

template <class Scalar>
void WholeSearch<Scalar>::forgetBound(int column) {
    bounds_.set(order_.columns.positionOf[column], 0);
}

template <class Scalar>
void WholeSearch<Scalar>::setRowBound(int row, int bound) {
    singletonRows_ += (bound == 0) - (rowBounds_[row] == 0);
    rowBounds_[row] = bound;
}

template class WholeSearch<double>;
template class WholeSearch<Complex>;

}  // namespace zarel::sparse
