/*
 * Runs the compose and reshape commands on small named vectors and checks both the complaint and
 * the vector that is left. Each test walks a table of argument strings and reads the result back
 * through stored("a"). Compose replaces "a" on success, so its rows can share one set of inputs.
 * Reshape changes "a" itself, so that test defines it anew for every row.
 */
#include "data/commands/compose.h"

#include "data/commands/reshape.h"
#include "results_fixture.h"

namespace zarel::test {
namespace {

using testing::ElementsAre;

using Compose = ResultsTest;
using Reshape = ResultsTest;

TEST_F(Compose, MakesSeriesAndJoinsValues) {
    define("three", {1, 2, 3});
    define("two", {4, 5});
    // Joined vectors are padded with zeros to the largest size in each dimension. The 2 by 3
    // "wide" and the 3 by 1 "tall" both become 3 by 3, so "tall" turns into 7,0,0,8,0,0,9,0,0.
    define("wide", {1, 2, 3, 4, 5, 6})->setDimensions({2, 3});
    define("tall", {7, 8, 9})->setDimensions({3, 1});
    // A step given without a count includes the stop, while a count excludes it: lin=4 from 1 to 0
    // steps by -0.25 and ends at 0.25. A missing start is worked back from the stop, so lin=2
    // stop=5 step=2 begins at 5 - 2*2 = 1.
    const struct {
        const char* arguments;
        std::vector<double> values;
        const char* warning = "";
    } cases[] = {
        {"start=0 stop=0.3 step=0.1", {0, 0.1, 0.2, 0.3}},
        {"start= 0 stop =1 STEP = -0.25 other=x", {0, 0.25, 0.5, 0.75, 1}},
        {"start=1 stop=0 step=0.4", {1, 0.6, 0.2}},
        {"start=1 stop=0 lin=4", {1, 0.75, 0.5, 0.25}},
        {"start=0.3 stop=0 lin=3 step=0.1", {0.3, 0.2, 0.1}},
        {"start=1 stop=0 lin=2 step=3", {1, 0.5}, "Warning: bad step -- should be -0.5\n"},
        {"lin=3 step=2", {0, 2, 4}},
        {"lin=2 stop=5", {3, 4}},
        {"lin=2 stop=5 step=2", {1, 3}},
        {"values 7", {7}},
        {"values a 1k", {7, 1000}},
        {"values three two", {1, 2, 3, 4, 5, 0}},
        {"values wide tall", {1, 2, 3, 4, 5, 6, 0, 0, 0, 7, 0, 0, 8, 0, 0, 9, 0, 0}},
        {"values three 7", {1, 2, 3, 7, 0, 0}},
        {"values 7 three", {7, 1}},
        {"values wide 7 three", {1, 2, 3, 4, 5, 6, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}},
    };
    for (const auto& [arguments, values, warning] : cases) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(complaintsOf(com_compose, std::string("a ") + arguments), warning);
        EXPECT_THAT(reals(*stored("a")), testing::Pointwise(testing::DoubleNear(1e-15), values));
    }

    // One complex argument makes the whole result complex, so the 3 is stored as (3, 0).
    replaceVector({.name = "z", .data = std::vector{Complex(1, 2)}});
    com_compose({"a", "values", "3", "z"});
    EXPECT_THAT(stored("a")->data.complex(), ElementsAre(Complex(3, 0), Complex(1, 2)));
}

TEST_F(Compose, LeavesTheOldVectorWhenItRefuses) {
    const VectorRef old = define("a", {1, 2});
    define("wide", {1, 2, 3, 4, 5, 6})->setDimensions({2, 3});
    const std::pair<const char*, const char*> cases[] = {
        {"start", "bad syntax"},
        {"start=", "bad syntax"},
        {"lin=x", "bad parm lin = x"},
        {"lin=0.5", "bad parm lin = 0.5"},
        {"lin=3g", "bad parm lin = 3g"},
        {"start=0 stop=1 step=1p", "bad parm step = 1p"},
        {"lin=2 step=0", "step cannot = 0.0"},
        {"lin=4 log=2", "at most one of"},
        {"start=1 stop=10 dec=2", "dec: operation not supported"},
        {"lin=2 pool=x", "pool: operation not supported"},
        {"start=0 stop=1", "either one of"},
        {"values a wide", "same dimensionality"},
        {"values 5 wide", "same dimensionality"},
        {"values nosuch", "nosuch"},
    };
    for (const auto& [arguments, message] : cases) {
        EXPECT_THAT(complaintsOf(com_compose, std::string("a ") + arguments), testing::HasSubstr(message));
        // Comparing the references shows that "a" is still the same vector, not an equal copy.
        EXPECT_EQ(stored("a"), old) << arguments;
    }
}

TEST_F(Reshape, GivesTheShapeOrSaysWhyNot) {
    const char* const misfit = "dimensions don't fit \"a\" (total size = 12)\n";
    const char* const tooMany = "Maximum of 8 dimensions possible\n";
    const char* const syntax = "syntax error specifying dimensions\n";
    define("model", ramp(6))->setDimensions({2, 3});
    // An empty bracket or a missing last size is worked out from the 12 elements: [][3] gives 12 /
    // 3 = 4 rows. In "model a" the shape 2 by 3 of the reference leads and 2 completes it. The two
    // sizes of 4294967296 multiply to 2^64, which wraps to 0 in 64 bits, and must still be
    // refused.
    const struct {
        const char* arguments;
        Dimensions sizes;
        const char* message = "";
    } cases[] = {
        {"a [3]", {3, 4}},
        {"a[][3]", {4, 3}},
        {"a [2,]", {2, 6}},
        {"a [ 2 3 ] [2]", {2, 3, 2}},
        {"model a", {2, 3, 2}},
        {"b model [2,3] a [6]", {6, 2}, "'b' vector not found\n"},
        {"model [][] a [4]", {4, 3}, "dimensions underspecified at dimension 1\n"},
        {"a [5]", {12}, misfit},
        {"a [0]", {12}, misfit},
        {"a [4294967296,4294967296]", {12}, misfit},
        {"a [1,1,1,1,1,1,1,1]", {12}, tooMany},
        {"a [1,1,1,1,1,1,1,1,12]", {12}, tooMany},
        {"a [3", {12}, syntax},
        {"a [3x]", {12}, syntax},
        {"b a", {12}, "'b' reference vector not found\n"},
    };
    for (const auto& [arguments, sizes, message] : cases) {
        SCOPED_TRACE(arguments);
        define("a", ramp(12));
        EXPECT_EQ(complaintsOf(com_reshape, arguments), message);
        EXPECT_EQ(stored("a")->dimensions(), sizes);
    }
}

}  // namespace
}  // namespace zarel::test
