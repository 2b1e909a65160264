/*
 * Keeps the times a transient run must land on in one ordered set, thinned on insertion, so
 * planning a step reads only its front.
 */
#include "engine/breakpoints.h"

#include <iterator>

#include "engine/front_end.h"

namespace zarel {

ErrorCode CKTaddBreak(SimCircuit& ckt, double time) {
    if (time < ckt.time) {
        report(Severity::Panic, "breakpoint in the past - HELP!");
        return Panic;
    }
    const auto liesJustBefore = [&](double a, double b) { return a <= b && b - a <= ckt.minBreak; };
    // Not-a-number passes the comparison above and is dropped here. Returning early near tstop
    // also keeps the replacement below from erasing the final time.
    if (std::isnan(time) || liesJustBefore(time, ckt.tstop)) return Ok;

    std::set<double>& breaks = ckt.breakTimes;
    auto next = breaks.upper_bound(time);
    // With minBreak 1 and a lone entry at 10, posting 9.5 replaces it, while 10.5 or another 10 is
    // dropped.
    if (next != breaks.end() && liesJustBefore(time, *next)) {
        next = breaks.erase(next);
    } else if (next != breaks.begin() && liesJustBefore(*std::prev(next), time)) {
        return Ok;
    }
    breaks.insert(next, time);
    return Ok;
}

void CKTdropBreak(SimCircuit& ckt) {
    if (!ckt.breakTimes.empty()) ckt.breakTimes.erase(ckt.breakTimes.begin());
}

double firstBreak(const SimCircuit& ckt) {
    return ckt.breakTimes.empty() ? ckt.tstop : *ckt.breakTimes.begin();
}

double secondBreak(const SimCircuit& ckt) {
    // When tstop is the sole entry, both look-ups answer tstop, so their difference is 0.
    return ckt.breakTimes.size() < 2 ? ckt.tstop : *std::next(ckt.breakTimes.begin());
}

}  // namespace zarel
