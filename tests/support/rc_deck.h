// A deck whose answers have a closed form: the capacitor charges through the resistor as 1 - exp(-t / 1 ms).
#pragma once

namespace zarel::test {

inline constexpr const char* rcChargingDeck =
    "rc charge\n"
    "v1 1 0 dc 1 ac 1\n"
    "r1 1 2 1k\n"
    "c1 2 0 1u ic=0\n"
    ".end\n";

}  // namespace zarel::test
