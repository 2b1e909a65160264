/*
 * Factors a matrix held as dense rows of optional entries, where an empty entry means that nothing
 * is stored there, and chooses the pivots itself. load adds up the stamps and must run first,
 * since it sizes everything; preorder may then exchange columns to fill empty diagonals. reorder
 * keeps the present order while its pivots are large enough and searches for the others. Rows and
 * columns really move, so rowEquations and columnEquations tell which equation stands where, and
 * the counts of entries must follow each exchange and each elimination.
 */
#include "dense_reference.h"

#include <climits>

#include "sparse/scalar.h"

namespace zarel::test {

struct DenseReference::Ranking {
    std::optional<Place> best;
    int product = INT_MAX;
    double ratio = 0;
    int ties = 0;

    // Keeps the candidate with the smallest product and, among equals, the smallest ratio. Returns
    // true once the ties reach five times the product: with a product of 1, the sixth candidate
    // that has it ends the search. A smaller product starts the ties again at 0, while a better
    // ratio carries them on.
    bool isOverAfter(Place place, int newProduct, double newRatio) {
        if (newProduct > product) return false;
        if (newProduct < product) {
            *this = {place, newProduct, newRatio};
            return false;
        }
        if (newRatio < ratio) *this = {place, product, newRatio, ties};
        return ++ties >= 5 * product;
    }
};

void DenseReference::load(const System& system, double gmin) {
    // Finds the position of an equation or appends it. A new equation joins both lists at the same
    // index, and the matrix grows by a row and a column, so it stays square and positions found
    // earlier remain valid.
    const auto positionIn = [&](std::vector<int>& equations, int equation) {
        const int position = std::find(equations.begin(), equations.end(), equation) - equations.begin();
        if (position == size()) {
            rowEquations.push_back(equation);
            columnEquations.push_back(equation);
            a_.emplace_back();
            isElement_.emplace_back();
            for (auto& row : a_) row.resize(size());
            for (auto& row : isElement_) row.resize(size());
        }
        return position;
    };
    for (auto& row : a_) {
        for (auto& entry : row) {
            // Entries are set to 0, not emptied, so places filled by an earlier elimination stay
            // present, and a stamp that lands on one does not force a new order.
            if (entry) entry = 0;
        }
    }
    for (const Stamp& stamp : system.stamps) {
        const int row = positionIn(rowEquations, stamp.row);
        const int column = positionIn(columnEquations, stamp.column);
        needsReorder_ |= !a_[row][column];
        isElement_[row][column] = true;
        a_[row][column] = a_[row][column].value_or(0) + stamp.value;
    }
    // Gmin goes on the elements that the first order paired, whatever the present order pairs.
    for (int row = 0; row < size() && gmin != 0; ++row) {
        const auto partner = firstPartner_.find(rowEquations[row]);
        const int equation = partner == firstPartner_.end() ? rowEquations[row] : partner->second;
        const int column = positionIn(columnEquations, equation);
        if (isElement_[row][column]) *a_[row][column] += gmin;
    }
    rowCount_.resize(size());
    columnCount_.resize(size());
    singularAt = {};
}

std::vector<int> DenseReference::unitPairs(int column) const {
    const auto isUnit = [&](int i, int j) { return a_[i][j] && std::abs(a_[i][j]->real()) == 1; };
    std::vector<int> rows;
    for (int row = 0; row < size() && !a_[column][column]; ++row) {
        if (isUnit(row, column) && isUnit(column, row)) rows.push_back(row);
    }
    return rows;
}

// Columns with an empty diagonal and a single partner are exchanged first. One with several
// partners waits, since other exchanges may settle it; only when a whole pass changed nothing is
// its first partner taken. That partner still exists because nothing has moved since it was
// counted.
void DenseReference::preorder() {
    int start = 0;
    for (bool another = true; another;) {
        bool swapped = another = false;
        for (int column = start; column < size(); ++column) {
            const std::vector<int> rows = unitPairs(column);
            if (rows.size() == 1) {
                swapColumns(column, rows[0]);
                swapped = true;
            } else if (rows.size() > 1 && !another) {
                another = true;
                start = column;
            }
        }
        if (another && !swapped) swapColumns(start, unitPairs(start)[0]);
    }
}

// The search sees the elements and what the pivots before it fill in, nothing of the earlier orders.
void DenseReference::forgetUnmadeFillIns() {
    for (int i = step_; i < size(); ++i) {
        for (int j = step_; j < size(); ++j) {
            if (!isMade_[i][j]) a_[i][j].reset();
        }
    }
}

ErrorCode DenseReference::reorder(double absolute, double relative) {
    absolute_ = absolute;
    relative_ = relative;
    step_ = 0;
    if (firstPartner_.empty()) {
        for (int position = 0; position < size(); ++position) {
            firstPartner_[rowEquations[position]] = columnEquations[position];
        }
    }
    isMade_ = isElement_;
    // Pivots of the present order are kept while they exceed the relative threshold against the
    // rest of their column. The first that fails, or needsReorder_, hands the remaining steps to
    // the searches. The counts are not yet valid here, which is why count() follows.
    while (!needsReorder_ && step_ < size() && sizeAt(step_, step_) > relative * largestInColumn(step_, step_)) {
        eliminate();
    }
    forgetUnmadeFillIns();
    count();
    while (step_ < size()) {
        constexpr std::array searches{&DenseReference::singleton, &DenseReference::quickDiagonal,
                                      &DenseReference::fullDiagonal, &DenseReference::anywhere};
        std::optional<Place> pivot;
        for (std::size_t search = 0; search < searches.size() && !pivot; ++search) {
            pivot = (this->*searches[search])();
            pivotsBySearch[search] += pivot.has_value();
        }
        if (!pivot) {
            singularAt = {columnEquations[step_], rowEquations[step_]};
            needsReorder_ = true;
            return Singular;
        }
        movePivot(*pivot);
        eliminate();
    }
    needsReorder_ = false;
    return Ok;
}

double DenseReference::sizeAt(int row, int column) const {
    return sparse::magnitude(a_[row][column].value_or(0));
}

double DenseReference::largestInColumn(int column, int exceptRow) const {
    double largest = 0;
    for (int row = step_; row < size(); ++row) {
        if (row != exceptRow) largest = std::max(largest, sizeAt(row, column));
    }
    return largest;
}

bool DenseReference::acceptable(int row, int column) const {
    return sizeAt(row, column) > absolute_ && sizeAt(row, column) > relative_ * largestInColumn(column, row);
}

// At least one other entry must exist from step_ on; without one, at() throws at the end of the
// row.
int DenseReference::firstInRow(int row, int exceptColumn) const {
    int column = step_;
    while (column == exceptColumn || !a_[row].at(column)) ++column;
    return column;
}

int DenseReference::firstInColumn(int column, int exceptRow) const {
    int row = step_;
    while (row == exceptRow || !a_.at(row)[column]) ++row;
    return row;
}

std::vector<int> DenseReference::scanOrder() const {
    // The present step comes first and the others from the end downwards: with step_ 2 and size 6
    // the order is 2, 5, 4, 3. Ties between candidates are decided by it.
    std::vector<int> positions{step_};
    for (int i = size() - 1; i > step_; --i) positions.push_back(i);
    return positions;
}

auto DenseReference::singleton() -> std::optional<Place> {
    // The count is lowered in advance for the pivot about to be used and restored if none is
    // found. tries ends the scan once that many zero products have been examined.
    int tries = singletons_--;
    for (const int i : scanOrder()) {
        if (product(i) != 0 || tries-- <= 0) continue;
        if (a_[i][i]) {
            if (acceptable(i, i)) return Place{i, i};
            continue;
        }
        if (columnCount_[i] == 0 && acceptable(firstInColumn(i, -1), i)) return Place{firstInColumn(i, -1), i};
        if (rowCount_[i] == 0 && acceptable(i, firstInRow(i, -1))) return Place{i, firstInRow(i, -1)};
    }
    ++singletons_;
    return std::nullopt;
}

auto DenseReference::quickDiagonal() -> std::optional<Place> {
    int best = -1;
    for (const int i : scanOrder()) {
        if ((best >= 0 && product(i) >= product(best)) || sizeAt(i, i) <= absolute_) continue;
        // If the only other entries of the row and the column mirror each other and neither is
        // larger than the diagonal, it is taken at once. Otherwise only the candidate with the
        // smallest product is tested at the end, and its failure leaves the choice to the next
        // search.
        if (product(i) == 1) {
            const int j = firstInRow(i, i);
            if (j == firstInColumn(i, i) && sizeAt(i, i) >= std::max(sizeAt(i, j), sizeAt(j, i))) return Place{i, i};
        }
        best = i;
    }
    if (best >= 0 && acceptable(best, best)) return Place{best, best};
    return std::nullopt;
}

auto DenseReference::fullDiagonal() -> std::optional<Place> {
    Ranking ranking;
    for (const int i : scanOrder()) {
        if (acceptable(i, i) && ranking.isOverAfter({i, i}, product(i), largestInColumn(i, i) / sizeAt(i, i))) break;
    }
    return ranking.best;
}

auto DenseReference::anywhere() -> std::optional<Place> {
    Ranking ranking;
    std::optional<Place> largest;
    for (int j = step_; j < size(); ++j) {
        const double inColumn = largestInColumn(j, -1);
        for (int i = step_; i < size(); ++i) {
            const double own = sizeAt(i, j);
            if (own > (largest ? sizeAt(largest->row, largest->column) : 0)) largest = Place{i, j};
            if (own <= absolute_ || own <= relative_ * inColumn) continue;
            if (ranking.isOverAfter({i, j}, rowCount_[i] * columnCount_[j], inColumn / own)) return ranking.best;
        }
    }
    // If no entry passes the thresholds, the largest one left serves. Only when all remaining
    // entries are 0 is the result empty, which reorder reports as Singular.
    return ranking.best ? ranking.best : largest;
}

void DenseReference::count() {
    singletons_ = 0;
    for (int i = step_; i < size(); ++i) {
        // Starting at -1 leaves out one entry, so a row with a single entry counts 0.
        rowCount_[i] = columnCount_[i] = -1;
        for (int j = step_; j < size(); ++j) {
            rowCount_[i] += a_[i][j].has_value();
            columnCount_[i] += a_[j][i].has_value();
        }
        singletons_ += product(i) == 0;
    }
}

void DenseReference::swapColumns(int first, int second) {
    for (auto& row : a_) std::swap(row[first], row[second]);
    for (auto& row : isElement_) std::vector<bool>::swap(row[first], row[second]);
    for (auto& row : isMade_) std::vector<bool>::swap(row[first], row[second]);
    std::swap(columnCount_[first], columnCount_[second]);
    std::swap(columnEquations[first], columnEquations[second]);
}

void DenseReference::movePivot(Place pivot) {
    // The exchanges pair row counts with other column counts, so the zero products are taken out
    // before and added again after.
    for (const int i : scanOrder()) singletons_ -= product(i) == 0;
    std::swap(a_[step_], a_[pivot.row]);
    std::swap(isElement_[step_], isElement_[pivot.row]);
    std::swap(isMade_[step_], isMade_[pivot.row]);
    std::swap(rowCount_[step_], rowCount_[pivot.row]);
    std::swap(rowEquations[step_], rowEquations[pivot.row]);
    swapColumns(step_, pivot.column);
    for (const int i : scanOrder()) singletons_ += product(i) == 0;
}

void DenseReference::eliminate() {
    const int k = step_++;
    const Complex inverse = sparse::reciprocal(*a_[k][k]);
    for (int j = step_; j < size(); ++j) {
        for (int i = step_; i < size() && a_[k][j]; ++i) {
            if (!a_[i][k]) continue;
            if (!a_[i][j]) {
                // A count that rises from 0 to 1 ends a zero product only if its partner is not 0.
                // On the diagonal both counts rise in turn, and this test lets just the second one
                // lower singletons_.
                if (++rowCount_[i] == 1 && columnCount_[i] != 0) --singletons_;
                if (++columnCount_[j] == 1 && rowCount_[j] != 0) --singletons_;
            }
            a_[i][j] = a_[i][j].value_or(0) - *a_[k][j] * inverse * *a_[i][k];
            isMade_[i][j] = true;
        }
    }
    for (int i = step_; i < size(); ++i) singletons_ += a_[i][k] && --rowCount_[i] == 0;
    for (int j = step_; j < size(); ++j) singletons_ += a_[k][j] && --columnCount_[j] == 0 && rowCount_[j] != 0;
}

}  // namespace zarel::test
