// The functions behind the lossy line against the standard library's.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "devices/ltra/responses.h"

namespace zarel {
namespace {

TEST(Bessel, AgreesWithTheLibraryOnBothSidesOfTheSeam) {
    // 3.7499 and 3.75 lie just either side of the seam. I1 is odd, so its ratio at -x must be -1.
    for (const double x : {1e-6, 0.1, 1.0, 3.7499, 3.75, 5.0, 30.0, 600.0}) {
        EXPECT_NEAR(LTRAbesselI0(x) / std::cyl_bessel_i(0, x), 1, 1e-6) << x;
        EXPECT_NEAR(LTRAbesselI1(-x) / std::cyl_bessel_i(1, x), -1, 1e-6) << x;
        EXPECT_NEAR(LTRAbesselI1x(x) * x / std::cyl_bessel_i(1, x), 1, 1e-6) << x;
    }
    EXPECT_EQ(LTRAbesselI1x(0), 0.5);
}

TEST(Bessel, StaysFiniteWhereTheDecayCancelsItsGrowth) {
    constexpr double x = 1e5;
    // I0(1e5) alone would overflow a double. With the decay folded in, the result stays near 1 /
    // sqrt(2 pi x), whose relative error of about 1 / (8 x) is 1.25e-6.
    EXPECT_NEAR(LTRAbesselI0({x, x}) * std::sqrt(2 * std::numbers::pi * x), 1, 1e-5);
}

TEST(RlcResponses, TheThirdIsTheSlopeOfItsIntegral) {
    constexpr double td = 2;
    constexpr double beta = 0.5;
    constexpr double delta = 1e-4;
    // One time lies before the delay of 2. The others keep both ends of the central difference
    // past it.
    for (const double t : {1.0, 2.1, 5.0, 20.0}) {
        const double slope =
            (LTRArlcTerm3Int(t + delta, td, beta) - LTRArlcTerm3Int(t - delta, td, beta)) / (2 * delta);
        EXPECT_NEAR(LTRArlcTerm3(t, td, beta), slope, 1e-6) << t;
    }
}

}  // namespace
}  // namespace zarel
