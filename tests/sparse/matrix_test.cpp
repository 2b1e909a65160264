// The matrix as the engine uses it: solutions, determinants, singular matrices and its life cycle.
#include "sparse/matrix.h"

#include <gmock/gmock.h>

#include "random_systems.h"

namespace zarel::test {
namespace {

using testing::DoubleNear;
using testing::Pointwise;
using Vector = std::vector<double>;

// A system from its rows. Zeros get no element.
System fromRows(const std::vector<Vector>& rows) {
    // The number of rows bounds the columns too, so the input must be square. Equations count from
    // 1, hence the + 1.
    System system;
    for (int i = 0; i < std::ssize(rows); ++i) {
        for (int j = 0; j < std::ssize(rows); ++j) {
            if (rows[i][j] != 0) system.add(i + 1, j + 1, rows[i][j]);
        }
    }
    return system;
}

ErrorCode reorder(SparseMatrix& matrix, bool complex = false) {
    return complex ? MATreorderComplex(matrix, 1e-13, 1e-3) : MATreorderGmin(matrix, 1e-13, 1e-3, 0);
}

MatrixHandle factored(const System& system, bool complex = false) {
    MatrixHandle matrix = MATcreate();
    load(*matrix, system);
    MATpreorder(*matrix);
    // A function that returns a value cannot use ASSERT, so a failed reordering is reported here
    // and the matrix is still returned.
    EXPECT_EQ(reorder(*matrix, complex), Ok);
    return matrix;
}

// The solve overwrites its vector, so the right-hand side is taken by value. Slot 0 belongs to
// ground.
Vector solved(SparseMatrix& matrix, Vector rhs) {
    MATsolve(matrix, rhs);
    return rhs;
}

// Solves for a fixed right-hand side b and answers |Ax - b| / (|A||x| + |b|), in maximum norms.
double relativeResidual(SparseMatrix& matrix, const System& system, bool complex, bool transposed = false) {
    Vector real(system.size + 1), imag(system.size + 1);
    std::vector<Complex> residual(system.size + 1);
    for (int i = 1; i <= system.size; ++i) {
        if (!MAThasEquation(matrix, i)) continue;
        // The solve overwrites real and imag with x, so b is also kept in residual. Its real part
        // runs 0, 1, -1 over equations 1, 2, 3, and its imaginary part, when complex, 1, 0, 1.
        residual[i] = {real[i] = i % 3 - 1, imag[i] = complex ? i % 2 : 0};
    }
    if (transposed) {
        MATsolveTransposed(matrix, real, imag);
    } else {
        complex ? MATsolveComplex(matrix, real, imag) : MATsolve(matrix, real);
    }

    Vector rowSums(system.size + 1);
    for (auto [row, column, value] : system.stamps) {
        // The transposed system takes the entry at (row, column) as its (column, row). The binding
        // is a copy, so the system itself stays as it was.
        if (transposed) std::swap(row, column);
        residual[row] -= value * Complex(real[column], imag[column]);
        // Stamps that share a position count separately here, so 1 and -1 on one position add 2.
        // The sum is therefore at least the true row norm.
        rowSums[row] += std::abs(value);
    }
    double worst = 0, normX = 0;
    for (int i = 1; i <= system.size; ++i) {
        // std::max(worst, NaN) would return worst and hide the failure. HUGE_VAL fails every bound
        // that the tests set.
        if (!std::isfinite(std::abs(residual[i]))) return HUGE_VAL;
        worst = std::max(worst, std::abs(residual[i]));
        normX = std::max(normX, std::hypot(real[i], imag[i]));
    }
    // The 1 stands for |b|. It also keeps a lone real equation, whose b and x are 0, from dividing
    // 0 by 0. Slot 0 means that rowSums is never empty.
    return worst / (*std::max_element(rowSums.begin(), rowSums.end()) * normX + 1);
}

// A mantissa of 1.5 with exponent 2 gives 6. Values beyond the range of a double are lost here, so
// tests of those read the parts themselves.
Complex determinantOf(const SparseMatrix& matrix) {
    const auto [real, imag, exponent] = MATdeterminant(matrix);
    return {std::ldexp(real, exponent), std::ldexp(imag, exponent)};
}

// Gaussian elimination with partial pivoting.
Complex denseDeterminant(const System& system) {
    std::vector a(system.size, std::vector<Complex>(system.size));
    for (const auto& [row, column, value] : system.stamps) a[row - 1][column - 1] += value;
    Complex product = 1;
    for (int k = 0; k < system.size; ++k) {
        const auto pivotRow = std::max_element(
            a.begin() + k, a.end(), [&](const auto& x, const auto& y) { return std::abs(x[k]) < std::abs(y[k]); });
        // Each exchange of two rows flips the sign. For {{0, 2}, {3, 0}} the first pivot is 3 from
        // the second row, giving -3, and the next is 2, giving -6.
        product *= pivotRow == a.begin() + k ? (*pivotRow)[k] : -(*pivotRow)[k];
        a[k].swap(*pivotRow);
        for (int i = k + 1; i < system.size; ++i) {
            // The columns run downwards so that a[i][k], which every step of the row needs as its
            // multiplier, is overwritten last.
            for (int j = system.size - 1; j >= k; --j) a[i][j] -= a[i][k] / a[k][k] * a[k][j];
        }
    }
    return product;
}

TEST(Solve, RandomSystemsLeaveNoResidual) {
    int solvable = 0;
    for (unsigned seed = 0; seed < 600; ++seed) {
        const MatrixHandle matrix = MATcreate();
        // The mode changes between loads, so a real solve follows a complex one and the other way round.
        for (unsigned variant = 0; variant < 3; ++variant) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", load " << variant);
            // Seed 0 gives real, real, complex, and seed 1 complex, complex, real. The matrix
            // outlives all three loads, so each later one meets the state that the earlier ones
            // left.
            const bool complex = (seed + variant / 2) % 2 == 1;
            const System system = randomSystem(seed, variant, 100, complex);
            load(*matrix, system);
            if (seed % 4 < 2) MATpreorder(*matrix);
            // Some random systems are singular and are passed over. The count at the end makes
            // sure that more than half of the 1800 loads were really solved.
            if (reorder(*matrix, complex) != Ok) continue;
            ++solvable;
            EXPECT_LT(relativeResidual(*matrix, system, complex), 1e-8);
            EXPECT_LT(relativeResidual(*matrix, system, complex, true), 1e-8);
        }
    }
    EXPECT_GT(solvable, 900);
}

TEST(Solve, RefactorFollowsAChangeInAnyOneElement) {
    for (const bool complex : {false, true}) {
        System system = mesh(7);
        const MatrixHandle matrix = factored(system, complex);
        for (Stamp& stamp : system.stamps) {
            // The changes stay in the system and accumulate, so each load differs from the one
            // before by a single stamp.
            stamp.value += complex ? Complex(0, 0.1) : 0.01 * stamp.value;
            // The second round loads the very same values again, so the refactor is also tried on
            // an unchanged load.
            for (int repeat = 0; repeat < 2; ++repeat) {
                load(*matrix, system);
                ASSERT_EQ(complex ? MATfactorComplex(*matrix) : MATfactorGmin(*matrix, 0), Ok);
                ASSERT_LT(relativeResidual(*matrix, system, complex), 1e-13);
            }
        }
    }
}

// The refactor keeps the factors of a load that is bit for bit the last one. Anything else must give the factors that
// a search keeping the same pivots computes afresh: a change of a few units in the last place of any one element, and
// a change of gmin alone.
TEST(Solve, RefactorSeesTheSmallestChangeOfTheLoad) {
    const System system = mesh(7);
    const MatrixHandle matrix = factored(system);
    const Vector rhs(system.size + 1, 1);
    const Vector before = solved(*matrix, rhs);
    constexpr int noElement = -1;

    const auto loadAndSolve = [&](int nudged, double gmin, bool search) {
        load(*matrix, system);
        int number = 0;
        for (int row = 1; row <= system.size; ++row) {
            for (const RowEntry& entry : MATrow(*matrix, row)) {
                // For an entry of 1 this adds four units in the last place. Entries are numbered
                // from 0 in the order of the rows, so noElement matches none.
                if (number++ == nudged) entry.element->real *= 1 + 4 * std::numeric_limits<double>::epsilon();
            }
        }
        EXPECT_EQ(search ? MATreorderGmin(*matrix, 1e-13, 1e-3, gmin) : MATfactorGmin(*matrix, gmin), Ok);
        return solved(*matrix, rhs);
    };
    const auto expectFreshFactors = [&](int nudged, double gmin) {
        SCOPED_TRACE(testing::Message() << "element " << nudged << ", gmin " << gmin);
        const Vector refactored = loadAndSolve(nudged, gmin, false);
        const Vector afresh = loadAndSolve(nudged, gmin, true);
        // The comparison is exact: the same pivots and the same arithmetic must give the same
        // bits, and a tolerance would hide stale factors.
        EXPECT_EQ(refactored, afresh);
        // Without this check, a nudge too small to reach the solution would let stale factors
        // pass. The plain load that follows restores the starting point for the next nudge.
        EXPECT_NE(afresh, before);
        EXPECT_EQ(loadAndSolve(noElement, 0, false), before);
    };

    int elements = 0;
    for (int row = 1; row <= system.size; ++row) elements += static_cast<int>(MATrow(*matrix, row).size());
    for (int nudged = 0; nudged < elements; ++nudged) expectFreshFactors(nudged, 0);
    expectFreshFactors(noElement, 1e-12);
}

TEST(Solve, LongLadderHasALinearProfile) {
    constexpr int nodes = 100'000;
    Vector voltages(nodes + 1);
    // One ampere enters at the far end and passes through every resistor on its way to ground, so
    // node k stands at k volts.
    voltages[nodes] = 1;
    MATsolve(*factored(ladder(nodes)), voltages);
    for (int node = 1; node <= nodes; ++node) ASSERT_NEAR(voltages[node], node, 1e-6 * node);
}

TEST(Solve, LargeRailAndInductorLadderLeaveNoResidual) {
    // At DC an inductor's diagonal holds 0, which also keeps the preorder from helping.
    System inductors;
    inductors.addConductance(1, 0, 1);
    // Each section takes three equations: from node 1, a resistor to 2 and an inductor from 2 to 4
    // with its current as unknown 3. The last section starts at 99,997 and ends at 100,000.
    for (int node = 1; node < 100'000; node += 3) {
        inductors.addConductance(node, node + 1, 0.1);
        inductors.addBranch(node + 1, node + 3, node + 2);
        inductors.add(node + 2, node + 2, 0);
        // A conductance of 0 still creates the diagonal element. The last node has no further
        // resistor to give it one.
        inductors.addConductance(node + 3, 0, 0);
    }
    for (const System& system : {rail(100'000), inductors}) {
        EXPECT_LT(relativeResidual(*factored(system), system, false), 1e-8);
    }
}

TEST(Solve, MeshHasTheKnownCornerToCornerResistance) {
    // The 900 entries are slot 0 for the grounded corner and 899 unknowns. With one ampere into
    // the last node, its voltage equals the resistance.
    Vector voltages(std::size_t{30} * 30);
    voltages.back() = 1;
    MATsolve(*factored(mesh(30)), voltages);
    EXPECT_NEAR(voltages.back(), 4.408152875, 1e-8);
}

TEST(Determinant, KnownValues) {
    EXPECT_NEAR(determinantOf(*factored(fromRows({{0, 2}, {3, 0}}))).real(), -6, 1e-9);
    // A matrix without equations has the empty product, 1, as its determinant.
    EXPECT_EQ(determinantOf(*factored({})), Complex(1));

    // The binary form: an exact power of two counts one lower, and a zero imaginary part counts as 2^0.
    const struct {
        double value;
        double mantissa;
        // Value and split are both checked: 8 is 2 * 2^2, and 0.11 is 0.88 * 2^-3, so a mantissa
        // may lie below 1.
        int exponent;
    } singles[] = {{8, 2, 2}, {0.75, 1.5, -1}, {10, 1.25, 3}, {0.11, 0.88, -3}, {-3, -1.5, 1}};
    for (const auto& [value, mantissa, exponent] : singles) {
        const Determinant determinant = MATdeterminant(*factored(fromRows({{value}})));
        EXPECT_NEAR(determinant.real, mantissa, 1e-12) << value;
        EXPECT_EQ(determinant.imag, 0) << value;
        EXPECT_EQ(determinant.exponent, exponent) << value;
    }

    System tridiagonal = ladder(1000);
    // The ladder has 2 on its diagonal except for a 1 at the open end, which this raises to 2. The
    // determinant is then n + 1 = 1001, or 1.955078125 * 2^9.
    tridiagonal.add(1000, 1000, 1);
    const Determinant thousandAndOne = MATdeterminant(*factored(tridiagonal));
    EXPECT_NEAR(thousandAndOne.real, 1.955078125, 1e-9);
    EXPECT_EQ(thousandAndOne.imag, 0);
    EXPECT_EQ(thousandAndOne.exponent, 9);

    // The determinants 2^2000 and 2^-2000 do not fit in a double. Taking 2000 * power from the
    // exponent before scaling brings the result back to 1.
    for (const int power : {1, -1}) {
        System diagonal;
        for (int i = 1; i <= 2000; ++i) diagonal.add(i, i, std::ldexp(1, power));
        const Determinant outOfRange = MATdeterminant(*factored(diagonal));
        EXPECT_NEAR(std::ldexp(outOfRange.real, outOfRange.exponent - 2000 * power), 1, 1e-9);
    }
}

TEST(Determinant, AgreesWithDenseEliminationInSignAndValue) {
    for (unsigned seed = 0; seed < 300; ++seed) {
        System system = randomSystem(seed, 0, 24, true);
        const int nodes = system.size;
        for (int node = 1; node <= nodes; ++node) system.add(node, node, {3, 1});
        system.addBranch(1, 0, nodes + 1);
        // With two nodes both ends of this branch would be node 2, and its entries 1 and -1 would
        // cancel and make the system singular.
        if (nodes > 2) system.addBranch(nodes, 2, nodes + 2);

        const MatrixHandle matrix = MATcreate();
        load(*matrix, system);
        // The preorder exchanges columns, so half of the seeds check that the sign accounts for
        // those exchanges as well.
        if (seed % 2 == 0) MATpreorder(*matrix);
        ASSERT_EQ(reorder(*matrix, true), Ok) << seed;
        EXPECT_LT(std::abs(determinantOf(*matrix) / denseDeterminant(system) - 1.0), 1e-9) << seed;
    }
}

TEST(Determinant, OfAnInfiniteEntryIsNotFinite) {
    for (const bool complex : {false, true}) {
        EXPECT_FALSE(std::isfinite(MATdeterminant(*factored(fromRows({{HUGE_VAL, 0}, {0, 2}}), complex)).real));
    }
}

TEST(SingularMatrix, IsNamedAndCanBeReloaded) {
    for (const bool byRefactor : {false, true}) {
        const MatrixHandle matrix = MATcreate();
        load(*matrix, fromRows({{1, 1}, {1, 1}}));
        EXPECT_EQ(reorder(*matrix), Singular);
        // Eliminating with the first pivot leaves 1 - 1 * 1 = 0 at (2, 2), the position to be
        // named.
        EXPECT_THAT(MATsingularAt(*matrix), testing::FieldsAre(2, 2));

        load(*matrix, fromRows({{2, 1}, {1, 1}}));
        // Loading alone already resets the position, before any new factoring.
        EXPECT_THAT(MATsingularAt(*matrix), testing::FieldsAre(0, 0));
        ASSERT_EQ(byRefactor ? MATfactorGmin(*matrix, 0) : reorder(*matrix), Ok);
        EXPECT_EQ(solved(*matrix, {0, 4, 3}), (Vector{0, 1, 2}));
    }
}

TEST(SingularMatrix, ZeroPivotStopsTheRefactorButNotTheReordering) {
    const MatrixHandle matrix = factored(fromRows({{2, 1}, {1, 1}}));
    // The order from the first load pivots on (1, 1), which now holds 0, although the determinant
    // is -1. The second round loads the same values and must fail again, not pass for already
    // factored.
    for (int repeat = 0; repeat < 2; ++repeat) {
        load(*matrix, fromRows({{0, 1}, {1, 1}}));
        EXPECT_EQ(MATfactorGmin(*matrix, 0), Singular);
        EXPECT_THAT(MATsingularAt(*matrix), testing::FieldsAre(1, 1));
    }
    load(*matrix, fromRows({{0, 1}, {1, 1}}));
    ASSERT_EQ(reorder(*matrix), Ok);
    EXPECT_EQ(solved(*matrix, {0, 2, 3}), (Vector{0, 1, 2}));
}

TEST(SingularMatrix, RefactorAfterAFailedReorderingSearchesAgain) {
    const MatrixHandle matrix = factored(fromRows({{4, 1, 0}, {1, 4, 1}, {0, 1, 4}}));
    // Rows 1 and 3 are equal, so no choice of pivots can complete the order.
    load(*matrix, fromRows({{0, 1, 0}, {1, 0, 1}, {0, 1, 0}}));
    ASSERT_EQ(reorder(*matrix), Singular);
    load(*matrix, fromRows({{4, 1, 0}, {1, 4, 1}, {0, 1, 4}}));
    ASSERT_EQ(MATfactorGmin(*matrix, 0), Ok);
    EXPECT_THAT(solved(*matrix, {0, 6, 12, 14}), Pointwise(DoubleNear(1e-12), Vector{0, 1, 2, 3}));
}

TEST(Elements, KeepTheirAddressesThroughGrowthAndReordering) {
    const MatrixHandle matrix = MATcreate();
    // This element is created while the matrix is still empty and must keep its address through
    // both sizes.
    SparseElement* const first = MATelement(*matrix, 1, 2);
    for (const int side : {3, 20}) {
        System system = mesh(side);
        system.addBranch(1, 0, system.size + 1);
        load(*matrix, system);
        std::vector<SparseElement*> elements;
        for (const Stamp& stamp : system.stamps) elements.push_back(MATfindElement(*matrix, stamp.row, stamp.column));
        MATpreorder(*matrix);
        // The second size brings new positions, so the refactor has to reorder.
        ASSERT_EQ(MATfactorGmin(*matrix, 0), Ok);
        EXPECT_LT(relativeResidual(*matrix, system, false), 1e-12);
        EXPECT_EQ(MATelement(*matrix, 1, 2), first);
        for (std::size_t i = 0; i < elements.size(); ++i) {
            EXPECT_EQ(MATfindElement(*matrix, system.stamps[i].row, system.stamps[i].column), elements[i]);
        }
        // The last grid corner has no resistor to node 1, so no element may turn up there after
        // factoring.
        EXPECT_EQ(MATfindElement(*matrix, system.size - 1, 1), nullptr);
    }
}

TEST(Elements, GroundAndUnmetEquationsTakeNoPart) {
    const MatrixHandle matrix = MATcreate();
    EXPECT_EQ(MATsize(*matrix), 0);
    MATelement(*matrix, 3, 3)->real = 2;
    MATelement(*matrix, 0, 3)->real = MATelement(*matrix, 5, 0)->real = 7;
    EXPECT_EQ(MATsize(*matrix), 3);

    // Ground, a gap below the largest equation, and a number beyond it. Adding or zeroing such a
    // column must leave column 3 alone.
    for (const int equation : {0, 2, 9}) {
        EXPECT_FALSE(MAThasEquation(*matrix, equation));
        EXPECT_EQ(MATfindElement(*matrix, 3, equation), nullptr);
        EXPECT_EQ(MATfindElement(*matrix, equation, equation), nullptr);
        EXPECT_THAT(MATrow(*matrix, equation), testing::IsEmpty());
        MATzeroColumn(*matrix, equation);
        MATaddColumn(*matrix, 3, equation);
    }
    ASSERT_EQ(MATfactorGmin(*matrix, 2), Ok);
    // The diagonal is 2 plus a gmin of 2, so 6 becomes 1.5. The slots of ground and of the unmet
    // equations 1 and 2 keep their values.
    EXPECT_EQ(solved(*matrix, {9, 8, 7, 6}), (Vector{9, 8, 7, 1.5}));
    MATclear(*matrix);
    EXPECT_EQ(MATelement(*matrix, 0, 0)->real, 0);
}

TEST(Elements, ColumnsAreAddedAndZeroedAndRowsListed) {
    using testing::FieldsAre;
    const MatrixHandle matrix = MATcreate();
    load(*matrix, fromRows({{1, 2}, {0, 3}}));
    MATelement(*matrix, 2, 2)->imag = 4;
    EXPECT_THAT(MATrow(*matrix, 2), testing::ElementsAre(FieldsAre(2, MATfindElement(*matrix, 2, 2))));

    MATaddColumn(*matrix, 1, 2);
    MATaddColumn(*matrix, 5, 2);
    // Zeroing comes last because both additions read column 2. Row 1 gets 1 + 2 = 3 in column 1
    // and a new 2 in column 5. The zeroed elements remain listed.
    MATzeroColumn(*matrix, 2);
    const auto holds = [](int column, double real, double imag) {
        return FieldsAre(column, testing::Pointee(FieldsAre(real, imag)));
    };
    EXPECT_THAT(MATrow(*matrix, 1), testing::UnorderedElementsAre(holds(1, 3, 0), holds(2, 0, 0), holds(5, 2, 0)));
    EXPECT_THAT(MATrow(*matrix, 2), testing::UnorderedElementsAre(holds(1, 3, 4), holds(2, 0, 0), holds(5, 3, 4)));
}

TEST(MatrixDeathTest, UseOutOfOrderPanics) {
    const char* const message = "sparse: panic in file `[a-z]+\\.cpp' at line [0-9]+\\.\n";
    const MatrixHandle matrix = factored(fromRows({{2}}));
    // The matrix is already factored and has had no new load. Each death statement runs in a child
    // process, so this matrix remains usable for the next one.
    EXPECT_DEATH(MATfactorGmin(*matrix, 0), message);
    EXPECT_DEATH(MATelement(*matrix, -1, 1), message);
    MATclear(*matrix);
    // Clearing discards the factors, so there is nothing to solve with.
    EXPECT_DEATH(solved(*matrix, {0, 1}), message);
}

}  // namespace
}  // namespace zarel::test
