/*
 * Finds the vectors that a name stands for and puts them in natural order. A name is first split
 * into plot and vector, then tried in that plot under several spellings, and then among the
 * constants. A name with a leading @ that no plot holds is asked of the circuit through the data
 * hooks. An empty chain means that nothing was found. The comparison that orders the results
 * treats runs of digits as numbers.
 */
#include "data/lookup.h"

#include <algorithm>

#include "data/hooks.h"
#include "util/streams.h"

namespace zarel {
namespace {

// Takes the leading run of digits off the text and gives it without its leading zeros.
std::string_view takeDigits(std::string_view& text) {
    const std::string_view run(text.begin(), std::ranges::find_if_not(text, isDigit));
    text.remove_prefix(run.size());
    // For a run of zeros the search gives npos, which the minimum turns into the length of the
    // run. So "0" and "000" both become empty and compare equal, and "007" becomes "7".
    return run.substr(std::min(run.find_first_not_of('0'), run.size()));
}

// The n of "x(n)", whatever the x.
std::string_view argumentOf(std::string_view call) {
    return call.substr(2, call.size() - 3);
}

VectorChain findInEveryPlot(std::string_view name) {
    VectorChain found;
    for (const PlotRef& plot : plotList()) {
        if (plot == constantPlot()) continue;
        const VectorChain hits = vec_findcase(name, *plot);
        found.insert(found.end(), hits.begin(), hits.end());
    }
    if (found.empty()) printErr("Error: plot wildcard (name %s) matches nothing\n", name);
    return found;
}

VectorChain findStored(std::string_view name) {
    PlotRef plot = currentPlot();
    if (const std::size_t dot = name.find('.'); dot != name.npos) {
        const std::string_view plotPart = name.substr(0, dot);
        if (txt_ciequal(plotPart, "all")) return findInEveryPlot(name.substr(dot + 1));
        // A dot may also belong to the vector's own name. When the part before it names no plot,
        // the whole name is looked up in the current plot; otherwise the prefix is cut off, also
        // for the later search among the constants.
        if (const PlotRef named = findPlot(plotPart)) {
            plot = named;
            name.remove_prefix(dot + 1);
        }
    }
    VectorChain found = vec_findcase(name, *plot);
    return found.empty() ? vec_findcase(name, *constantPlot()) : found;
}

// The value of "device[parameter]", or that of a statistic when there are no brackets.
VectorChain fetchParameter(std::string_view text) {
    // This must be asked first: until start-up fills the hooks, queryParameter is a null pointer,
    // and hasCircuit answers false.
    if (!dataHooks.hasCircuit()) {
        printErr("Error: No circuit loaded.\n");
        return {};
    }
    const std::size_t bracket = text.find('[');
    const std::string_view device = text.substr(0, bracket);
    std::optional<std::string_view> parameter;
    // "m1[vth]" gives the device m1 and the parameter vth. Without a closing bracket the computed
    // length is huge, and substr cuts it at the end of the text.
    if (bracket != text.npos) parameter = text.substr(bracket + 1, text.find(']', bracket) - bracket - 1);

    const std::optional<double> value = numberIn(dataHooks.queryParameter(device, parameter));
    if (!value) return {};
    return {vec_new({.name = std::string(device), .data = std::vector{*value}})};
}

}  // namespace

VectorChain vec_inplot(std::string_view name, const Plot& plot) {
    if (txt_ciequal(name, "all")) return {plot.vectors.begin(), plot.vectors.end()};
    VectorRef vector = plot.vectors.find(name);
    // A node voltage may be stored under its call form, so "out" also finds "v(out)". The plain
    // name wins.
    if (!vector) vector = plot.vectors.find(txt_format("v(%s)", name));
    return vector ? VectorChain{vector} : VectorChain{};
}

VectorChain vec_findcase(std::string_view name, const Plot& plot) {
    VectorChain found = vec_inplot(name, plot);
    if (!found.empty() || name.size() < 3 || name[1] != '(' || name.back() != ')') return found;
    // Only a lower-case "i(" names a branch current: I(vcc) is the vector vcc.
    const std::optional<std::string> branch = name.starts_with("i(") ? branchNameOf(name) : std::nullopt;
    // "v(out)" falls back to "out" and "i(vcc)" to "vcc#branch". When that branch is missing, the
    // vector vcc is not tried. The case is tested above because branchNameOf accepts either one.
    return branch ? vec_inplot(*branch, plot) : vec_inplot(argumentOf(name), plot);
}

VectorChain vec_fetch(std::string_view name) {
    VectorChain found = findStored(name);
    // The plots come first, so a parameter recorded under its @ name is taken from there and the
    // circuit is not asked.
    if (found.empty() && name.starts_with('@')) return fetchParameter(name.substr(1));
    vec_sortchain(found);
    return found;
}

VectorChain fetchOrReport(const std::string& word) {
    // The lookup uses the word without its quotes, while the message repeats it as given.
    VectorChain found = vec_fetch(word_unquote(word));
    if (found.empty()) printErr("Error: no such vector as %s.\n", word);
    return found;
}

std::optional<std::string> branchNameOf(std::string_view name) {
    // Both tests together ensure at least three characters, which argumentOf needs: "i(" alone
    // does not end with a closing parenthesis.
    if (!txt_ciprefix("i(", name) || !name.ends_with(')')) return std::nullopt;
    return txt_format("%s#branch", argumentOf(name));
}

void vec_sortchain(VectorChain& chain) {
    if (chain.size() < 2) return;
    // Orders by plot and then by vector name, so tran2 comes before tran10. A vector whose plot is
    // gone counts as having an empty plot name and comes first. Names such as a1 and a01 compare
    // equal, and the stable sort keeps them in the order found.
    std::ranges::stable_sort(chain, [](const VectorRef& a, const VectorRef& b) {
        const PlotRef plotA = a->plot.lock();
        const PlotRef plotB = b->plot.lock();
        const int plotOrder =
            plotA == plotB ? 0 : txt_natcmp(plotA ? plotA->shortName : "", plotB ? plotB->shortName : "");
        return (plotOrder != 0 ? plotOrder : txt_natcmp(a->name, b->name)) < 0;
    });
}

// Gives a negative, zero or positive number. For "v10" and "v9" the v is skipped, then two digits
// against one make the first larger.
int txt_natcmp(std::string_view a, std::string_view b) {
    while (!a.empty() && !b.empty()) {
        if (isDigit(a.front()) && isDigit(b.front())) {
            // Without leading zeros the longer number is the larger, and numbers of one length compare as texts.
            const std::string_view x = takeDigits(a);
            const std::string_view y = takeDigits(b);
            if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
            if (const int order = x.compare(y)) return order;
        } else if (a.front() != b.front()) {
            // As signed values, bytes above 127 are negative and sort before the ASCII characters
            // on any platform.
            return static_cast<signed char>(a.front()) - static_cast<signed char>(b.front());
        } else {
            a.remove_prefix(1);
            b.remove_prefix(1);
        }
    }
    // One text is used up here, and the one with characters left is larger: "v1" comes before
    // "v1a".
    return static_cast<int>(!a.empty()) - static_cast<int>(!b.empty());
}

}  // namespace zarel
