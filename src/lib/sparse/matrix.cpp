/*
 * Offers the matrix to callers by equation number, while the storage beneath works with indices
 * and the layout with positions. Elements are created and loaded while the phase is Loading; a
 * factoring operation then fills the layout and factors, which the solves and the determinant
 * read. The phase guards that order, and MATclear returns it to Loading without giving up the
 * layout. Row lists are cached in the matrix and rebuilt on demand.
 */
#include "sparse/matrix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sparse/factoring.h"
#include "sparse/panic.h"
#include "sparse/preorder.h"

namespace zarel {

using namespace sparse;

namespace {

using Phase = SparseMatrix::Phase;

// The factors of a factored matrix when they are of this kind, else null.
template <class Scalar>
auto* factorsIn(auto& matrix) {
    // The phase is tested first because a matrix found singular may still hold partly computed
    // factors. Null means that the factors are of the other kind.
    smat_require(matrix.phase == Phase::Factored);
    return std::get_if<Factors<Scalar>>(&matrix.factors);
}

template <class Scalar>
void solve(SparseMatrix& matrix, SplitVector vector) {
    Factors<Scalar>* factors = factorsIn<Scalar>(matrix);
    smat_require(factors != nullptr);
    smat_solve(*matrix.layout, *factors, vector);
}

}  // namespace

// Defined here because callers see SparseMatrix only as a declared type, and deleting it needs the
// full one.
void MatrixDeleter::operator()(SparseMatrix* matrix) const {
    delete matrix;
}

MatrixHandle MATcreate() {
    return MatrixHandle(new SparseMatrix);
}

SparseElement* MATelement(SparseMatrix& matrix, int row, int column) {
    return &smat_element(matrix.storage, row, column);
}

SparseElement* MATfindElement(SparseMatrix& matrix, int row, int column) {
    return findElement(matrix.storage, {findIndex(matrix.storage, row), findIndex(matrix.storage, column)});
}

std::span<const RowEntry> MATrow(SparseMatrix& matrix, int row) {
    Storage& storage = matrix.storage;
    const int index = findIndex(storage, row);
    if (index == none) return {};
    // Elements are never removed, so equal counts mean that the lists are current: 10 entries
    // against 11 cells cause a rebuild. Pivoting does not outdate them, since they go by index and
    // not by position.
    if (std::ssize(matrix.rowEntries.items) != storage.cells.size()) {
        matrix.rowEntries = fillBuckets<RowEntry>(storage.size(), [&](const auto& put) {
            forEachElement(storage, [&](Cell cell, SparseElement& element) {
                put(cell.row, RowEntry{storage.equationOf[cell.column], &element});
            });
        });
    }
    return matrix.rowEntries[index];
}

bool MAThasEquation(const SparseMatrix& matrix, int equation) {
    return findIndex(matrix.storage, equation) != none;
}

int MATsize(const SparseMatrix& matrix) {
    // The table is subscripted by equation number and includes ground, so 8 entries give 7.
    return static_cast<int>(matrix.storage.indexOf.size()) - 1;
}

void MATclear(SparseMatrix& matrix) {
    smat_clear(matrix.storage);
    // The old factors stay in memory, but this phase keeps the solves from using them.
    matrix.phase = Phase::Loading;
    matrix.singularAt = {};
}

void MATpreorder(SparseMatrix& matrix) {
    smat_require(matrix.phase == Phase::Loading);
    // After the first factoring, the saved first order and any layout rest on the present columns,
    // and an exchange would put them out of step.
    if (!matrix.everFactored) smat_preorder(matrix.storage);
}

void MATaddGmin(SparseMatrix& matrix, double gmin) {
    if (gmin == 0) return;
    // The aid is a conductance from each node to the ground, so it goes where the first order pairs each equation with
    // its own unknown, whatever pivots a search has chosen since: on a pivot off that diagonal it would be a controlled
    // source that the circuit does not have.
    Storage& storage = matrix.storage;
    // Until the first factoring nothing has been saved in firstOrder, and the present order is
    // still the starting one.
    const PivotOrder& order = matrix.everFactored ? storage.firstOrder : storage.order;
    for (int position = 0; position < storage.size(); ++position) {
        // The sum goes into the loaded value itself, so a second call before a clear adds gmin
        // twice. Positions without an element are passed over.
        if (SparseElement* element = findElement(storage, order.diagonal(position))) element->real += gmin;
    }
}

void MATrenewPatchedOrder(SparseMatrix& matrix) {
    constexpr double slack = 1.25;
    if (matrix.orderIsPatched && matrix.layout && operationsOf(*matrix.layout) > slack * matrix.wholeOrderOperations) {
        // Sets only a request, which the next factoring carries out and withdraws. If the whole
        // order took 1000 operations, a patched one of 1300 is renewed and one of 1250 is kept.
        matrix.searchAfresh = true;
    }
}

ErrorCode MATfactorGmin(SparseMatrix& matrix, double gmin) {
    MATaddGmin(matrix, gmin);
    return smat_factor<double>(matrix);
}

ErrorCode MATreorderGmin(SparseMatrix& matrix, double pivtol, double pivrel, double gmin) {
    MATaddGmin(matrix, gmin);
    return smat_reorder_factor<double>(matrix, {.relative = pivrel, .absolute = pivtol});
}

ErrorCode MATfactorComplex(SparseMatrix& matrix) {
    return smat_factor<Complex>(matrix);
}

ErrorCode MATreorderComplex(SparseMatrix& matrix, double pivtol, double pivrel) {
    return smat_reorder_factor<Complex>(matrix, {.relative = pivrel, .absolute = pivtol});
}

MatrixPosition MATsingularAt(const SparseMatrix& matrix) {
    return matrix.singularAt;
}

void MATsolve(SparseMatrix& matrix, std::span<double> rhs) {
    solve<double>(matrix, {rhs});
}

void MATsolveComplex(SparseMatrix& matrix, std::span<double> rhs, std::span<double> irhs) {
    solve<Complex>(matrix, {rhs, irhs});
}

void MATsolveTransposed(SparseMatrix& matrix, std::span<double> rhs, std::span<double> irhs) {
    if (auto* real = factorsIn<double>(matrix)) {
        smat_solve_transposed(*matrix.layout, *real, {rhs});
    } else {
        // The pointer cannot be null here: a matrix becomes Factored only after factors of one of
        // the two kinds were made.
        smat_solve_transposed(*matrix.layout, *factorsIn<Complex>(matrix), {rhs, irhs});
    }
}

Determinant MATdeterminant(const SparseMatrix& matrix) {
    const PivotOrder& order = matrix.storage.order;
    const auto* real = factorsIn<double>(matrix);
    const DecimalNumber decimal =
        real ? smat_determinant(*real, order) : smat_determinant(*factorsIn<Complex>(matrix), order);

    // 10^e = 2^y: the whole part of y goes to the exponent and its fraction into the mantissa.
    const double y = decimal.exponent * std::numbers::ln10 / std::numbers::ln2;
    // For 10^3, y is about 9.966: whole is 9 and the mantissa is multiplied by 2^0.966, about
    // 1.953, and 1.953 * 2^9 is 1000. The cast cuts towards zero, so a negative y leaves a
    // negative fraction, which pow handles as well.
    const int whole = static_cast<int>(y);
    const Complex mantissa = decimal.mantissa * std::pow(2.0, y - whole);

    // One shift serves both parts, to keep their ratio. What is taken out of the mantissa is added
    // to the exponent, so the value does not change.
    const int shift = static_cast<int>(std::max(num_logb(mantissa.real()), num_logb(mantissa.imag())));
    return {num_scalb(mantissa.real(), -shift), num_scalb(mantissa.imag(), -shift), whole + shift};
}

MatrixCounts MATcounts(const SparseMatrix& matrix) {
    const Storage& storage = matrix.storage;
    MatrixCounts counts{
        .size = storage.size(), .elements = storage.cells.size(), .fillIns = static_cast<int>(storage.fillIns.size())};
    if (!matrix.layout) return counts;
    const Layout& layout = *matrix.layout;
    counts.factorEntries = std::ssize(layout.lower.items) + std::ssize(layout.upper.items) + layout.size();
    counts.operations = operationsOf(layout);
    // The width at a panel's first column leads to the next panel. Widths 3, 2, 1, 1 are visited
    // at columns 0 and 3, giving 2 panels, 1 of them narrow.
    for (int column = 0; column < layout.size(); column += layout.panelWidth[column]) {
        ++counts.panels;
        counts.narrowPanels += layout.panelWidth[column] == 1;
    }
    return counts;
}

void MATzeroColumn(SparseMatrix& matrix, int column) {
    const int index = findIndex(matrix.storage, column);
    forEachElement(matrix.storage, [&](Cell cell, SparseElement& element) {
        // Both parts become 0, but the element keeps its address and its place in the pattern.
        if (cell.column == index) element = {};
    });
}

void MATaddColumn(SparseMatrix& matrix, int destination, int source) {
    Storage& storage = matrix.storage;
    const int index = findIndex(storage, source);
    const auto destinationOf = [&](Cell cell) -> SparseElement& {
        return smat_element(storage, storage.equationOf[cell.row], destination);
    };

    // By number, because the destination's new elements join the list on the way.
    for (int number = 0, count = storage.cells.size(); number < count; ++number) {
        // The cell is copied, because adding an element can move the list that it lies in.
        const Cell cell = storage.cells.all()[number];
        if (cell.column != index) continue;
        SparseElement& sum = destinationOf(cell);
        sum.real += storage.elements[number].real;
        sum.imag += storage.elements[number].imag;
    }
    // Fill-ins hold 0, but belong to the pattern that the destination takes over.
    for (const Cell cell : storage.fillIns) {
        // Called only to create what is missing; an element that the destination already has keeps
        // its value.
        if (cell.column == index) destinationOf(cell);
    }
}

}  // namespace zarel
