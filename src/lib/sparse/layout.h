// The pattern of the factors under one pivot order, laid out once for the refactor and the solves to run along.
//
// Everything here is numbered by position.
#pragma once

#include <vector>

#include "sparse/buckets.h"
#include "sparse/storage.h"

namespace zarel::sparse {

struct Layout {
    Buckets<int> sources;                        // by column: the rows of its elements
    std::vector<const SparseElement*> elements;  // parallel to the sources' rows
    Buckets<int> lower;                          // by column: its rows below the diagonal, ascending
    Buckets<int> upper;                          // by column: its rows above the diagonal, ascending

    // By column k: the length of the *panel* that starts there, a run of columns in which each has below its diagonal
    // just the next one's diagonal and the next one's rows. Nearly all the work of a large matrix lies in panels.
    std::vector<int> panelWidth;

    std::vector<int> rowEquation;
    std::vector<int> columnEquation;

    int size() const { return static_cast<int>(rowEquation.size()); }
};

// The storage must hold every fill-in of its order, and no cell twice.
Layout layOut(const Storage& storage);

// The arithmetic of one refactor along the layout: each multiplication, subtraction and division counts one.
double operationsOf(const Layout& layout);

}  // namespace zarel::sparse
