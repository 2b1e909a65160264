// Plots: the vectors of one run, of one section of a raw file or of the user's own making, and the list of all plots.
#pragma once

#include <cstdint>
#include <iterator>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/vector.h"
#include "shell/keywords.h"
#include "shell/value.h"
#include "shell/words.h"
#include "util/hash_slots.h"
#include "util/text.h"

namespace zarel {

// The permanent vectors of a plot, newest first. Adding, finding and removing one take constant time, amortised. They
// lie in the order of their adding; a removed one leaves a gap, and the list closes its gaps when they are half of it.
// A hash table of their places finds them by the lower case of their names.
class VectorList {
public:
    // Walks the vectors from the newest to the oldest, over the gaps.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = VectorRef;
        using difference_type = std::ptrdiff_t;
        using pointer = const VectorRef*;
        using reference = const VectorRef&;

        Iterator() = default;
        Iterator(const VectorRef* first, const VectorRef* next) : first_(first), next_(next) { skipGaps(); }

        reference operator*() const { return next_[-1]; }
        pointer operator->() const { return next_ - 1; }
        Iterator& operator++() {
            --next_;
            skipGaps();
            return *this;
        }
        // NOLINTNEXTLINE(cert-dcl21-cpp): a forward iterator's i++ gives a copy that can be changed
        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const Iterator& other) const { return next_ == other.next_; }

    private:
        void skipGaps() {
            while (next_ != first_ && !next_[-1]) --next_;
        }

        const VectorRef* first_ = nullptr;
        const VectorRef* next_ = nullptr;  // just after the vector that the iterator stands at
    };

    VectorList() = default;
    VectorList(const VectorList&) = delete;
    VectorList& operator=(const VectorList&) = delete;

    Iterator begin() const { return {order_.data(), order_.data() + order_.size()}; }
    Iterator end() const { return {order_.data(), order_.data()}; }
    std::size_t size() const { return order_.size() - gaps_; }
    bool empty() const { return order_.empty(); }
    const VectorRef& front() const { return order_.back(); }

    // The newest vector of that name, whatever its case; null when there is none.
    VectorRef find(std::string_view name) const;

    // Room for that many vectors in all, for a run that knows how many it makes.
    void reserve(std::size_t count);

    // For vec_new and vec_free.
    void add(VectorRef vector);
    void remove(const Vector& vector);

private:
    using Slot = NumberSlot;  // by the place in `order_`, hashed by the lower case of the name

    static std::uint32_t hashOf(std::string_view name);
    void closeGaps();

    std::vector<VectorRef> order_;  // the oldest first; never ends in a gap
    std::size_t gaps_ = 0;
    HashSlots<Slot> places_;
};

struct Plot {
    std::string title;
    std::string date;
    std::string longName;   // "Transient Analysis"
    std::string shortName;  // "tran1"; no two plots share one
    VectorList vectors;
    WordChain commands;                    // the "Command:" lines of its raw file
    std::vector<ShellVariable> variables;  // the "Option:" lines
    KeywordTree keywords;                  // its vector names for completion, parked here while another plot is current
    bool written = false;                  // it came from a raw file or has gone into one
    bool hasReference = false;             // its run swept something, which is its scale

    // The default scale; null while the plot has none. When the scale has been released, the newest vector takes its
    // place.
    VectorRef scale() const;
    void setScale(const VectorRef& vector);

private:
    mutable std::weak_ptr<Vector> scale_;
    mutable bool hasScale_ = false;
};

using PlotRef = std::shared_ptr<Plot>;

// All plots, newest first. The last is the constant plot, which is never destroyed, so there is always a current one.
const std::list<PlotRef>& plotList();
const PlotRef& constantPlot();
const PlotRef& currentPlot();

// Makes a plot of the list the current one.
void setCurrentPlot(const PlotRef& plot);

// An empty plot, dated now and not linked yet.
PlotRef plot_create(std::string_view longName, std::string_view title);

// Gives the plot its short name, puts it at the head of the list and makes it current.
void plot_link(const PlotRef& plot);

// Announces and links the plots of one raw file, in the order given, and moves the plot counter on.
void plot_install(std::span<const PlotRef> plots);

// Makes the newest plot that the name matches current, or an empty new one for "new".
void plot_select(std::string_view name);

// Releases the plot with its vectors.
void plot_destroy(PlotRef plot);

// Whether the prefix stands for the short name: "tran" does for "tran12", and "tran1" does not.
bool plot_nameprefix(std::string_view prefix, std::string_view shortName);

// The newest plot that the prefix stands for, and the plot of exactly this short name; null when there is none.
PlotRef findPlot(std::string_view prefix);
PlotRef plotNamed(std::string_view shortName);

}  // namespace zarel
