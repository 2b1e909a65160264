/*
 * Copies plain text and renders each conversion in turn. The format view and the argument span are
 * both consumed from the front, so a width or precision written as "*" must be taken before the
 * value it applies to. The helpers do not test for a missing letter or argument; they rely on the
 * compile-time check of the format.
 */
#include "util/format.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "util/text.h"

namespace zarel::formatting {
namespace {

// One "%..." item of a format.
struct Conversion {
    std::string flags;
    int width = 0;       // negative: aligned to the left
    int precision = -1;  // negative: none given
    char letter = 0;
};

// Takes the next argument off the list.
template <class T>
T take(std::span<const Argument>& arguments) {
    const T value = std::get<T>(arguments.front());
    arguments = arguments.subspan(1);
    return value;
}

// Reads a width or a precision: digits, or "*" for the next argument.
int readCount(std::string_view& format, std::span<const Argument>& arguments) {
    if (format.front() == '*') {
        format.remove_prefix(1);
        return static_cast<int>(take<long long>(arguments));
    }
    const int count = txt_scanuint(format);
    // A conversion letter always follows, so the search finds a place. Without digits nothing is
    // removed and the count is 0: "%.f" has precision 0.
    format.remove_prefix(format.find_first_not_of("0123456789"));
    return count;
}

Conversion readConversion(std::string_view& format, std::span<const Argument>& arguments) {
    Conversion conversion;
    // Flags go first, so that in "%08.3f" the 0 is a flag and the width is 8.
    conversion.flags = format.substr(0, format.find_first_not_of("-+ #0"));
    format.remove_prefix(conversion.flags.size());
    conversion.width = readCount(format, arguments);
    if (format.front() == '.') {
        format.remove_prefix(1);
        conversion.precision = readCount(format, arguments);
    }
    conversion.letter = format.front();
    format.remove_prefix(1);
    return conversion;
}

void appendText(std::string& out, const Conversion& conversion, std::string_view text) {
    if (conversion.precision >= 0) text = text.substr(0, conversion.precision);
    const std::size_t width = std::abs(conversion.width);
    const std::size_t padding = width > text.size() ? width - text.size() : 0;
    // A width of -6 from "*" sets "abc" before three spaces, as "%-6s" does.
    const bool alignLeft = conversion.width < 0 || txt_contains("-", conversion.flags);
    if (!alignLeft) out.append(padding, ' ');
    out += text;
    if (alignLeft) out.append(padding, ' ');
}

template <class Number>
void appendNumber(std::string& out, const Conversion& conversion, Number value) {
    // Width and precision are always passed as "*", so "%-8d" becomes "%-*.*lld"; snprintf takes a
    // negative precision as none given.
    const std::string format =
        "%" + conversion.flags + (std::is_integral_v<Number> ? "*.*ll" : "*.*") + conversion.letter;
    const std::size_t start = out.size();
    const auto printWithRoom = [&](std::size_t room) {
        out.resize(start + room);
        // The one byte beyond the room is the string's own terminator, which snprintf overwrites
        // with a zero.
        const int length =
            std::snprintf(&out[start], room + 1, format.c_str(), conversion.width, conversion.precision, value);
        return static_cast<std::size_t>(std::max(length, 0));
    };
    constexpr std::size_t usualRoom = 32;
    const std::size_t length = printWithRoom(usualRoom);
    // snprintf returns the full length even when it cuts the text: a number of 40 characters is
    // printed again with room for 40.
    if (length > usualRoom) printWithRoom(length);
    out.resize(start + length);
}

}  // namespace

std::string render(std::string_view format, std::span<const Argument> arguments) {
    std::string out;
    for (std::size_t percent; (percent = format.find('%')) != format.npos;) {
        out += format.substr(0, percent);
        format.remove_prefix(percent + 1);
        const Conversion conversion = readConversion(format, arguments);
        switch (conversion.letter) {
            case '%': out += '%'; break;
            case 's': appendText(out, conversion, take<std::string_view>(arguments)); break;
            case 'c': appendText(out, conversion, std::string(1, static_cast<char>(take<long long>(arguments)))); break;
            case 'd':
            case 'o':
            case 'x': appendNumber(out, conversion, take<long long>(arguments)); break;
            default: appendNumber(out, conversion, take<double>(arguments));
        }
    }
    out += format;
    return out;
}

}  // namespace zarel::formatting
