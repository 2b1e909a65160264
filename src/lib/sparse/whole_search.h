// The last resort of the pivot search: every entry of the submatrix, column by column and row by row.
//
// Where diagonals hold zeros, as in a chain of inductors at DC, most steps come here, so the search must not really
// look at everything. Each column has a lower bound of the least product among its acceptable entries, and only those
// whose bound does not exceed the best product so far are visited. A visit renews the bound. It drops to 0 whenever
// something happens that could lower the product: the column changes or moves, or the count of one of its rows falls.
#pragma once

#include <optional>
#include <vector>

#include "sparse/contest.h"
#include "sparse/min_tree.h"
#include "sparse/submatrix.h"

namespace zarel::sparse {

template <class Scalar>
class WholeSearch {
public:
    WholeSearch(Submatrix<Scalar>& submatrix, Thresholds thresholds);

    // The best acceptable entry; else the largest one; none when all are 0.
    std::optional<Cell> smat_pivot_anywhere();

    // Follows an elimination whose pivot came from the column position `vacated`.
    void update(Cell pivot, int vacated);

private:
    struct Candidate {
        int rowPosition;
        int product;
        double ratio;
    };

    bool visit(int position, Contest& contest);
    std::optional<Cell> largestEntry() const;
    void forgetBound(int column);
    void setRowBound(int row, int bound);

    Submatrix<Scalar>& submatrix_;
    const PivotOrder& order_;
    Thresholds thresholds_;
    MinTree bounds_;              // by column position
    std::vector<int> rowBounds_;  // by row: a lower bound of its count, on which the columns' bounds rest
    int singletonRows_ = 0;       // how many remaining rows have a count of 0
    std::vector<Candidate> candidates_;
};

}  // namespace zarel::sparse
