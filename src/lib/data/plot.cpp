#include "data/plot.h"

#include <algorithm>
#include <bit>

#include "shell/clock.h"
#include "util/streams.h"

namespace zarel {
namespace {

struct PlotRegistry {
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
    for (;; ++registry.counter) {
        std::string name = txt_format("%s%d", kind, registry.counter);
        if (!registry.byName.contains(txt_tolower(name))) return name;
    }
}

}  // namespace

std::size_t VectorList::homeOf(std::string_view name) const {
    return std::hash<std::string>{}(txt_tolower(name)) & (slots_.size() - 1);
}

VectorRef VectorList::find(std::string_view name) const {
    if (slots_.empty()) return nullptr;
    const VectorRef* newest = nullptr;  // of the namesakes
    for (std::size_t slot = homeOf(name); slots_[slot] != freeSlot; slot = after(slot)) {
        if (slots_[slot] == vacatedSlot) continue;
        const VectorRef& vector = order_[slots_[slot] - 1];
        if ((!newest || &vector > newest) && txt_ciequal(vector->name, name)) newest = &vector;
    }
    return newest ? *newest : nullptr;
}

void VectorList::reserve(std::size_t count) {
    order_.reserve(count);
    if (2 * count > slots_.size()) rehash(count);
}

void VectorList::add(VectorRef vector) {
    if (2 * (taken_ + 1) > slots_.size()) rehash(std::max(2 * (size() + 1), std::size_t{8}));
    order_.push_back(std::move(vector));
    insert(order_.size() - 1);
}

void VectorList::remove(const Vector& vector) {
    if (slots_.empty()) return;
    std::size_t slot = homeOf(vector.name);
    while (slots_[slot] != freeSlot && (slots_[slot] == vacatedSlot || order_[slots_[slot] - 1].get() != &vector)) {
        slot = after(slot);
    }
    if (slots_[slot] == freeSlot) return;
    order_[slots_[slot] - 1] = nullptr;
    slots_[slot] = vacatedSlot;
    ++gaps_;
    while (!order_.empty() && !order_.back()) {
        order_.pop_back();
        --gaps_;
    }
    if (2 * gaps_ > order_.size()) closeGaps();
}

void VectorList::insert(std::size_t place) {
    std::size_t slot = homeOf(order_[place]->name);
    while (slots_[slot] != freeSlot && slots_[slot] != vacatedSlot) slot = after(slot);
    if (slots_[slot] == freeSlot) ++taken_;
    slots_[slot] = static_cast<Slot>(place + 1);
}

void VectorList::rehash(std::size_t count) {
    slots_.assign(std::bit_ceil(2 * count), freeSlot);
    taken_ = 0;
    for (std::size_t place = 0; place < order_.size(); ++place) {
        if (order_[place]) insert(place);
    }
}

void VectorList::closeGaps() {
    std::erase(order_, nullptr);
    gaps_ = 0;
    rehash(order_.size());
}

VectorRef Plot::scale() const {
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
    plot->shortName = freeShortName(plot->longName);
    registry.add(plot);
    cp_addkword(KeywordClass::Plots, plot->shortName);
    setCurrentPlot(plot);
}

void plot_install(std::span<const PlotRef> plots) {
    for (const PlotRef& plot : plots) {
        printOut("Title:  %s\nName: %s\nDate: %s\n\n", plot->title, plot->longName, plot->date);
        for (const VectorRef& vector : plot->vectors) plot->keywords.insert(vector->name);
        plot->written = true;
        plot_link(plot);
    }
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
    if (plotNamed(plot->shortName) != plot) {
        printErr("Internal Error: kill plot -- not in list\n");
        return;
    }
    const auto place = registry.byName.extract(txt_tolower(plot->shortName)).mapped();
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
    if (!prefix.empty() && isDigit(prefix.back())) return plotNamed(prefix);
    const auto plot = std::ranges::find_if(
        registry.plots, [&](const PlotRef& candidate) { return plot_nameprefix(prefix, candidate->shortName); });
    return plot == registry.plots.end() ? nullptr : *plot;
}

PlotRef plotNamed(std::string_view shortName) {
    const auto entry = registry.byName.find(txt_tolower(shortName));
    return entry != registry.byName.end() && (*entry->second)->shortName == shortName ? *entry->second : nullptr;
}

}  // namespace zarel
