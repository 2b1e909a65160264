// The plot window on a real X display: a virtual one that each test starts on a free display number and stops again.
// The keys and clicks come from xdotool, and the pictures from xwd.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <thread>

#include "support/files.h"
#include "support/program.h"
#include "support/rc_deck.h"

namespace zarel::test {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

class VirtualDisplay {
public:
    VirtualDisplay() {
        int pipe_[2];
        if (pipe(pipe_) != 0) return;
        server_ = fork();
        if (server_ == 0) {
            close(pipe_[0]);
            const std::string fd = std::to_string(pipe_[1]);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-noreset", "-nolisten",
                   "tcp", nullptr);
            _exit(127);
        }
        close(pipe_[1]);

        // The server writes its number once it is ready.
        pollfd ready{.fd = pipe_[0], .events = POLLIN};
        std::string number;
        char c;
        while (poll(&ready, 1, 20000) > 0 && read(pipe_[0], &c, 1) == 1 && c != '\n') number += c;
        close(pipe_[0]);
        if (!number.empty()) name_ = ":" + number;
    }

    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // A server that has not ended a few seconds after it was asked to is killed.
    ~VirtualDisplay() {
        if (server_ <= 0) return;
        kill(server_, SIGTERM);
        for (auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;) {
            if (waitpid(server_, nullptr, WNOHANG) == server_) return;
            std::this_thread::sleep_for(50ms);
        }
        kill(server_, SIGKILL);
        waitpid(server_, nullptr, 0);
    }

    const std::string& name() const { return name_; }

    // The output of a shell command run against this display, which must end within ten seconds.
    std::string run(const std::string& command) const {
        return runTool("DISPLAY=" + name_ + " timeout 10 " + command).out;
    }

private:
    pid_t server_ = 0;
    std::string name_;
};

struct Rgb {
    std::uint8_t red, green, blue;
    bool operator==(const Rgb&) const = default;
};

constexpr Rgb red{255, 0, 0};
constexpr Rgb green{0, 255, 0};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

    // The extent of the pixels of that colour: the largest x and the largest y, or -1 when there is none.
    std::pair<int, int> farthest(Rgb colour) const {
        std::pair<int, int> extent{-1, -1};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (at(x, y) == colour) extent = {std::max(extent.first, x), std::max(extent.second, y)};
            }
        }
        return extent;
    }

    std::size_t count(Rgb colour) const { return std::ranges::count(pixels, colour); }
};

std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// A window dump of a true-colour window with 32 bits a pixel.
Picture readDump(const std::string& dump) {
    enum Field {
        HeaderSize,
        Width = 4,
        Height,
        ByteOrder = 7,
        BitsPerPixel = 11,
        BytesPerLine,
        RedMask = 14,
        GreenMask,
        BlueMask,
        ColourCount = 19
    };
    constexpr std::size_t colourEntry = 12;
    Picture picture;
    if (dump.size() < 100) return picture;
    const auto field = [&](Field f) { return bigEndian(dump, 4 * static_cast<std::size_t>(f)); };
    if (field(BitsPerPixel) != 32) return picture;
    picture.width = static_cast<int>(field(Width));
    picture.height = static_cast<int>(field(Height));
    const std::size_t start = field(HeaderSize) + colourEntry * field(ColourCount);
    const std::size_t line = field(BytesPerLine);
    if (dump.size() < start + line * picture.height) return {};

    const auto channel = [](std::uint32_t pixel, std::uint32_t mask) {
        return static_cast<std::uint8_t>((pixel & mask) >> std::countr_zero(mask));
    };
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::size_t at = start + y * line + std::size_t{4} * x;
            std::uint32_t pixel = bigEndian(dump, at);
            if (field(ByteOrder) == 0) pixel = __builtin_bswap32(pixel);
            picture.pixels.push_back(
                {channel(pixel, field(RedMask)), channel(pixel, field(GreenMask)), channel(pixel, field(BlueMask))});
        }
    }
    return picture;
}

// The program with a deck of an RC charging curve, on its own display, and the window it opens.
class Desktop : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(display.name().empty()) << "no virtual display";
        writeFile("rc.cir", rcChargingDeck);

        // The font library keeps its cache to the end, which a build with the leak checker would report.
        writeFile("leaks", "leak:libfontconfig.so\n");
        terminal = std::make_unique<Terminal>(
            std::vector<std::string>{"rc.cir"},
            std::vector<std::string>{"DISPLAY=" + display.name(), "LSAN_OPTIONS=suppressions=leaks"});
        enter("tran 10u 5m uic");
    }

    // Types a line at the next prompt.
    void enter(const std::string& line) {
        terminal->waitFor(" -> ");
        terminal->type(line + '\n');
        terminal->waitFor("\n");
    }

    // The id of the window with that title, once it has appeared; empty when it does not.
    std::string windowNamed(const std::string& pattern) const {
        std::string id = display.run("xdotool search --sync --onlyvisible --name '" + pattern + "'");
        if (const std::size_t end = id.find('\n'); end != id.npos) id.resize(end);
        return id;
    }

    bool exists(const std::string& id) const {
        return display.run("xwininfo -id " + id).find("IsViewable") != std::string::npos;
    }

    Picture shot(const std::string& id) const {
        display.run("xwd -silent -id " + id + " -out shot.xwd");
        return readDump(readFile("shot.xwd"));
    }

    // Waits until the window's picture passes the test, and gives the last one taken.
    Picture shotWhen(const std::string& id, const std::function<bool(const Picture&)>& test) const {
        Picture picture;
        for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
            picture = shot(id);
            if (test(picture)) break;
            std::this_thread::sleep_for(100ms);
        }
        return picture;
    }

    // A click at a place of the window, such as an item of its menu.
    void click(const std::string& id, int x, int y, int button = 1) const {
        display.run("xdotool mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y) + " click " +
                    std::to_string(button));
        std::this_thread::sleep_for(200ms);
    }

    void choose(const std::string& id, int menu, int item) const {
        constexpr int menuRow = 11;
        constexpr int firstItem = 33;
        constexpr int itemHeight = 20;
        click(id, menu, menuRow);
        click(id, menu + 10, firstItem + itemHeight * item);
    }

    void keys(const std::string& id, const std::string& keys) const {
        display.run("xdotool windowfocus --sync " + id + " " + keys);
    }

    // Ends the session, which has an unsaved plot.
    void quit() {
        enter("quit");
        terminal->waitFor("(yes)? ");
        terminal->type("yes\n");
        EXPECT_EQ(terminal->finish(), 0);
    }

    std::string openPlot() {
        enter("plot v(2)");
        return windowNamed("^Zarel\\+ - rc charge$");
    }

    // The places of the menus in the menu bar.
    static constexpr int file = 18;
    static constexpr int trace = 60;
    static constexpr int cursor = 160;
    static constexpr int help = 210;

    VirtualDisplay display;
    std::unique_ptr<Terminal> terminal;
};

TEST_F(Desktop, PlotOpensAWindowThatFollowsItsSizeAndItsTraces) {
    const std::string window = openPlot();
    ASSERT_FALSE(window.empty()) << "no plot window";

    // The curve spans the plot area, which fills the window.
    const auto spans = [](const Picture& p) {
        const auto [x, y] = p.farthest(red);
        return p.width > 0 && x > 0.85 * p.width && y > 0.85 * p.height;
    };
    const Picture first = shotWhen(window, spans);
    EXPECT_TRUE(spans(first)) << first.width << " by " << first.height;
    EXPECT_GT(first.count(red), static_cast<std::size_t>(first.width));

    display.run("xdotool windowsize --sync " + window + " 700 500");
    const Picture resized = shotWhen(window, [&](const Picture& p) { return p.width == 700 && spans(p); });
    EXPECT_TRUE(resized.width == 700 && spans(resized)) << resized.width << " by " << resized.height;

    // A trace added through the dialog, which starts with the focus in its edit field.
    choose(window, trace, 0);
    const std::string add = windowNamed("^Add Trace...$");
    ASSERT_FALSE(add.empty()) << "no dialog to add traces";
    keys(add, "type 'v(1)'");
    keys(add, "key Return");
    const Picture added = shotWhen(window, [](const Picture& p) { return p.count(green) > 100; });
    EXPECT_GT(added.count(green), 100u);
    EXPECT_GT(added.count(red), 100u);

    // The trace dialog, the cursors with their readout, and "About".
    choose(window, trace, 1);
    const std::string remove = windowNamed("^Remove Trace...$");
    EXPECT_FALSE(remove.empty()) << "no dialog to remove traces";
    if (!remove.empty()) keys(remove, "key Escape");

    choose(window, cursor, 0);
    const std::string readout = windowNamed("^Cursor$");
    EXPECT_FALSE(readout.empty()) << "no cursor readout";
    choose(window, cursor, 0);
    EXPECT_FALSE(exists(readout));

    choose(window, help, 0);
    const std::string about = windowNamed("^About$");
    EXPECT_FALSE(about.empty()) << "no \"About\"";
    if (!about.empty()) keys(about, "key Return");

    // "Exit" returns to the prompt, and a hardcopy does not wait for a window.
    choose(window, file, 0);
    enter("hardcopy rc.plot v(2)");
    enter("echo back");
    terminal->waitFor("back\n");
    EXPECT_FALSE(exists(window));
    EXPECT_FALSE(readFile("rc.plot").empty());

    quit();
}

TEST_F(Desktop, AnInterruptClosesTheWindowAndTheNextPlotWaitsAgain) {
    const std::string first = openPlot();
    ASSERT_FALSE(first.empty()) << "no plot window";
    // A drawn curve shows that the plot has reached its window's loop, which the interrupt must end.
    const Picture drawn = shotWhen(first, [](const Picture& p) { return p.count(red) > 100; });
    ASSERT_GT(drawn.count(red), 100u) << "the plot was never drawn";
    terminal->type("\003");
    terminal->waitFor("Interrupt\n");
    terminal->waitFor(" -> ");
    EXPECT_FALSE(exists(first));

    terminal->type("plot v(2)\n");
    const std::string second = windowNamed("^Zarel\\+ - rc charge$");
    ASSERT_FALSE(second.empty()) << "no second plot window";
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(exists(second)) << "the plot has not waited for its window";

    choose(second, file, 0);
    quit();
}

// At a terminal each growth of an incremental plot waits for a line, which an interrupt also ends.
TEST_F(Desktop, AResumedIncrementalPlotOpensItsWindowAgain) {
    enter("iplot v(2)");
    enter("tran 1u 2 uic");
    ASSERT_FALSE(windowNamed("^Zarel\\+ - rc charge$").empty()) << "no window for the incremental plot";
    for (int i = 0; i < 4; ++i) {
        terminal->type("\n");
        std::this_thread::sleep_for(300ms);
    }
    terminal->type("\003");
    terminal->waitFor("simulation interrupted\n");

    // A plot takes the paused run's window, and closes it with its own.
    const std::string taken = openPlot();
    std::this_thread::sleep_for(1s);
    choose(taken, file, 0);
    enter("echo back");
    terminal->waitFor("back\n");
    EXPECT_FALSE(exists(taken));

    enter("resume");
    const std::string again = windowNamed("^Zarel\\+ - rc charge$");
    EXPECT_FALSE(again.empty()) << "the resumed plot has no window";
    if (!again.empty()) {
        const auto fromStart = [](const Picture& p) {
            const auto [x, y] = p.farthest(red);
            return x > 0.5 * p.width && y > 0.85 * p.height;
        };
        EXPECT_TRUE(fromStart(shotWhen(again, fromStart))) << "the curve so far is not shown again";
    }
    terminal->type("\003");
    terminal->waitFor("simulation interrupted\n");
    quit();
}

TEST_F(Desktop, AHardcopyOnTheScreenDeviceSaysWhereItMayBePrinted) {
    enter("set hcopydevtype = QVT");
    enter("hardcopy rc.qvt v(2)");
    terminal->waitFor("The file \"rc.qvt\" may be printed on a QVT device.\n");
    quit();
}

TEST(NoDisplay, TheScreenIsMissedButHardcopiesAreMade) {
    writeFile("rc.cir", rcChargingDeck);
    Terminal terminal({"rc.cir"});
    EXPECT_THAT(terminal.waitFor(" -> "), HasSubstr("external error:  QVT error: Can't open or close device\n"
                                                    "Warning: can't initialize display device for graphics.\n"));
    terminal.type("tran 10u 5m uic\n");
    terminal.waitFor(" -> ");
    terminal.type("plot v(2)\n");
    EXPECT_THAT(terminal.waitFor(" -> "), HasSubstr("Can't open viewport for graphics.\n"));
    terminal.type("set hcopydevtype = postscript\nhardcopy rc.ps v(2)\nquit\nyes\n");
    EXPECT_EQ(terminal.finish(), 0);
    EXPECT_TRUE(readFile("rc.ps").starts_with("%!PS-Adobe"));
    EXPECT_THAT(readFile("rc.ps"), HasSubstr("showpage"));
}

}  // namespace
}  // namespace zarel::test
