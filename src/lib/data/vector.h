// Vectors: named arrays of real or complex results.
//
// A permanent vector belongs to its plot and is found by name. Every other vector is a temporary, which vec_new keeps
// alive until vec_gc runs after the command. References that outlast a command are weak, so they empty themselves when
// their vector or plot is released.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "util/numbers.h"

namespace zarel {

struct Plot;

// The elements of a vector. Copies share their storage until one of them is edited.
class Samples {
public:
    Samples() : Samples(std::vector<double>{}) {}
    Samples(std::vector<double> values) : storage_(std::make_shared<Storage>(std::move(values))) {}
    Samples(std::vector<Complex> values) : storage_(std::make_shared<Storage>(std::move(values))) {}

    bool isReal() const { return std::holds_alternative<std::vector<double>>(*storage_); }
    std::size_t size() const { return isReal() ? real().size() : complex().size(); }

    // The elements, by the kind that they are.
    std::span<const double> real() const { return std::get<std::vector<double>>(*storage_); }
    std::span<const Complex> complex() const { return std::get<std::vector<Complex>>(*storage_); }

    // One element, whatever the kind.
    Complex at(std::size_t i) const { return isReal() ? Complex(real()[i]) : complex()[i]; }
    double realAt(std::size_t i) const { return at(i).real(); }

    // Calls the visitor with the span of the elements, so that one generic loop serves both kinds.
    template <class Visitor>
    decltype(auto) visit(Visitor&& visitor) const {
        return isReal() ? visitor(real()) : visitor(complex());
    }

    // The elements for writing; Element is the kind that they are.
    template <class Element>
    std::vector<Element>& edit() {
        if (storage_.use_count() > 1) storage_ = std::make_shared<Storage>(*storage_);
        return std::get<std::vector<Element>>(*storage_);
    }

private:
    using Storage = std::variant<std::vector<double>, std::vector<Complex>>;
    std::shared_ptr<Storage> storage_;
};

// A row of the vector-type table. The user can add rows beyond the ones named here.
enum class VectorType { None = 0, Time = 1, Frequency = 2, Voltage = 3, Current = 4, Pole = 11, Zero = 12 };

enum class GridKind { Unset = 0, Linear = 1, LogLog = 2, XLog = 3, YLog = 4, Polar = 5, Smith = 6, SmithGrid = 7 };

enum class PlotStyle { Lines = 0, Comb = 1, Points = 2 };

inline constexpr std::size_t maxDimensions = 8;

// The sizes of an array's dimensions; the last index varies fastest.
using Dimensions = std::vector<std::size_t>;

struct Vector {
    std::string name;
    VectorType type = VectorType::None;
    Samples data;
    Dimensions shape;  // two or more sizes that multiply to the length; empty for a one-dimensional vector

    bool permanent = false;
    std::weak_ptr<Plot> plot;
    std::weak_ptr<Vector> scale;  // its own scale, in place of the plot's

    // How it wants to be drawn.
    std::optional<double> lowerLimit;
    std::optional<double> upperLimit;
    GridKind grid = GridKind::Unset;
    PlotStyle plotStyle = PlotStyle::Lines;
    std::string colorName;
    bool incremental = false;  // drawn while its run goes on
    bool traced = false;       // printed while its run goes on

    std::size_t length() const { return data.size(); }
    bool isReal() const { return data.isReal(); }
    Dimensions dimensions() const { return shape.empty() ? Dimensions{length()} : shape; }
};

using VectorRef = std::shared_ptr<Vector>;

// The result of a lookup or of an expression; empty when there is none.
using VectorChain = std::vector<VectorRef>;

// Links the vector into its plot, or into the current plot when it has none.
VectorRef vec_new(Vector vector);

// A temporary copy that is not linked yet.
Vector vec_clone(const Vector& vector);

}  // namespace zarel
