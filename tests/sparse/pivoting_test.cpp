// The pivot order against the dense reference.
#include <gmock/gmock.h>

#include <functional>

#include "dense_reference.h"
#include "random_systems.h"
#include "sparse/factoring.h"

namespace zarel::test {
namespace {

std::vector<int> equationsOf(const SparseMatrix& matrix, const sparse::Permutation& permutation) {
    std::vector<int> equations;
    for (const int index : permutation.at) equations.push_back(matrix.storage.equationOf[index]);
    return equations;
}

// One matrix through four loads. The third brings a new position, and the fourth gmin when it is real.
void compareOrders(unsigned seed, int largestSize, DenseReference& reference) {
    const bool complex = seed % 2 == 1;
    const double relative = std::array{1e-3, 1e-3, 0.1, 0.6, 1.0}[seed % 5];
    const double absolute = std::array{1e-13, 0.0, 1e-2}[seed % 3];
    const MatrixHandle matrix = MATcreate();

    for (unsigned variant = 0; variant < 4; ++variant) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", load " << variant);
        System system = randomSystem(seed, variant, largestSize, complex);
        if (variant >= 2) system.add(1, system.size, 0.5);
        const double gmin = variant == 3 && !complex ? 0.25 : 0;
        load(*matrix, system);
        reference.load(system, gmin);
        if (variant == 0 && seed % 7 < 4) {
            MATpreorder(*matrix);
            reference.preorder();
        }

        // Thresholds that are out of range leave the earlier ones in force.
        const double pivtol = variant == 1 ? -1 : absolute;
        const double pivrel = variant == 1 ? std::array{0, 0, -1, 2}[seed % 4] : relative;
        const ErrorCode result =
            complex ? MATreorderComplex(*matrix, pivtol, pivrel) : MATreorderGmin(*matrix, pivtol, pivrel, gmin);
        ASSERT_EQ(result, reference.reorder(absolute, relative));
        ASSERT_EQ(equationsOf(*matrix, matrix->storage.order.rows), reference.rowEquations);
        ASSERT_EQ(equationsOf(*matrix, matrix->storage.order.columns), reference.columnEquations);
        ASSERT_EQ(MATsingularAt(*matrix).row, reference.singularAt.row);
        ASSERT_EQ(MATsingularAt(*matrix).column, reference.singularAt.column);
    }
}

struct Sample {
    unsigned matrices;
    int largestSize;
};

class Pivots : public testing::TestWithParam<Sample> {};

TEST_P(Pivots, AreThoseOfTheDenseReference) {
    std::array<int, 4> pivotsBySearch{};
    for (unsigned seed = 0; seed < GetParam().matrices && !HasFailure(); ++seed) {
        DenseReference reference;
        compareOrders(seed, GetParam().largestSize, reference);
        for (int search = 0; search < 4; ++search) pivotsBySearch[search] += reference.pivotsBySearch[search];
    }
    EXPECT_THAT(pivotsBySearch, testing::Each(testing::Gt(100)));
}

// Only the largest have rails that are long enough to be hashed.
INSTANTIATE_TEST_SUITE_P(Random, Pivots, testing::Values(Sample{3000, 12}, Sample{600, 60}, Sample{30, 400}));

TEST(Preorder, ExchangesTheColumnsThatTheDenseReferenceDoes) {
    for (unsigned seed = 0; seed < 3000; ++seed) {
        const System system = randomBranches(seed);
        const MatrixHandle matrix = MATcreate();
        load(*matrix, system);
        MATpreorder(*matrix);
        DenseReference reference;
        reference.load(system, 0);
        reference.preorder();
        ASSERT_EQ(equationsOf(*matrix, matrix->storage.order.columns), reference.columnEquations) << "seed " << seed;
    }
}

// A hub tied to each of the leaves 2 to `leaves` + 1 by -1, with the hub's diagonal `leaves` and those of the leaves
// given by equation.
System star(int leaves, const std::function<double(int leaf)>& leafDiagonal) {
    System system;
    system.add(1, 1, leaves);
    for (int leaf = 2; leaf <= leaves + 1; ++leaf) {
        system.add(1, leaf, -1);
        system.add(leaf, 1, -1);
        system.add(leaf, leaf, leafDiagonal(leaf));
    }
    return system;
}

// Leaves that are too small to pivot make the hub the second pivot of a patched order, which fills in every pair of
// the other leaves. Renewing the order after that gives the one of a new matrix, and drops all those fill-ins.
TEST(PatchedOrder, GivesWayToAWholeOneWhenRenewed) {
    constexpr int leaves = 30;
    const System good = star(leaves, [](int) { return 2; });
    const MatrixHandle fresh = MATcreate();
    load(*fresh, good);
    ASSERT_EQ(MATreorderGmin(*fresh, 1e-13, 1e-3, 0), Ok);
    ASSERT_EQ(MATcounts(*fresh).fillIns, 0);

    for (const bool renew : {false, true}) {
        SCOPED_TRACE(renew ? "renewed" : "kept");
        const MatrixHandle matrix = MATcreate();
        load(*matrix, good);
        ASSERT_EQ(MATreorderGmin(*matrix, 1e-13, 1e-3, 0), Ok);
        const int firstPivot = equationsOf(*matrix, matrix->storage.order.rows)[0];

        load(*matrix, star(leaves, [&](int leaf) { return leaf == firstPivot ? 2 : 1e-9; }));
        ASSERT_EQ(MATreorderGmin(*matrix, 1e-13, 1e-3, 0), Ok);
        EXPECT_EQ(equationsOf(*matrix, matrix->storage.order.rows)[0], firstPivot);
        EXPECT_EQ(MATcounts(*matrix).fillIns, (leaves - 1) * (leaves - 2));

        if (renew) MATrenewPatchedOrder(*matrix);
        load(*matrix, good);
        ASSERT_EQ(MATreorderGmin(*matrix, 1e-13, 1e-3, 0), Ok);
        EXPECT_EQ(MATcounts(*matrix).fillIns, renew ? 0 : (leaves - 1) * (leaves - 2));
        if (renew) {
            EXPECT_EQ(equationsOf(*matrix, matrix->storage.order.rows), equationsOf(*fresh, fresh->storage.order.rows));
            EXPECT_EQ(equationsOf(*matrix, matrix->storage.order.columns),
                      equationsOf(*fresh, fresh->storage.order.columns));
        }
    }
}

TEST(MarkowitzProduct, StaysLargeForAHugeNode) {
    EXPECT_EQ(sparse::markowitzProduct(50'000, 50'000), sparse::largestProduct);
}

}  // namespace
}  // namespace zarel::test
