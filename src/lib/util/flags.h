// Bit operators for the scoped enumerations that are sets of flags. An enumeration opts in with
//
//     template <>
//     inline constexpr bool isFlagSet<Mode> = true;
#pragma once

#include <type_traits>

namespace zarel {

template <class Enum>
inline constexpr bool isFlagSet = false;

template <class Enum>
concept FlagSet = isFlagSet<Enum>;

template <FlagSet Flags>
constexpr auto bitsOf(Flags flags) {
    return static_cast<std::underlying_type_t<Flags>>(flags);
}

template <FlagSet Flags>
constexpr Flags operator|(Flags a, Flags b) {
    return static_cast<Flags>(bitsOf(a) | bitsOf(b));
}

template <FlagSet Flags>
constexpr Flags operator&(Flags a, Flags b) {
    return static_cast<Flags>(bitsOf(a) & bitsOf(b));
}

template <FlagSet Flags>
constexpr Flags operator~(Flags a) {
    return static_cast<Flags>(~bitsOf(a));
}

template <FlagSet Flags>
constexpr Flags& operator|=(Flags& a, Flags b) {
    return a = a | b;
}

template <FlagSet Flags>
constexpr Flags& operator&=(Flags& a, Flags b) {
    return a = a & b;
}

// Whether the set holds at least one of the wanted flags, and whether it holds them all.
template <FlagSet Flags>
constexpr bool has(Flags set, Flags wanted) {
    return bitsOf(set & wanted) != 0;
}

template <FlagSet Flags>
constexpr bool hasAll(Flags set, Flags wanted) {
    return (set & wanted) == wanted;
}

}  // namespace zarel
