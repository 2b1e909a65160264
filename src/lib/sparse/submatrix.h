// The part of a matrix that is still to be eliminated while pivots are being chosen, and one step of that elimination.
//
// It is a working copy. Only the order and the fill-ins outlive it; the factors are then computed by the refactor,
// which repeats the same operations in the same order and so meets the same pivots, bit for bit.
//
// Values lie with their columns, unsorted, so that an update walks one array. A row only lists its columns.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "sparse/cell_set.h"
#include "sparse/order.h"

namespace zarel::sparse {

// The Markowitz product of a row count and a column count: the most fill-ins that a pivot there can cause.
inline constexpr int largestProduct = std::numeric_limits<int>::max();

inline int markowitzProduct(int rowCount, int columnCount) {
    const std::int64_t product = std::int64_t{rowCount} * columnCount;
    return product < largestProduct ? static_cast<int>(product) : largestProduct;
}

template <class Scalar>
class Submatrix {
public:
    struct Entry {
        int row;
        Scalar value;
    };

    // Starts empty, and stands for the positions from `step` on. New fill-ins are appended to `fillIns`. Each column
    // has room from the start for as many entries as `lengths` gives it by index.
    Submatrix(PivotOrder& order, std::vector<Cell>& fillIns, int step, std::span<const int> lengths);

    // Each cell is added once.
    void add(Cell cell, Scalar value);

    const PivotOrder& order() const { return order_; }
    int step() const { return step_; }

    // A Markowitz count is the number of entries less one, whatever their values.
    int rowCount(int row) const { return rowCounts_[row]; }
    int columnCount(int column) const { return static_cast<int>(entriesOf(column).size()) - 1; }
    int productAt(int position) const {
        const Cell cell = order_.diagonal(position);
        return markowitzProduct(rowCount(cell.row), columnCount(cell.column));
    }

    std::span<const Entry> entriesOf(int column) const { return columns_[column].entries; }
    std::span<const int> columnsOf(int row);

    // The magnitude of a cell's entry, when it has one.
    std::optional<double> magnitudeAt(Cell cell);

    // The largest magnitude in a column, leaving out one row if wished.
    double smat_max_in_column(int column, int exceptRow = none) const;

    // Whether `size` exceeds `factor` times the magnitude of each entry of the cell's column but its own.
    bool dominatesColumn(Cell cell, double size, double factor);

    // Brings the pivot to the step's position, eliminates with it and goes on to the next step.
    void smat_eliminate(Cell pivot);

    // The other entries of the last pivot's column, and the other columns of its row: all that the step has changed.
    std::span<const Entry> changedRows() const { return pivotColumn_; }
    std::span<const int> changedColumns() const { return pivotRow_; }

private:
    struct Column {
        std::vector<Entry> entries;
        int diagonalSlot = 0;  // a guess: where the entry that magnitudeAt last found lies
        int blockingSlot = 0;  // a guess: where the entry that last failed dominatesColumn lies
        std::uint8_t wastefulWalks = 0;
        bool hashed = false;  // its entries are in hashedCells_
    };

    // By row: what the present step knows of it.
    struct RowMark {
        Scalar multiplier{};  // its entry in the pivot's column
        int step = none;      // the last step at which it had one
        int metIn = none;     // the last column in which this step has met it
    };

    bool worthHashing(int column, std::size_t lookups);
    int findSlot(Cell cell, bool byHash);
    void hash(int column, int slot);
    Scalar remove(int column, int slot);

    void smat_move_pivot(Cell pivot);
    void updateByWalking(int column, Scalar upper);
    void updateByHashing(int column, Scalar upper);
    void smat_add_fillin(Cell cell, Scalar value);

    PivotOrder& order_;
    std::vector<Cell>& fillIns_;
    int step_;

    std::vector<Column> columns_;
    std::vector<std::vector<int>> rows_;  // may still list eliminated columns
    std::vector<int> rowCounts_;

    // For long columns: where each entry lies.
    CellSet hashedCells_;
    std::vector<int> hashedSlots_;

    std::vector<Entry> pivotColumn_;
    std::vector<int> pivotRow_;
    std::vector<RowMark> marks_;
};

}  // namespace zarel::sparse
