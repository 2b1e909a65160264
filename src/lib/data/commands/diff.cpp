/*
 * Compares two plots by pairing their vectors and printing the elements that lie further apart
 * than the tolerances allow. com_diff picks the plots, pairs the vectors, optionally narrows the
 * pairs to the names given, and then compares pair by pair. Vectors without a partner are reported
 * during the pairing, before any names are applied, so those reports cover the whole of both
 * plots. The pairs point into the plots and own nothing, so both plots must stay in place until
 * the command ends.
 */
#include "data/commands/diff.h"

#include <algorithm>
#include <list>
#include <unordered_set>

#include "data/lookup.h"
#include "shell/variables.h"
#include "util/interrupt.h"
#include "util/streams.h"

namespace zarel {
namespace {

// The settings are read when an object is created, so each diff command uses the values in force
// at that moment.
struct Tolerances {
    double voltage = cp_getvar<double>("diff_vntol").value_or(1e-6);  // absolute, V
    double other = cp_getvar<double>("diff_abstol").value_or(1e-12);  // absolute
    double relative = cp_getvar<double>("diff_reltol").value_or(1e-3);
};

// Holds references only; something else, such as the plot list, must keep the plots alive.
struct PlotPair {
    const Plot& first;
    const Plot& second;
};

// Both members have the same folded name, kind and type, which later steps rely on when they look
// at the first alone.
struct VectorPair {
    const Vector* first;
    const Vector* second;
};

using VectorSet = std::unordered_set<const Vector*>;

// Two names denote the same vector when these are equal. One that begins with a digit is a node's voltage.
std::string foldedName(const std::string& name) {
    // For example, "12" and "V(12)" both become "v(12)". The test for an empty name must come
    // before front().
    return txt_tolower(!name.empty() && isDigit(name.front()) ? "v(" + name + ")" : name);
}

std::optional<PlotPair> namedPlots(const std::string& firstName, const std::string& secondName) {
    const PlotRef first = plotNamed(firstName);
    const PlotRef second = plotNamed(secondName);
    if (first && second) return PlotPair{*first, *second};
    // When neither name is known, the first one is reported.
    printErr("Error: no such plot %s\n", first ? secondName : firstName);
    return std::nullopt;
}

// The only two plots that there are; a word must name one of them.
std::optional<PlotPair> onlyPlots(const WordChain& words) {
    // The word is only checked and does not affect the order: the front of the list is the first
    // plot even if the word names the other one.
    if (plotList().size() != 2) {
        printErr("Error: plot names not given.\n");
        return std::nullopt;
    }
    if (!words.empty() && !plotNamed(words.front())) {
        printErr("Error: no such plot \"%s\"\n", words.front());
        return std::nullopt;
    }
    const PlotPair plots{*plotList().front(), *plotList().back()};
    printOut("Plots are \"%s\" and \"%s\"\n", plots.first.shortName, plots.second.shortName);
    return plots;
}

// These are warnings only, and the comparison goes on.
void warnIfUnrelated(const Plot& a, const Plot& b) {
    if (a.longName != b.longName) {
        printErr("Warning: plots %s and %s seem to be of different types\n", a.shortName, b.shortName);
    }
    if (a.title != b.title) {
        printErr("Warning: plots %s and %s seem to be from different circuits\n", a.shortName, b.shortName);
    }
}

void reportUnpaired(const Vector& vector, const Plot& own, const Plot& other) {
    printErr(">>> %s vector %s in %s not in %s, or of wrong type\n", vector.isReal() ? "real" : "complex", vector.name,
             own.shortName, other.shortName);
}

// Pairs the vectors of equal name, kind and type, in the order of their plots, and reports the others.
std::vector<VectorPair> pairVectors(const PlotPair& plots) {
    // Kind and type are part of the key, so a real v(1) in one plot never pairs with a complex
    // v(1) in the other; both are then reported as unpaired.
    const auto keyOf = [](const Vector& v) { return txt_format("%d %d %s", v.isReal(), v.type, foldedName(v.name)); };
    // Vectors with equal keys queue up in plot order, so duplicates pair first with first and
    // second with second.
    NameMap<std::list<const Vector*>> candidates;
    for (const VectorRef& vector : plots.second.vectors) candidates[keyOf(*vector)].push_back(vector.get());

    std::vector<VectorPair> pairs;
    VectorSet taken;
    for (const VectorRef& vector : plots.first.vectors) {
        // An unknown key creates an empty list here, which then reads as having no partner.
        std::list<const Vector*>& partners = candidates[keyOf(*vector)];
        if (partners.empty()) {
            reportUnpaired(*vector, plots.first, plots.second);
        } else {
            pairs.push_back({vector.get(), partners.front()});
            // The partner has to be recorded before pop_front removes it from the queue; the loop
            // below reports the vectors of the second plot that are not in this set.
            taken.insert(partners.front());
            partners.pop_front();
        }
    }
    for (const VectorRef& vector : plots.second.vectors) {
        if (!taken.contains(vector.get())) reportUnpaired(*vector, plots.second, plots.first);
    }
    return pairs;
}

// Drops the pairs that none of the names stands for.
void keepNamed(std::vector<VectorPair>& pairs, std::span<const std::string> names, const PlotPair& plots) {
    // Names from both plots count as present, so a name found in just one of them gives no "no
    // such vector" message even though no pair can match it.
    std::unordered_set<std::string> present;
    for (const Plot* plot : {&plots.first, &plots.second}) {
        for (const VectorRef& vector : plot->vectors) present.insert(foldedName(vector->name));
    }

    std::unordered_set<std::string> wanted;
    for (const std::string& name : names) {
        bool found = present.contains(foldedName(name));
        // The name is added as typed and also through whatever vec_findcase returns for it, so one
        // word can stand for several vectors.
        wanted.insert(foldedName(name));
        for (const Plot* plot : {&plots.first, &plots.second}) {
            for (const VectorRef& vector : vec_findcase(name, *plot)) {
                wanted.insert(foldedName(vector->name));
                found = true;
            }
        }
        if (!found) printErr("Error: no such vector %s\n", name);
    }
    // Checking the first vector is enough, because both names of a pair fold to the same text.
    std::erase_if(pairs, [&](const VectorPair& pair) { return !wanted.contains(foldedName(pair.first->name)); });
}

// An infinity or a NaN agrees only with its like.
bool differ(Complex a, Complex b, double absolute, double relative) {
    const auto alike = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    // Equal infinities have to be caught here, since their difference below would be NaN and count
    // as a disagreement.
    if (alike(a.real(), b.real()) && alike(a.imag(), b.imag())) return false;
    const double distance = std::abs(a - b);
    // The larger magnitude sets the relative part, so swapping a and b changes nothing. With a
    // relative tolerance of 1e-3 and an absolute one of 1e-6, 1 and 1.001 agree (0.001 against
    // 0.001002), while 1 and 1.002 differ (0.002 against 0.001003).
    return !std::isfinite(distance) || distance > relative * std::max(std::abs(a), std::abs(b)) + absolute;
}

void printDifference(const PlotPair& plots, const Vector& first, const Vector& second, std::size_t i) {
    const std::string left = txt_format("%s.%s[%d]", plots.first.shortName, first.name, i);
    const std::string right = txt_format("%s.%s[%d]", plots.second.shortName, second.name, i);
    const Complex a = first.data.at(i);
    const Complex b = second.data.at(i);
    // The pairing guarantees that the second vector is of the same kind, so one test chooses the
    // format for both.
    if (first.isReal()) {
        printOut("%s = %-15s %s = %s\n", left, num_format(a.real()), right, num_format(b.real()));
    } else {
        printOut("%s = %-10s, %-10s %s = %-10s, %s\n", left, num_format(a.real()), num_format(a.imag()), right,
                 num_format(b.real()), num_format(b.imag()));
    }
}

void reportIfShorter(const Vector& vector, const Plot& own, const Vector& partner, const Plot& other) {
    // The caller tries both orders; equal lengths print nothing, and unequal lengths print one
    // line, from the shorter vector's side.
    if (vector.length() >= partner.length()) return;
    printOut(">>> %s is %d long in %s and %d long in %s\n", vector.name, vector.length(), own.shortName,
             partner.length(), other.shortName);
}

void compare(const PlotPair& plots, const Vector& first, const Vector& second, const Tolerances& tolerances) {
    // Both vectors have the same type, so the first decides which absolute tolerance applies.
    const double absolute = first.type == VectorType::Voltage ? tolerances.voltage : tolerances.other;
    // Elements beyond the shorter length have no counterpart and are covered by the length report
    // alone.
    const std::size_t common = std::min(first.length(), second.length());
    for (std::size_t i = 0; i < common; ++i) {
        throwIfInterrupted();
        if (differ(first.data.at(i), second.data.at(i), absolute, tolerances.relative)) {
            printDifference(plots, first, second, i);
        }
    }
    reportIfShorter(first, plots.first, second, plots.second);
    reportIfShorter(second, plots.second, first, plots.first);
}

}  // namespace

void com_diff(const WordChain& words) {
    // Two words or more name the plots, and any further ones name vectors. With a single word or
    // none, the two plots must be the only ones, and all pairs are compared.
    const std::optional<PlotPair> plots = words.size() >= 2 ? namedPlots(words[0], words[1]) : onlyPlots(words);
    if (!plots) return;
    warnIfUnrelated(plots->first, plots->second);

    std::vector<VectorPair> pairs = pairVectors(*plots);
    if (words.size() > 2 && words[2] != "all") keepNamed(pairs, std::span(words).subspan(2), *plots);
    const Tolerances tolerances;
    for (const auto [first, second] : pairs) compare(*plots, *first, *second, tolerances);
}

}  // namespace zarel
