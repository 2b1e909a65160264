/*
 * Keeps every linked plot in one registry, a list with a table of short names that points into it,
 * and tracks which plot is current. A new plot comes from plot_create and is then passed to
 * plot_link, which names it, lists it and makes it current. Changing the current plot also swaps
 * the vector names used for completion, so all changes go through setCurrentPlot. The code also
 * holds the vector list of a plot, whose hash table refers to vectors by place and must be kept in
 * step with every move.
 */
#include "data/plot.h"

#include <algorithm>

#include "shell/clock.h"
#include "util/streams.h"

namespace zarel {
namespace {

struct PlotRegistry {
    // The constant plot is listed before all others, and add only puts plots in front of it, so it
    // stays last, where constantPlot looks for it. It is also the first current plot.
    PlotRegistry() {
        current->title = "Constant values";
        current->date = "Thu Jan  1 00:00:00 1970";
        current->longName = "constants";
        current->shortName = "const";
        current->written = true;
        add(current);
    }

    void add(const PlotRef& plot) {
        plots.push_front(plot);
        // A list iterator stays valid while other plots come and go, so the table can keep it
        // until its own plot is erased.
        byName[txt_tolower(plot->shortName)] = plots.begin();
    }

    std::list<PlotRef> plots;
    NameMap<std::list<PlotRef>::iterator> byName;  // by lower-case short name
    PlotRef current = std::make_shared<Plot>();
    int counter = 1;  // the number in the next short name, shared by all kinds
};

PlotRegistry registry;

std::string freeShortName(std::string_view longName) {
    const std::string kind = plot_kind(longName).value_or("unknown");
    // The counter moves only past names that are taken. If it is 1 and "tran1" exists, the next
    // "tran" plot becomes "tran2", and a plot of another kind made after it also starts trying at
    // 2.
    for (;; ++registry.counter) {
        std::string name = txt_format("%s%d", kind, registry.counter);
        if (!registry.byName.contains(txt_tolower(name))) return name;
    }
}

}  // namespace

std::uint32_t VectorList::hashOf(std::string_view name) {
    return textHash(txt_tolower(name));
}

VectorRef VectorList::find(std::string_view name) const {
    const std::uint32_t hash = hashOf(name);
    std::uint32_t newest = 0;  // the place plus one of the newest namesake
    places_.forEachInRun(hash, [&](const Slot& slot) {
        // Namesakes may share the list, and the highest number is the one added last. Equal hashes
        // can belong to different names, so the names are compared too.
        if (slot.hashed == hash && slot.number > newest && txt_ciequal(order_[slot.number - 1]->name, name)) {
            newest = slot.number;
        }
    });
    return newest ? order_[newest - 1] : nullptr;
}

void VectorList::reserve(std::size_t count) {
    order_.reserve(count);
    places_.reserve(count);
}

void VectorList::add(VectorRef vector) {
    // The hash is taken before the vector is moved from. The name must not change while the vector
    // is listed, or find and remove would search under the wrong hash.
    const std::uint32_t hash = hashOf(vector->name);
    order_.push_back(std::move(vector));
    places_.insert({hash, static_cast<std::uint32_t>(order_.size())});
}

void VectorList::remove(const Vector& vector) {
    const Slot* slot =
        places_.find(hashOf(vector.name), [&](const Slot& s) { return order_[s.number - 1].get() == &vector; });
    if (!slot) return;
    // This may release the last reference to the vector, so `vector` must not be used from here
    // on.
    order_[slot->number - 1] = nullptr;
    places_.erase(slot);
    ++gaps_;
    // The list must not end in a gap, since front and empty rely on it. Removing c from a, gap, c
    // drops two places and leaves only a.
    while (!order_.empty() && !order_.back()) {
        order_.pop_back();
        --gaps_;
    }
    // Three gaps in 5 places close the list, but three in 6 do not. Closing renumbers the places
    // and invalidates iterators.
    if (2 * gaps_ > order_.size()) closeGaps();
}

void VectorList::closeGaps() {
    std::erase(order_, nullptr);
    gaps_ = 0;
    places_.clear();
    places_.reserve(order_.size());
    for (std::size_t place = 0; place < order_.size(); ++place) {
        places_.insert({hashOf(order_[place]->name), static_cast<std::uint32_t>(place + 1)});
    }
}

VectorRef Plot::scale() const {
    // An expired pointer alone could also mean that no scale was ever set. The flag tells the two
    // apart, so a plot without a scale does not acquire one here.
    if (hasScale_ && scale_.expired()) {
        hasScale_ = !vectors.empty();
        if (hasScale_) scale_ = vectors.front();
    }
    return scale_.lock();
}

void Plot::setScale(const VectorRef& vector) {
    scale_ = vector;
    hasScale_ = vector != nullptr;
}

const std::list<PlotRef>& plotList() {
    return registry.plots;
}

const PlotRef& constantPlot() {
    return registry.plots.back();
}

const PlotRef& currentPlot() {
    return registry.current;
}

void setCurrentPlot(const PlotRef& plot) {
    if (plot == registry.current) return;
    // The new plot's names go in and the old plot's come out, to be parked in the plot that is
    // still current. This must therefore precede the change of `current`.
    registry.current->keywords = cp_kwswapclass(KeywordClass::Vectors, std::move(plot->keywords));
    registry.current = plot;
}

PlotRef plot_create(std::string_view longName, std::string_view title) {
    PlotRef plot = std::make_shared<Plot>();
    plot->title = title;
    plot->date = ft_datetext();
    plot->longName = longName;
    plot->keywords.insert("all");
    return plot;
}

void plot_link(const PlotRef& plot) {
    // The short name has to be set before add, which uses it as the key.
    plot->shortName = freeShortName(plot->longName);
    registry.add(plot);
    cp_addkword(KeywordClass::Plots, plot->shortName);
    setCurrentPlot(plot);
}

void plot_install(std::span<const PlotRef> plots) {
    for (const PlotRef& plot : plots) {
        printOut("Title:  %s\nName: %s\nDate: %s\n\n", plot->title, plot->longName, plot->date);
        // The names must be in the tree before plot_link hands it over to completion.
        for (const VectorRef& vector : plot->vectors) plot->keywords.insert(vector->name);
        plot->written = true;
        plot_link(plot);
    }
    // Moving on once per file lets plots of different kinds from one file share a number.
    ++registry.counter;
}

void plot_select(std::string_view name) {
    if (txt_ciequal(name, "new")) {
        plot_link(plot_create("unknown", "Anonymous"));
    } else if (const PlotRef plot = findPlot(name)) {
        setCurrentPlot(plot);
    } else {
        printErr("Error: no such plot named %s\n", name);
    }
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the plot outlives its place in the list
void plot_destroy(PlotRef plot) {
    if (plot == constantPlot()) {
        printErr("Error: can't destroy the constant plot\n");
        return;
    }
    // A plot that was never linked stops here, so the extract below is sure to find its entry.
    if (plotNamed(plot->shortName) != plot) {
        printErr("Internal Error: kill plot -- not in list\n");
        return;
    }
    const auto place = registry.byName.extract(txt_tolower(plot->shortName)).mapped();
    // The next newer plot takes over, or the next older one if the newest goes; the constant plot
    // guarantees that there is one. This needs `place`, so it comes before the erase.
    if (plot == registry.current)
        setCurrentPlot(place == registry.plots.begin() ? *std::next(place) : *std::prev(place));
    registry.plots.erase(place);
    cp_kwremove(KeywordClass::Plots, plot->shortName);  // completion offers only the plots that exist
    while (!plot->vectors.empty()) vec_free(*plot->vectors.front());
}

bool plot_nameprefix(std::string_view prefix, std::string_view shortName) {
    return prefix.empty() || prefix == shortName || (shortName.starts_with(prefix) && !isDigit(prefix.back()));
}

PlotRef findPlot(std::string_view prefix) {
    // A prefix ending in a digit can only match a whole name, so the table answers without a walk.
    // An empty prefix gives the newest plot.
    if (!prefix.empty() && isDigit(prefix.back())) return plotNamed(prefix);
    const auto plot = std::ranges::find_if(
        registry.plots, [&](const PlotRef& candidate) { return plot_nameprefix(prefix, candidate->shortName); });
    return plot == registry.plots.end() ? nullptr : *plot;
}

PlotRef plotNamed(std::string_view shortName) {
    const auto entry = registry.byName.find(txt_tolower(shortName));
    // The table ignores case but the result does not: "Tran1" reaches the entry of "tran1" and
    // still gives null.
    return entry != registry.byName.end() && (*entry->second)->shortName == shortName ? *entry->second : nullptr;
}

}  // namespace zarel
