// Plots as files and as characters, read back by outside tools: the PostScript interpreter and the Unix plot filter.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>

#include "graphics/geometry.h"
#include "support/files.h"
#include "support/program.h"
#include "util/format.h"

namespace zarel::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// Draws plots with the program, reads the files back into a Picture of lines, arcs and labels, and
// checks these against coordinates worked out from the circuit. Two readers, one for PostScript
// and one for Unix plot files, fill the same structure, so that expectCharging can judge both
// formats. Character plots are checked on their text lines through fieldLines instead. The
// low-pass deck has a time constant of 1k * 1u = 1 ms, from which the expected curve, the corner
// frequency and the marked columns follow.
constexpr std::string_view lowPass = "low pass\nv1 1 0 dc 1 ac 1\nr1 1 2 1k\nc1 2 0 1u ic=0\n.end\n";

struct Line {
    Point from;
    Point to;
};

struct Label {
    Point at;
    std::string text;
};

// What a picture holds: its straight lines, its arcs as (centre, radius, degrees from, to) and its texts.
struct Picture {
    // One entry per stroke: a drawn path of several points becomes a chain in which each line
    // starts where the one before it ended.
    std::vector<Line> lines;
    std::vector<std::array<double, 5>> arcs;
    std::vector<Label> labels;

    // The lines that run inside the box without being one of its grid lines.
    std::vector<Line> curveIn(Point lowerLeft, Point upperRight) const {
        std::vector<Line> curve;
        // The edges count as inside, so a curve that touches the frame is kept.
        const auto inside = [&](Point p) {
            return p.x >= lowerLeft.x && p.x <= upperRight.x && p.y >= lowerLeft.y && p.y <= upperRight.y;
        };
        for (const Line& line : lines) {
            // A grid line is known by its length: upright or level, and at least as long as the
            // box is high or wide. The frame falls under this too. A shorter level piece, such as
            // a flat part of the curve, stays in.
            const bool across =
                (line.from.x == line.to.x && std::abs(line.to.y - line.from.y) >= upperRight.y - lowerLeft.y) ||
                (line.from.y == line.to.y && std::abs(line.to.x - line.from.x) >= upperRight.x - lowerLeft.x);
            if (!across && inside(line.from) && inside(line.to)) curve.push_back(line);
        }
        return curve;
    }

    bool hasLine(Point a, Point b) const {
        // A line may have been drawn from either end. The ends must match exactly, with no
        // tolerance.
        return std::ranges::any_of(
            lines, [&](const Line& l) { return (l.from == a && l.to == b) || (l.from == b && l.to == a); });
    }
};

// The tokens of a PostScript file as this program writes it: numbers, names and strings.
Picture readPostScript(const std::string& file) {
    Picture picture;
    const std::string text = readFile(file);
    // Operands are read from the top but not taken off, since what lies deeper does no harm. In
    // "10 20 moveto" number(2) is 10, the x, and number(1) is 20, the y.
    std::vector<std::string> stack;
    Point current;
    for (std::size_t i = 0; i < text.size();) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        if (text[i] == '%') {
            // If the file ends within a comment, find gives npos, which is beyond the size and
            // ends the loop.
            i = text.find('\n', i);
            continue;
        }
        std::string token;
        if (text[i] == '(') {
            for (++i; text[i] != ')'; ++i) {
                // The character after a backslash is taken as it is, so an escaped parenthesis
                // belongs to the text and does not end it.
                if (text[i] == '\\') ++i;
                token += text[i];
            }
            ++i;
            stack.push_back(token);
            // The text goes straight to the stack and past the comparisons below, so a label that
            // reads "show" or "arc" is not taken for an operator.
            continue;
        }
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) token += text[i++];
        const auto number = [&](std::size_t back) { return std::stod(stack[stack.size() - back]); };
        if (token == "moveto") {
            current = {number(2), number(1)};
        } else if (token == "lineto") {
            const Point to{number(2), number(1)};
            picture.lines.push_back({current, to});
            current = to;
        } else if (token == "arc") {
            picture.arcs.push_back({number(5), number(4), number(3), number(2), number(1)});
        } else if (token == "show") {
            picture.labels.push_back({current, stack.back()});
        } else {
            // Names without a meaning here are stacked like operands. This does not disturb the
            // reader, because the operands of an operator stand directly before it.
            stack.push_back(token);
        }
    }
    return picture;
}

// A Unix plot file as the plot filter lists it.
Picture readUnixPlot(const std::string& file) {
    // The option -l reads the numbers low byte first, and -O asks for a listing in readable text
    // instead of binary.
    const ProgramRun listing = runTool("plot -l -T meta -O " + file);
    EXPECT_EQ(listing.status, 0) << listing.err;
    Picture picture;
    std::istringstream in(listing.out);
    Point current;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string op;
        words >> op;
        Point p;
        if (op == "$" && words >> p.x >> p.y) current = p;
        if (op == ")" && words >> p.x >> p.y) {
            picture.lines.push_back({current, p});
            current = p;
        }
        // The label is cut from the whole line, because reading it word by word would lose its
        // spaces.
        if (line.starts_with("Tlx")) picture.labels.push_back({current, line.substr(3)});
    }
    return picture;
}

double distanceToCurve(Point p, const std::vector<Point>& curve) {
    // With no points the distance stays HUGE_VAL, so a check for an upper limit fails instead of
    // passing on an empty curve.
    double nearest = HUGE_VAL;
    for (const Point& q : curve) nearest = std::min(nearest, distance(p, q));
    return nearest;
}

double distanceToLines(Point p, const std::vector<Line>& lines) {
    double nearest = HUGE_VAL;
    for (const Line& line : lines) {
        // Each line is sampled at 101 places, both ends included, so the result can be too large
        // by a small part of the line's length, but not too small.
        for (int i = 0; i <= 100; ++i) {
            const double t = i / 100.0;
            nearest = std::min(nearest, distance(p, {line.from.x + t * (line.to.x - line.from.x),
                                                     line.from.y + t * (line.to.y - line.from.y)}));
        }
    }
    return nearest;
}

// The charging of the capacitor, 1 - exp(-t / 1 ms), from 0 to 5 ms in a grid box.
std::vector<Point> charging(Point lowerLeft, Point upperRight) {
    std::vector<Point> points;
    // The samples lie 0.1 us apart. In a box 800 units high the curve climbs less than 0.1 unit
    // from one to the next, so the nearest sample is as good as the nearest point of the curve.
    for (int i = 0; i <= 50000; ++i) {
        const double t = 5e-3 * i / 50000;
        points.push_back({lowerLeft.x + t / 5e-3 * (upperRight.x - lowerLeft.x),
                          lowerLeft.y + (1 - std::exp(-t / 1e-3)) * (upperRight.y - lowerLeft.y)});
    }
    return points;
}

void expectCharging(const Picture& picture, Point lowerLeft, Point upperRight, Point atOneMs) {
    // The lower left corner gives the left and bottom edges of the frame, the upper right corner
    // the other two.
    for (const Point& corner : {lowerLeft, upperRight}) {
        EXPECT_TRUE(picture.hasLine({corner.x, lowerLeft.y}, {corner.x, upperRight.y})) << corner.x;
        EXPECT_TRUE(picture.hasLine({lowerLeft.x, corner.y}, {upperRight.x, corner.y})) << corner.y;
    }
    const std::vector<Line> curve = picture.curveIn(lowerLeft, upperRight);
    // Without this the loop below would pass on an empty curve.
    ASSERT_GT(curve.size(), 20u);
    const std::vector<Point> exact = charging(lowerLeft, upperRight);
    for (const Line& line : curve) {
        EXPECT_LE(distanceToCurve(line.to, exact), 2) << line.to.x << " " << line.to.y;
    }
    // The loop shows that what is drawn lies on the exact curve; this shows the reverse for one
    // point, that the curve was drawn where it has to pass.
    EXPECT_LE(distanceToLines(atOneMs, curve), 1.5);
}

TEST(Plots, HardcopiesOfATransientShowTheCharge) {
    writeFile("deck", lowPass);
    // With uic the run starts from ic=0; from an operating point the capacitor would be charged
    // already and the curve flat. The first hardcopy comes before hcopydevtype is set and so gives
    // the Unix plot format.
    const std::string out = outputOf(
        "tran 10u 5m uic\nhardcopy f v(2) xlimit 0 5m ylimit 0 1\n"
        "set hcopydevtype=postscript\nhardcopy g v(2) xlimit 0 5m ylimit 0 1",
        {"deck"});
    EXPECT_THAT(out, HasSubstr("The file \"f\" may be printed with the Unix \"plot\" command,\n"));
    EXPECT_THAT(out, HasSubstr("The file \"g\" may be printed on a postscript printer.\n"));

    // At 1 ms the curve is a fifth of the way across and 1 - 1/e = 0.632 of the way up: 60 + 0.2 *
    // 880 = 236 and 96 + 0.632 * 800 = 602. The PostScript box gives 78 + 0.2 * 490 = 176 and 104
    // + 0.632 * 445 = 385 in the same way.
    expectCharging(readUnixPlot("f"), {60, 96}, {940, 896}, {236, 602});
    expectCharging(readPostScript("g"), {78, 104}, {568, 549}, {176, 385});

    const ProgramRun box = runTool("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox g");
    EXPECT_EQ(box.status, 0);
    // The bbox device of Ghostscript writes its result to the error stream.
    std::istringstream boundingBox(box.err);
    std::string tag;
    int left = 0, bottom = 0, right = 0, top = 0;
    ASSERT_TRUE(boundingBox >> tag >> left >> bottom >> right >> top && tag == "%%BoundingBox:") << box.err;
    EXPECT_GE(left, 54);
    EXPECT_GE(bottom, 54);
    EXPECT_LE(right, 612);
    EXPECT_LE(top, 612);
}

TEST(Plots, LogarithmicAxisOfAnAcSweep) {
    writeFile("deck", lowPass);
    outputOf("ac dec 20 10 100k\nset hcopydevtype=postscript\nhardcopy g mag(v(2)) xlog xlimit 10 100k ylimit 0 1",
             {"deck"});
    const Picture picture = readPostScript("g");
    // Four decades share the 488 units from 78 to 566, so a grid line stands every 122. The corner
    // frequency lies log10(15.915) = 1.202 decades from the left, at 78 + 1.202 * 122 = 225, and
    // its height is 104 + 0.7071 * 445 = 419.
    for (const double x : {78, 200, 322, 444, 566}) EXPECT_TRUE(picture.hasLine({x, 104}, {x, 549})) << x;
    EXPECT_TRUE(std::ranges::any_of(picture.labels, [](const Label& l) { return l.text == "10^3"; }));
    // |v(2)| = 0.7071 at 1 / (2 pi 1 ms) = 159.15 Hz.
    EXPECT_LE(distanceToLines({225, 419}, picture.curveIn({78, 104}, {566, 549})), 2);
}

TEST(Plots, SmithChartStaysInsideItsCircle) {
    outputOf("let z = (1,1)\nset hcopydevtype=postscript\nhardcopy s z smith pointplot");
    const Picture picture = readPostScript("s");
    const Point centre{319, 327};
    const double radius = 223;
    // The rim is the one full circle with this centre and radius. The distances below are measured
    // from it, so the test stops if it is missing.
    ASSERT_TRUE(std::ranges::any_of(picture.arcs, [&](const auto& arc) {
        return arc[0] == centre.x && arc[1] == centre.y && arc[2] == radius && arc[4] - arc[3] == 360;
    }));
    ASSERT_GT(picture.arcs.size(), 40u);
    for (const auto& [x, y, r, from, to] : picture.arcs) {
        // Walking along the arc in quarter degrees finds one that leaves the circle midway, even
        // if both its ends lie inside. The 2 units allow for rounding.
        for (double a = from; a <= to; a += 0.25) {
            const double angle = a * std::numbers::pi / 180;
            EXPECT_LE(distance({x + r * std::cos(angle), y + r * std::sin(angle)}, centre), radius + 2)
                << x << " " << y << " " << r << " " << from << " " << to;
        }
    }

    // A degree label stands outside its point of the rim, with the degree mark "o" after it.
    constexpr int charWidth = 6;
    constexpr int halfHeight = 21 / 2;
    constexpr int textRaise = 4;
    int degreeLabels = 0;
    for (std::size_t i = 0; i + 1 < picture.labels.size(); ++i) {
        const Label& label = picture.labels[i];
        // A number counts as a degree label if the very next text is "o"; other numbers on the
        // chart are passed over.
        if (picture.labels[i + 1].text != "o" || label.text.find_first_not_of("0123456789") != label.text.npos)
            continue;
        ++degreeLabels;
        // The mark "o" counts as one more character, so that the middle is that of the whole
        // label: for "90" half the width is (2 + 1) * 6 / 2 = 9.
        const int halfWidth = (static_cast<int>(label.text.size()) + 1) * charWidth / 2;
        const Point middle{label.at.x + halfWidth, label.at.y - textRaise + halfHeight};
        double degrees = std::atan2(middle.y - centre.y, middle.x - centre.x) * 180 / std::numbers::pi;
        // Since atan2 gives -180 to 180, the lower half is moved up to match the labels: -90
        // becomes 270. A label for 0 may come out slightly below zero and must stay there, hence
        // the limit of -1.
        if (degrees < -1) degrees += 360;
        EXPECT_NEAR(degrees, std::stod(label.text), 2) << label.text;
    }
    // Guards against a loop that found no labels and so checked nothing.
    EXPECT_GT(degreeLabels, 20);

    // 1 + j is (0.2, 0.4) in the reflection plane: its "o" is centred there.
    EXPECT_TRUE(std::ranges::any_of(picture.labels, [](const Label& l) {
        // For z = 1 + j, (z - 1) / (z + 1) = j / (2 + j) = 0.2 + 0.4j. On the chart that is 319 +
        // 0.2 * 223 = 364 and 327 + 0.4 * 223 = 416. The text starts 3 to the left of it, half the
        // width of a character.
        return l.text == "o" && l.at == Point{364 - 3, 416 - 7 + textRaise};
    }));
}

TEST(Plots, PointsOnTheEdgesOfTheGridAreDrawn) {
    outputOf(
        "compose ramp start=0 stop=1 step=0.1\nset hcopydevtype=postscript\n"
        "hardcopy g ramp vs ramp pointplot xlimit 0 1 ylimit 0 1");
    const Picture picture = readPostScript("g");
    const auto points = std::ranges::count_if(picture.labels, [](const Label& l) { return l.text == "o"; });
    // From 0 to 1 in steps of 0.1 there are 11 values, the first and last exactly on the edges.
    // The legend's "o : " is a different text and does not add to the count.
    EXPECT_EQ(points, 11);
    EXPECT_TRUE(std::ranges::any_of(picture.labels, [](const Label& l) { return l.text == "o : "; }));
}

// The field lines of a character plot: the scale's value first, the field from column 22 on.
std::vector<std::string> fieldLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        // Column 0 is left for the sign, so a line of the field has the first digit of its scale
        // value in column 1. The length is tested first, which makes that column safe to read.
        if (line.size() > 22 && line[1] != ' ' && std::isdigit(static_cast<unsigned char>(line[1]))) {
            lines.push_back(line);
        }
    }
    return lines;
}

// A vector's own plot style chooses the plot type of a fresh plot, but not of one that keeps the last one's; what it
// chose is kept, whichever command drew.
TEST(Plots, SamepKeepsThePlotTypeAgainstTheVectorsStyle) {
    // Both vectors hold the same four values, but v(d) alone carries a plot style. Differences
    // between the pictures therefore come from the plot type and not from the data.
    writeFile("dots.raw",
              "Title: dots\nDate: today\nPlotname: Transient Analysis\nFlags: real\nNo. Variables: 3\n"
              "No. Points: 4\nVariables:\n\t0\ttime\ttime\n\t1\tv(d)\tvoltage plot=2\n\t2\tv(e)\tvoltage\n"
              "Values:\n0\t0\n\t1\n\t1\n1\t1\n\t3\n\t3\n2\t2\n\t2\n\t2\n3\t3\n\t4\n\t4\n");
    outputOf(
        "load dots.raw\nhardcopy points v(d)\nhardcopy lines v(d) linplot\nhardcopy kept v(d) samep\n"
        "hardcopy x v(d)\nhardcopy afterhardcopy v(e) samep\nasciiplot v(d)\nhardcopy afterascii v(e) samep");
    const Picture points = readUnixPlot("points"), lines = readUnixPlot("lines"), kept = readUnixPlot("kept");
    // Points are drawn as labels and a line plot as strokes, so four data points shift the counts
    // by at least four in each direction.
    EXPECT_GT(points.labels.size(), lines.labels.size() + 3);
    EXPECT_LT(points.lines.size() + 3, lines.lines.size());
    EXPECT_EQ(kept.labels.size(), lines.labels.size());
    EXPECT_EQ(kept.lines.size(), lines.lines.size());
    // v(e) has no style of its own, so points in these files can come only from the type kept from
    // the plot of v(d) before them.
    for (const std::string file : {"afterhardcopy", "afterascii"}) {
        const Picture picture = readUnixPlot(file);
        EXPECT_EQ(picture.labels.size(), points.labels.size()) << file;
        EXPECT_EQ(picture.lines.size(), points.lines.size()) << file;
    }
}

TEST(Plots, CharacterPlots) {
    writeFile("deck", lowPass);
    const std::vector<std::string> lines =
        fieldLines(outputOf("tran 0.1m 5m uic\nasciiplot v(2) ylimit 0 1", {"deck"}));
    // 5 ms in steps of 0.1 ms make 50 steps and 51 lines, so the line for a whole millisecond is
    // at ten times its number.
    ASSERT_EQ(lines.size(), 51u);
    constexpr std::size_t field = 22;
    // The columns fit a field of 50 with the fraction cut off: 0.632 * 50 = 31.6 gives 31, 0.865 *
    // 50 = 43.2 gives 43 and 0.950 * 50 = 47.5 gives 47.
    for (const auto& [ms, column] : std::vector<std::pair<int, std::size_t>>{{1, 31}, {2, 43}, {3, 47}}) {
        const std::string& line = lines[std::size_t{10} * ms];
        EXPECT_EQ(std::stod(line.substr(0, 11)), ms * 1e-3);
        // The search starts at the field, because the numbers before it may have a plus sign in
        // their exponent.
        EXPECT_EQ(line.find('+', field), field + column) << line;
    }

    // Against another scale the data stay as they are: the lines run over the values of v(2), not over the times.
    const std::vector<std::string> against = fieldLines(outputOf("tran 0.1m 5m uic\nasciiplot v(1) vs v(2)", {"deck"}));
    ASSERT_FALSE(against.empty());
    // The last scale value is the final voltage, 0.993; a scale of times would end at 0.005.
    EXPECT_NEAR(std::stod(against.back().substr(0, 11)), 1 - std::exp(-5.0), 0.01);

    // A sweep that falls has to be drawn as it stands.
    writeFile("deck", lowPass);
    const ProgramRun falling = runCommands("dc v1 5 0 -0.5\nasciiplot v(2)\nasciiplot v(2) nointerp", {"deck"});
    EXPECT_THAT(falling.err, HasSubstr("not monotonic"));
    const std::vector<std::string> swept = fieldLines(falling.out);
    // One sweep has 11 points, from 5 down to 0. The output holds that of both asciiplot commands,
    // so two full listings would give 22 lines.
    ASSERT_EQ(swept.size(), 11u);
    for (std::size_t i = 0; i < swept.size(); ++i) {
        EXPECT_NEAR(std::stod(swept[i].substr(0, 11)), 5 - 0.5 * i, 1e-9);
        // The second group of 11 characters holds v(2). At DC no current flows through the
        // resistor, so it equals the swept source.
        EXPECT_NEAR(std::stod(swept[i].substr(11, 11)), 5 - 0.5 * i, 1e-6);
    }
}

// Points that no column can show are left out, as a drawn plot leaves them out; their values are still listed.
TEST(Plots, CharacterPlotsLeaveOutValuesThatAreNotFinite) {
    writeFile("odd.raw",
              "Title: odd\nDate: today\nPlotname: Transient Analysis\nFlags: real\nNo. Variables: 2\n"
              "No. Points: 7\nVariables:\n\t0\ttime\ttime\n\t1\tv(x)\tvoltage\nValues:\n"
              "0\t0\n\t0\n1\t1\n\t1\n2\t2\n\tinf\n3\t3\n\tnan\n4\t4\n\t-inf\n5\t5\n\t2\n6\t6\n\t3\n");
    for (const std::string_view options : {"", " nointerp"}) {
        const std::vector<std::string> lines =
            fieldLines(outputOf(txt_format("load odd.raw\nasciiplot v(x)%s", options)));
        ASSERT_EQ(lines.size(), 7u) << options;
        std::size_t last = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::size_t mark = lines[i].find('+', 22);
            // Exactly the rows 2 to 4, which hold inf, nan and -inf, must be without a mark. Both
            // sides are truth values, so a missing mark on a finite row fails as well as an extra
            // one.
            EXPECT_EQ(lines[i].find_first_of("+X", 22) == std::string::npos, i >= 2 && i <= 4) << lines[i];
            if (mark == std::string::npos) continue;
            // The finite values rise from 0 through 1 and 2 to 3, so each mark has to stand
            // further right than the last, also across the gap.
            EXPECT_GT(mark + (i == 0), last) << lines[i];
            last = mark;
        }
        EXPECT_EQ(lines[3].substr(0, 22), " 3.000e+00  nan       ");
        EXPECT_EQ(lines[4].substr(0, 22), " 4.000e+00 -inf       ");
    }
}

TEST(Plots, HardcopiesAreSafeAndHonest) {
    writeFile("deck", lowPass);
    const std::string out = outputOf(
        "tran 0.1m 5m uic\ndisplay\nset hcopydevtype=postscript\n"
        "hardcopy g v(2) xlabel \"a) show (X) print (b\"\nhardcopy f v(2) vs v(1)\ndisplay",
        {"deck"});
    const std::size_t first = out.find("Here are the vectors");
    const std::size_t second = out.find("Here are the vectors", first + 1);
    ASSERT_NE(second, out.npos) << out;
    // The first listing ends where the hint about the first file begins, the second runs to the
    // end of the output. Equal texts mean that the hardcopies left no vectors of their own behind.
    EXPECT_EQ(out.substr(first, out.find("The file", first) - first), out.substr(second));

    // An unescaped parenthesis in the axis label would end the PostScript string early and leave
    // words such as show to be run. The whole label in the extracted text and an empty error
    // stream rule this out.
    const ProgramRun text = runTool("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -o - g");
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.err, "");
    EXPECT_THAT(text.out, HasSubstr("a) show (X) print (b"));

    // Without words the file is a temporary one and the vector comes from a prompt; with `hcopydev` it goes again.
    const ProgramRun asked = runCommands("tran 0.1m 5m uic\nhardcopy\nv(2)", {"deck"});
    EXPECT_THAT(asked.out, HasSubstr("which variable ? : "));
    EXPECT_THAT(asked.out, HasSubstr("The file \"hc0.tmp\" may be printed"));
    EXPECT_FALSE(readUnixPlot("hc0.tmp").lines.empty());
    // The file has to go before the next run, or the check that hc0.tmp does not exist would find
    // this one.
    std::remove("hc0.tmp");
    runCommands("tran 0.1m 5m uic\nset hcopydev=lp\nhardcopy\nv(2)", {"deck"});
    EXPECT_FALSE(std::filesystem::exists("hc0.tmp"));

    // A file that cannot take the data is reported, and no hint says that it may be printed.
    const ProgramRun full = runCommands("tran 0.1m 5m uic\nhardcopy /dev/full v(2)", {"deck"});
    EXPECT_THAT(full.err, HasSubstr("/dev/full: No space left on device"));
    EXPECT_THAT(full.out, Not(HasSubstr("may be printed")));

    // Limits a rounding error apart, data that are not all finite, limits whose span overflows and deltas too fine to
    // count still give a plot.
    const ProgramRun odd = runCommands(
        "tran 0.1m 5m uic\nlet u = exp(1000*v(2))\nlet w = u - u\nhardcopy f u w\n"
        "hardcopy h v(2) ylimit 15 15.000000000000002\nlet z = (1e308,1e308)\nhardcopy p z polar\n"
        "hardcopy d v(2) xdelta 1e-300 ydelta 1e-320",
        {"deck"});
    // Since exp(1000 * v(2)) overflows once v(2) passes about 0.71, u reaches infinity and w,
    // infinity minus infinity, is not a number. The two limits near 15 are neighbouring doubles,
    // and from -1e308 to 1e308 is more than a double can hold.
    EXPECT_EQ(odd.err, "");
    for (const char* file : {"f", "h", "p", "d"}) EXPECT_FALSE(readUnixPlot(file).lines.empty()) << file;
    // A grid line for each step of 1e-300 could not be finished, so a small count shows that such
    // deltas do not set the number of lines.
    EXPECT_LT(readUnixPlot("d").lines.size(), 500u);
}

}  // namespace
}  // namespace zarel::test
