// Text formatting in the notation of printf, checked by the compiler.
//
// A format is always a constant, so text from a user can never act as one. The conversions are %d, %o, %x and %c for
// an integer of any width, %e, %f, %g, %E and %G for a real, and %s for any kind of string; flags, widths, precisions
// and "*" work as in printf. There are no length modifiers, and no result is ever cut.
#pragma once

#include <array>
#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace zarel {

namespace formatting {

using Argument = std::variant<long long, double, std::string_view>;

template <class T>
using ArgumentType = std::conditional_t<std::is_integral_v<T> || std::is_enum_v<T>, long long,
                                        std::conditional_t<std::is_floating_point_v<T>, double, std::string_view>>;

template <class T>
constexpr std::string_view conversionsFor = std::same_as<ArgumentType<T>, long long> ? "doxc*"
                                            : std::same_as<ArgumentType<T>, double>  ? "efgEG"
                                                                                     : "s";

// Not constexpr: reaching it while a format is checked stops the compiler with this name in the message.
void formatDoesNotMatchItsArguments();

consteval void check(std::string_view format, std::span<const std::string_view> allowed) {
    std::size_t used = 0;
    for (std::size_t at = format.find('%'); at != format.npos; at = format.find('%', at + 1)) {
        if (format.at(at + 1) == '%') {
            ++at;
            continue;
        }
        do {
            at = format.find_first_not_of("-+ #.0123456789", at + 1);
            if (used == allowed.size() || allowed[used++].find(format.at(at)) == format.npos) {
                formatDoesNotMatchItsArguments();
            }
        } while (format[at] == '*');
    }
    if (used != allowed.size()) formatDoesNotMatchItsArguments();
}

template <class... Args>
struct CheckedFormat {
    consteval CheckedFormat(const char* format) : text(format) {
        check(text, std::array<std::string_view, sizeof...(Args)>{conversionsFor<Args>...});
    }
    std::string_view text;
};

std::string render(std::string_view format, std::span<const Argument> arguments);

}  // namespace formatting

// The type of a format parameter that is followed by `const Args&...`.
template <class... Args>
using Format = formatting::CheckedFormat<std::type_identity_t<Args>...>;

template <class... Args>
std::string txt_format(Format<Args...> format, const Args&... args) {
    const std::array<formatting::Argument, sizeof...(Args)> arguments{
        static_cast<formatting::ArgumentType<Args>>(args)...};
    return formatting::render(format.text, arguments);
}

}  // namespace zarel
