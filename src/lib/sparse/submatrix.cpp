#include "sparse/submatrix.h"

#include <algorithm>
#include <utility>

#include "sparse/scalar.h"

namespace zarel::sparse {

namespace {

// Most rows of a circuit never grow beyond this, and so are allocated once.
constexpr std::size_t usualLength = 4;

// Entering or finding one entry in the hash table takes about as long as walking past this many.
constexpr int hashCost = 32;

}  // namespace

template <class Scalar>
Submatrix<Scalar>::Submatrix(PivotOrder& order, std::vector<Cell>& fillIns, int step, std::span<const int> lengths)
    : order_(order),
      fillIns_(fillIns),
      step_(step),
      columns_(order.size()),
      rows_(order.size()),
      rowCounts_(order.size(), -1),
      marks_(order.size()) {
    for (int position = step; position < order.size(); ++position) {
        const Cell cell = order.diagonal(position);
        columns_[cell.column].entries.reserve(lengths[cell.column]);
        rows_[cell.row].reserve(usualLength);
    }
}

template <class Scalar>
void Submatrix<Scalar>::add(Cell cell, Scalar value) {
    Column& column = columns_[cell.column];
    column.entries.push_back({cell.row, value});
    if (column.hashed) hash(cell.column, static_cast<int>(column.entries.size()) - 1);
    rows_[cell.row].push_back(cell.column);
    ++rowCounts_[cell.row];
}

template <class Scalar>
std::span<const int> Submatrix<Scalar>::columnsOf(int row) {
    std::erase_if(rows_[row], [&](int column) { return order_.columns.positionOf[column] < step_; });
    return rows_[row];
}

template <class Scalar>
std::optional<double> Submatrix<Scalar>::magnitudeAt(Cell cell) {
    Column& column = columns_[cell.column];
    if (column.diagonalSlot >= std::ssize(column.entries) || column.entries[column.diagonalSlot].row != cell.row) {
        const int slot = findSlot(cell, worthHashing(cell.column, 1));
        if (slot == none) return std::nullopt;
        column.diagonalSlot = slot;
    }
    return magnitude(column.entries[column.diagonalSlot].value);
}

template <class Scalar>
double Submatrix<Scalar>::smat_max_in_column(int column, int exceptRow) const {
    double largest = 0;
    for (const Entry& entry : entriesOf(column)) {
        if (entry.row != exceptRow) largest = std::max(largest, magnitude(entry.value));
    }
    return largest;
}

// A refused pivot may be offered again at every step, and is usually refused for the same entry.
template <class Scalar>
bool Submatrix<Scalar>::dominatesColumn(Cell cell, double size, double factor) {
    Column& column = columns_[cell.column];
    const auto blocks = [&](const Entry& entry) {
        return entry.row != cell.row && size <= factor * magnitude(entry.value);
    };
    if (column.blockingSlot < std::ssize(column.entries) && blocks(column.entries[column.blockingSlot])) return false;
    const auto blocking = std::find_if(column.entries.begin(), column.entries.end(), blocks);
    column.blockingSlot = static_cast<int>(blocking - column.entries.begin());
    return blocking == column.entries.end();
}

// A supply rail has an entry in nearly every row and is changed by nearly every step, so walking it each time would be
// quadratic. A column is hashed when that is the cheaper way to the entries wanted, and once the walks that it would
// have saved have paid for the table.
template <class Scalar>
bool Submatrix<Scalar>::worthHashing(int index, std::size_t lookups) {
    Column& column = columns_[index];
    return column.entries.size() > hashCost * lookups && (column.hashed || ++column.wastefulWalks > hashCost);
}

template <class Scalar>
int Submatrix<Scalar>::findSlot(Cell cell, bool byHash) {
    Column& column = columns_[cell.column];
    const std::vector<Entry>& entries = column.entries;
    if (!byHash) {
        const auto found =
            std::find_if(entries.begin(), entries.end(), [&](const Entry& entry) { return entry.row == cell.row; });
        return found == entries.end() ? none : static_cast<int>(found - entries.begin());
    }
    if (!std::exchange(column.hashed, true)) {
        for (int slot = 0; slot < std::ssize(entries); ++slot) hash(cell.column, slot);
    }
    const int number = hashedCells_.find(cell);
    return number == none ? none : hashedSlots_[number];
}

template <class Scalar>
void Submatrix<Scalar>::hash(int column, int slot) {
    const int number = hashedCells_.add({entriesOf(column)[slot].row, column});
    hashedSlots_.resize(hashedCells_.size());
    hashedSlots_[number] = slot;
}

// The last entry takes the free slot. The removed row is never looked up again, so the hash table may keep it.
template <class Scalar>
Scalar Submatrix<Scalar>::remove(int index, int slot) {
    Column& column = columns_[index];
    const Scalar value = column.entries[slot].value;
    column.entries[slot] = column.entries.back();
    if (column.hashed) hash(index, slot);
    column.entries.pop_back();
    if (column.diagonalSlot == std::ssize(column.entries)) column.diagonalSlot = slot;
    return value;
}

template <class Scalar>
void Submatrix<Scalar>::smat_eliminate(Cell pivot) {
    smat_move_pivot(pivot);

    // Take the pivot's column and row out.
    const Scalar inverse = reciprocal(remove(pivot.column, findSlot(pivot, false)));
    pivotColumn_ = std::move(columns_[pivot.column].entries);
    pivotRow_ = std::move(rows_[pivot.row]);
    std::erase_if(pivotRow_, [&](int column) { return order_.columns.positionOf[column] <= step_; });
    for (const Entry& entry : pivotColumn_) {
        marks_[entry.row] = {.multiplier = entry.value, .step = step_};
        --rowCounts_[entry.row];
    }

    // From each column of that row, subtract its multiple of the pivot's column.
    for (const int column : pivotRow_) {
        const bool byHash = worthHashing(column, pivotColumn_.size() + 1);
        const Scalar upper = times(remove(column, findSlot({pivot.row, column}, byHash)), inverse);
        byHash ? updateByHashing(column, upper) : updateByWalking(column, upper);
    }

    ++step_;
}

template <class Scalar>
void Submatrix<Scalar>::smat_move_pivot(Cell pivot) {
    order_.rows.exchange(step_, order_.rows.positionOf[pivot.row]);
    order_.columns.exchange(step_, order_.columns.positionOf[pivot.column]);
}

template <class Scalar>
void Submatrix<Scalar>::updateByWalking(int column, Scalar upper) {
    const int step = step_;
    std::size_t updated = 0;
    for (Entry& entry : columns_[column].entries) {
        const RowMark& mark = marks_[entry.row];
        if (mark.step != step) continue;
        entry.value -= times(upper, mark.multiplier);
        ++updated;
    }
    if (updated == pivotColumn_.size()) return;

    for (const Entry& entry : entriesOf(column)) marks_[entry.row].metIn = column;
    for (const Entry& lower : pivotColumn_) {
        if (marks_[lower.row].metIn != column) smat_add_fillin({lower.row, column}, -times(upper, lower.value));
    }
}

template <class Scalar>
void Submatrix<Scalar>::updateByHashing(int column, Scalar upper) {
    for (const Entry& lower : pivotColumn_) {
        const Cell cell{lower.row, column};
        const Scalar change = times(upper, lower.value);
        if (const int slot = findSlot(cell, true); slot != none) {
            columns_[column].entries[slot].value -= change;
        } else {
            smat_add_fillin(cell, -change);
        }
    }
}

template <class Scalar>
void Submatrix<Scalar>::smat_add_fillin(Cell cell, Scalar value) {
    add(cell, value);
    fillIns_.push_back(cell);
}

template class Submatrix<double>;
template class Submatrix<Complex>;

}  // namespace zarel::sparse
