/*
 * Writes a listing to the current output stream and stops for a reply whenever the screen is full.
 * pager_start decides whether to page at all, pager_write follows the position character by
 * character, and pager_prompt turns the reply into the new flow. They share one page state, so
 * there is one listing at a time, and pager_end puts it back to straight output.
 */
#include "shell/pager.h"

#include "shell/input.h"
#include "shell/settings.h"
#include "shell/variables.h"
#include "util/interrupt.h"

namespace zarel {

namespace {

constexpr int defaultPageWidth = 80;
// For pageHeight, the layout of plots and tables; the screen that is paged falls back to
// defaultScreenHeight instead.
constexpr int defaultPageHeight = 60;
constexpr int defaultScreenHeight = 24;
constexpr int promptLines = 2;
constexpr int tabStop = 8;

enum class Flow { Straight, Paged, Discarded };

struct Page {
    // Discarded makes later calls of pager_write return without writing, until a listing begins or
    // ends.
    Flow flow = Flow::Straight;
    // Stays 0 unless paging. advance divides by it, so it may run only while the flow is Paged.
    int width = 0;
    int height = 0;  // without the lines of the prompt
    int column = 0;
    int line = 0;
};

Page page;

// Moves the position past the character. True when that fills the page.
bool advance(char c) {
    switch (c) {
        case '\f': return true;
        // On to the next multiple of 8: column 3 goes to 8, and column 8 to 16.
        case '\t': page.column += tabStop - page.column % tabStop; break;
        case '\n':
            page.column = 0;
            ++page.line;
            break;
        default: ++page.column;
    }
    // Long lines wrap: at width 80 the 80th character adds a line and sets the column to 0.
    page.line += page.column / page.width;
    page.column %= page.width;
    return page.line >= page.height;
}

// Asks how the listing is to go on.
Flow pager_prompt() {
    for (;;) {
        // The end of the input counts as "q", so the loop cannot ask forever.
        const std::string reply = cp_readreply("\n\t-- hit return for more, ? for help -- ").value_or("q");
        switch (reply.empty() ? ' ' : reply.front()) {
            case ' ': return Flow::Paged;
            case 'q': return Flow::Discarded;
            case 'c': return Flow::Straight;
            case '?':
                printOut(
                    "\nPossible responses:\n"
                    "\t<cr>   : Print another screenful\n"
                    "\tq <cr> : Discard the rest of the output\n"
                    "\tc <cr> : Continuously print the rest of the output\n"
                    "\t? <cr> : Print this help message\n");
                break;
            default: printOut("Character %d is no good\n", static_cast<unsigned char>(reply.front()));
        }
    }
}

}  // namespace

void pager_start() {
    // Reset first, so that the early return leaves the output straight.
    page = {};
    if (runMode.batch || !runMode.interactive || cp_getflag("nomoremode") || !atTerminal()) return;
    // A height of 24 leaves 22 lines for text. The minimum of 3 leaves one, so that a page is
    // never full before it has begun.
    page = {.flow = Flow::Paged,
            .width = settingAtLeast("width", 1, defaultPageWidth),
            .height = settingAtLeast("height", promptLines + 1, defaultScreenHeight) - promptLines};
}

int pageWidth() {
    return cp_getvar<int>("width").value_or(defaultPageWidth);
}

int pageHeight() {
    return cp_getvar<int>("height").value_or(defaultPageHeight);
}

void pager_end() {
    page = {};
}

void pager_write(std::string_view text) {
    // Tested before the flow, so a discarded listing can still be interrupted.
    throwIfInterrupted();
    if (page.flow == Flow::Discarded) return;
    std::size_t written = 0;
    for (std::size_t at = 0; at < text.size() && page.flow == Flow::Paged; ++at) {
        if (!advance(text[at])) continue;
        // The character that fills the page is held back until after the reply, and is not counted
        // on the new page.
        writeText(cp_outputstream, text.substr(written, at - written));
        written = at;
        page.flow = pager_prompt();
        page.column = page.line = 0;
    }
    writeText(cp_outputstream, text.substr(written));
}

}  // namespace zarel
