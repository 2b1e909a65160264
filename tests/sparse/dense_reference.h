// The pivoting rules, written as plainly as can be on a dense matrix that really exchanges its rows and columns and
// really scans them. The package has to choose the same pivots with its trees, hints and hash tables.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "systems.h"

namespace zarel::test {

class DenseReference {
public:
    std::vector<int> rowEquations;  // by position
    std::vector<int> columnEquations;
    MatrixPosition singularAt;
    std::array<int, 4> pivotsBySearch{};  // singleton, quick, full, whole

    void load(const System& system, double gmin);
    void preorder();
    ErrorCode reorder(double absolute, double relative);

private:
    struct Place {
        int row;
        int column;
    };
    struct Ranking;

    int size() const { return static_cast<int>(a_.size()); }
    int product(int position) const { return rowCount_[position] * columnCount_[position]; }
    double sizeAt(int row, int column) const;
    double largestInColumn(int column, int exceptRow) const;
    bool acceptable(int row, int column) const;
    int firstInRow(int row, int exceptColumn) const;
    int firstInColumn(int column, int exceptRow) const;
    std::vector<int> scanOrder() const;
    std::vector<int> unitPairs(int column) const;

    std::optional<Place> singleton();
    std::optional<Place> quickDiagonal();
    std::optional<Place> fullDiagonal();
    std::optional<Place> anywhere();

    void count();
    void swapColumns(int first, int second);
    void movePivot(Place pivot);
    void eliminate();

    void forgetUnmadeFillIns();

    std::vector<std::vector<std::optional<Complex>>> a_;
    // Beside each entry: whether a load has put an element there, and whether an element or an elimination since the
    // reordering began has.
    std::vector<std::vector<bool>> isElement_;
    std::vector<std::vector<bool>> isMade_;
    std::vector<int> rowCount_;
    std::vector<int> columnCount_;
    int step_ = 0;
    // Each row equation's column in the order that the first reordering began with; an equation that came later is
    // its own.
    std::map<int, int> firstPartner_;
    int singletons_ = 0;
    double absolute_ = 0;
    double relative_ = 0;
    bool needsReorder_ = true;
};

}  // namespace zarel::test
