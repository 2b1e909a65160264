// Keeping curves inside the grid: the clippers against dense sampling, and arcs cut by the Smith chart's rim.
#include <gtest/gtest.h>

#include <numbers>
#include <random>

#include "graphics/grid.h"
#include "recorder.h"

namespace zarel::test {
namespace {

constexpr double pi = std::numbers::pi;

// The first and last of many points along the segment for which `inside` holds; none when there is none.
template <class Inside>
std::optional<Segment> sampledPart(Segment s, Inside inside) {
    constexpr int samples = 20000;
    std::optional<Segment> part;
    for (int i = 0; i <= samples; ++i) {
        const double t = double(i) / samples;
        const Point p{s.from.x + t * (s.to.x - s.from.x), s.from.y + t * (s.to.y - s.from.y)};
        if (!inside(p)) continue;
        if (!part) part = Segment{p, p};
        part->to = p;
    }
    return part;
}

double length(const Segment& s) {
    return distance(s.from, s.to);
}

template <class Clip, class Inside>
void expectLikeSampling(Segment s, Clip clip, Inside inside) {
    const std::optional<Segment> clipped = clip(s);
    const std::optional<Segment> sampled = sampledPart(s, inside);
    const auto show = [&] {
        return testing::Message() << s.from.x << "," << s.from.y << " " << s.to.x << "," << s.to.y;
    };
    if (!sampled) {
        EXPECT_TRUE(!clipped || length(*clipped) < 1.5) << show();
        return;
    }
    ASSERT_TRUE(clipped) << show();
    EXPECT_LT(distance(clipped->from, sampled->from), 1.5) << show();
    EXPECT_LT(distance(clipped->to, sampled->to), 1.5) << show();
}

TEST(Clipping, BothClippersKeepWhatLiesInside) {
    const Point lowerLeft{-100, -50};
    const Point upperRight{120, 80};
    const Circle circle{{10, -20}, 100};
    const auto inBox = [&](Point p) {
        return p.x >= lowerLeft.x && p.x <= upperRight.x && p.y >= lowerLeft.y && p.y <= upperRight.y;
    };
    const auto inCircle = [&](Point p) { return distance(p, circle.centre) <= circle.radius; };
    const auto clipBox = [&](Segment s) { return gr_cliprect(s, lowerLeft, upperRight); };
    const auto clipCircle = [&](Segment s) { return gr_clipcircle(s, circle); };

    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(-300, 300);
    for (int i = 0; i < 300; ++i) {
        const Segment s{{coordinate(random), coordinate(random)}, {coordinate(random), coordinate(random)}};
        expectLikeSampling(s, clipBox, inBox);
        expectLikeSampling(s, clipCircle, inCircle);
    }

    // A chord whose middle lies far from the middle of the segment, and a diagonal far beyond an int's reach once in
    // device units of a deep zoom.
    const std::optional<Segment> chord = gr_clipcircle({{-110, 0}, {500, 0}}, {{0, 0}, 100});
    ASSERT_TRUE(chord);
    EXPECT_NEAR(chord->from.x, -100, 1e-9);
    EXPECT_NEAR(chord->to.x, 100, 1e-9);
    const std::optional<Segment> diagonal = gr_cliprect({{-1e5, -1e5}, {1e5, 1e5}}, {60, 96}, {940, 896});
    ASSERT_TRUE(diagonal);
    EXPECT_NEAR(diagonal->from.x, 96, 1e-9);
    EXPECT_NEAR(diagonal->to.x, 896, 1e-9);
    EXPECT_FALSE(gr_cliprect({{-1e300, 0}, {-1e299, 5}}, {60, 96}, {940, 896}));
    EXPECT_FALSE(gr_clipcircle({{NAN, 0}, {0, 0}}, {{0, 0}, 100}));
}

// The angles that the recorded arcs cover, as a set of whole tenths of a degree, and whether all of them lie inside.
std::vector<bool> coveredTenths(const std::vector<Drawn>& drawn, const Circle& chart, bool& allInside) {
    std::vector<bool> covered(3600);
    allInside = true;
    for (const Drawn& arc : drawn) {
        if (arc.kind != Drawn::Arc) continue;
        const Circle circle{{double(arc.from.x), double(arc.from.y)}, double(arc.to.x)};
        for (double a = arc.start; a <= arc.end; a += 0.0005) {
            if (distance(circle.at(a), chart.centre) > chart.radius + 0.6) allInside = false;
            covered[static_cast<int>(std::fmod(a / pi * 1800 + 36000, 3600))] = true;
        }
    }
    return covered;
}

TEST(Clipping, SmithArcsAreDrawnJustInsideTheChart) {
    Recorder recorder;
    const Circle chart{{0, 0}, 200};
    const std::optional<double> end = gr_smitharc({{-150, 0}, 100}, 0, 0, chart, ArcAnswer::FirstEnd);
    bool allInside = false;
    const std::vector<bool> covered = coveredTenths(recorder.drawn(), chart, allInside);
    EXPECT_TRUE(allInside);
    // cos(alpha) = (150^2 + 100^2 - 200^2) / (2 150 100) = -1/4.
    const double alpha = std::acos(-0.25) * 1800 / pi;  // 1044.8 tenths of a degree
    for (int tenth = 0; tenth < 3600; ++tenth) {
        const double offset = std::min(tenth, 3600 - tenth);
        if (std::abs(offset - alpha) > 2) {
            EXPECT_EQ(covered[tenth], offset < alpha) << tenth;
        }
    }
    ASSERT_TRUE(end);
    EXPECT_NEAR(*end, alpha / 1800 * pi, 1e-9);

    // Random rings on and off the centre: what is drawn is what lies inside, in pieces of a unit or more.
    std::mt19937 random(11);
    // Whole numbers, as the arcs are drawn.
    std::uniform_int_distribution<int> place(-250, 250);
    std::uniform_int_distribution<int> size(5, 300);
    for (int i = 0; i < 200; ++i) {
        recorder.clear();
        const Circle ring{{double(place(random)), double(place(random))}, double(size(random))};
        gr_smitharc(ring, 0, 0, chart, ArcAnswer::FirstEnd);
        const std::vector<bool> drawn = coveredTenths(recorder.drawn(), chart, allInside);
        EXPECT_TRUE(allInside) << ring.centre.x << " " << ring.centre.y << " " << ring.radius;
        int wrong = 0;
        for (int tenth = 0; tenth < 3600; ++tenth) {
            const bool inside = distance(ring.at((tenth + 0.5) * pi / 1800), chart.centre) <= chart.radius;
            if (inside != drawn[tenth]) ++wrong;
        }
        const double shortestPiece = 1 / ring.radius * 1800 / pi;
        EXPECT_LE(wrong, 2 * shortestPiece + 6) << ring.centre.x << " " << ring.centre.y << " " << ring.radius;
    }
}

}  // namespace
}  // namespace zarel::test
