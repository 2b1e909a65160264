// Plots: the vectors of one run, of one section of a raw file or of the user's own making, and the list of all plots.
#pragma once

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
#include "util/text.h"

namespace zarel {

// The permanent vectors of a plot, newest first. Adding, finding and removing one take constant time.
class VectorList {
public:
    VectorList() = default;
    VectorList(const VectorList&) = delete;
    VectorList& operator=(const VectorList&) = delete;

    auto begin() const { return order_.begin(); }
    auto end() const { return order_.end(); }
    std::size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    const VectorRef& front() const { return order_.front(); }

    // The newest vector of that name, whatever its case; null when there is none.
    VectorRef find(std::string_view name) const;

    // For vec_new and vec_free.
    void add(VectorRef vector);
    void remove(const Vector& vector);

private:
    using Order = std::list<VectorRef>;
    Order order_;
    NameMap<std::vector<Order::iterator>> byName_;  // by lower-case name; namesakes from the oldest to the newest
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
