// The matrix of a circuit's linear system, as the engine and the devices see it.
//
// Rows and columns are equation numbers, 0 being ground. Devices ask for their elements once and keep the addresses.
// Each solution is then: clear, add into the elements, one factoring operation, any number of solves. Leaving that
// order (factoring twice without a clear, solving without factors) is a fault of the program and ends it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "util/error_code.h"

namespace zarel {

// One position of the matrix. It never moves, and lives as long as its matrix.
struct SparseElement {
    double real = 0;
    double imag = 0;
};

struct SparseMatrix;

struct MatrixDeleter {
    void operator()(SparseMatrix* matrix) const;
};
using MatrixHandle = std::unique_ptr<SparseMatrix, MatrixDeleter>;

// An empty matrix, which grows as its elements are asked for.
MatrixHandle MATcreate();

// The element at a position, created when it is new; never null. Every position in row or column 0 gives one scratch
// element that takes no part in the system. A new position makes the next factoring operation choose new pivots.
SparseElement* MATelement(SparseMatrix& matrix, int row, int column);

// The element at a position, or null. Nothing is created.
SparseElement* MATfindElement(SparseMatrix& matrix, int row, int column);

struct RowEntry {
    int column;
    SparseElement* element;
};

// The elements of a row, in no particular order. The list is valid until the matrix gets a new element.
std::span<const RowEntry> MATrow(SparseMatrix& matrix, int row);

// Whether any element lies in the equation's row or column. The solves leave every other equation's entry as it is.
bool MAThasEquation(const SparseMatrix& matrix, int equation);

// The largest equation number met. Vectors hold at least one entry more; the solves never touch entry 0.
int MATsize(const SparseMatrix& matrix);

// Zeroes every element and gives up the factors. The elements and the pivot order stay.
void MATclear(SparseMatrix& matrix);
inline void MATclearComplex(SparseMatrix& matrix) {
    MATclear(matrix);
}

// Exchanges columns so that the loaded unit entries of branch equations fill missing diagonal positions. Does nothing
// once the matrix has been factored.
void MATpreorder(SparseMatrix& matrix);

// Adds gmin to the real part at each pivot position of the first order that has an element: the diagonal of each
// node's equation, and the unit entry that the preorder gave a branch equation in its place.
void MATaddGmin(SparseMatrix& matrix, double gmin);

// For when the values are about to change in kind, as from an operating point to its transient. When the present
// order was patched by a search that kept the pivots before the first one to fail, and its refactor takes more than
// 1.25 times the operations that the last whole order took, the next factoring operation chooses every pivot anew:
// with the same rule and from the same start as the first search, as for a new matrix of these elements. A patch
// suits only the values that it was chosen on; a whole order has so far suited both kinds about equally.
void MATrenewPatchedOrder(SparseMatrix& matrix);

// The factoring operations answer Ok or Singular. The first two take the real parts, after MATaddGmin.
//
// "Factor" repeats the last pivot order and fails on a pivot of exactly 0. "Reorder" keeps that order only as far as
// its pivots exceed pivrel times the rest of their column, and searches for the others, which should also exceed
// pivtol. A pivrel outside (0, 1] or a negative pivtol leaves the previous one in force.
ErrorCode MATfactorGmin(SparseMatrix& matrix, double gmin);
ErrorCode MATreorderGmin(SparseMatrix& matrix, double pivtol, double pivrel, double gmin);
ErrorCode MATfactorComplex(SparseMatrix& matrix);
ErrorCode MATreorderComplex(SparseMatrix& matrix, double pivtol, double pivrel);

struct MatrixPosition {
    int column = 0;
    int row = 0;
};

// Where the last factoring operation found the matrix singular; zeros when it did not, and after a clear.
MatrixPosition MATsingularAt(const SparseMatrix& matrix);

// The solution replaces the right-hand side. MATsolve needs real factors and MATsolveComplex complex ones.
void MATsolve(SparseMatrix& matrix, std::span<double> rhs);
void MATsolveComplex(SparseMatrix& matrix, std::span<double> rhs, std::span<double> irhs);

// Solves with the plain transpose: nothing is conjugated. With real factors, irhs is left alone and may be empty.
void MATsolveTransposed(SparseMatrix& matrix, std::span<double> rhs, std::span<double> irhs);

// The number (real + j imag) * 2^exponent. The larger part is at most 2 in magnitude.
struct Determinant {
    double real = 0;
    double imag = 0;
    int exponent = 0;
};

// The determinant of the factored matrix.
Determinant MATdeterminant(const SparseMatrix& matrix);

// What the present pivot order costs. The counts of the factors are 0 while the matrix has no order.
struct MatrixCounts {
    int size = 0;  // equations
    int elements = 0;
    int fillIns = 0;
    std::int64_t factorEntries = 0;  // of L and U, the diagonal counted once
    double operations = 0;           // of one refactor: each multiplication, subtraction and division counts one
    int panels = 0;                  // runs of columns that the refactor applies to a column together
    int narrowPanels = 0;            // those of one column
};

MatrixCounts MATcounts(const SparseMatrix& matrix);

// Column operations on the loaded values. MATaddColumn creates the elements that the destination lacks.
void MATzeroColumn(SparseMatrix& matrix, int column);
void MATaddColumn(SparseMatrix& matrix, int destination, int source);

}  // namespace zarel
