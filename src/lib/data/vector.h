// Vectors: named arrays of real or complex results.
//
// A permanent vector belongs to its plot and is found by name. Every other vector is a temporary, which vec_new keeps
// alive until vec_gc runs after the command. References that outlast a command are weak, so they empty themselves when
// their vector or plot is released.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "data/dimensions.h"
#include "data/vector_types.h"
#include "util/numbers.h"
#include "util/rare.h"

namespace zarel {

struct Plot;

// The elements of a vector. Copies share their storage until one of them is edited. A real one of one element keeps it
// in place, so that the many vectors of an operating point take no room of their own; an empty one has no storage.
class Samples {
public:
    Samples() = default;
    Samples(std::vector<double> values) {
        if (values.size() == 1) {
            placeOne(values.front());
        } else if (!values.empty()) {
            storage_ = std::make_shared<Storage>(std::move(values));
        }
    }
    Samples(std::vector<Complex> values) : storage_(std::make_shared<Storage>(std::move(values))) {}

    bool isReal() const { return !storage_ || std::holds_alternative<std::vector<double>>(*storage_); }
    std::size_t size() const { return isReal() ? real().size() : complex().size(); }

    // The elements, by the kind that they are. They stay in place while this object does and is not edited.
    std::span<const double> real() const { return elements<double>(); }
    std::span<const Complex> complex() const { return elements<Complex>(); }

    // One element, whatever the kind.
    Complex at(std::size_t i) const { return isReal() ? Complex(real()[i]) : complex()[i]; }
    double realAt(std::size_t i) const { return at(i).real(); }

    // Calls the visitor with the span of the elements, so that one generic loop serves both kinds.
    template <class Visitor>
    decltype(auto) visit(Visitor&& visitor) const {
        return isReal() ? visitor(real()) : visitor(complex());
    }

    // A copy of `count` elements, from `first` on.
    Samples slice(std::size_t first, std::size_t count) const;

    // Adds an element of the kind that they are; a first real one stays in place.
    void push_back(double value) {
        if (!storage_) {
            placeOne(value);
        } else if (storage_.use_count() == 1) {  // its own storage, which the mark never is
            std::get<std::vector<double>>(*storage_).push_back(value);
        } else {
            edit<double>().push_back(value);
        }
    }
    void push_back(Complex value) { edit<Complex>().push_back(value); }

    // The elements for writing; Element is the kind that they are.
    template <class Element>
    std::vector<Element>& edit() {
        if (!storage_ || storage_ == oneInPlace()) {
            storage_ = std::make_shared<Storage>(storage_ ? std::vector{single_} : std::vector<double>{});
        } else if (storage_.use_count() > 1) {
            storage_ = std::make_shared<Storage>(*storage_);
        }
        return std::get<std::vector<Element>>(*storage_);
    }

private:
    using Storage = std::variant<std::vector<double>, std::vector<Complex>>;

    // The storage of every real one that keeps its one element in place: none of them writes to it.
    static const std::shared_ptr<Storage>& oneInPlace() {
        static const std::shared_ptr<Storage> mark = std::make_shared<Storage>();
        return mark;
    }

    void placeOne(double value) {
        storage_ = oneInPlace();
        single_ = value;
    }

    template <class Element>
    std::span<const Element> elements() const {
        if (storage_ == oneInPlace()) {
            if constexpr (std::is_same_v<Element, Complex>) {
                throw std::bad_variant_access();
            } else {
                return std::span(&single_, 1);
            }
        }
        if (storage_) return std::get<std::vector<Element>>(*storage_);
        if constexpr (std::is_same_v<Element, Complex>) throw std::bad_variant_access();
        return {};
    }

    std::shared_ptr<Storage> storage_;  // null while empty
    double single_ = 0;                 // the one element, while the storage is oneInPlace()
};

// The value as an element of a vector: a real one keeps the real part.
template <class Element>
Element elementAs(Complex value) {
    if constexpr (std::is_same_v<Element, Complex>) {
        return value;
    } else {
        return value.real();
    }
}

enum class GridKind : std::uint8_t {
    Unset = 0,
    Linear = 1,
    LogLog = 2,
    XLog = 3,
    YLog = 4,
    Polar = 5,
    Smith = 6,
    SmithGrid = 7
};

enum class PlotStyle : std::uint8_t { Lines = 0, Comb = 1, Points = 2 };

struct Vector;

// What few vectors have: more than one dimension, a scale of their own, and limits and a colour to be drawn with.
struct VectorDetails {
    Dimensions shape;             // two or more sizes that multiply to the length; empty for a one-dimensional vector
    std::weak_ptr<Vector> scale;  // its own scale, in place of the plot's
    std::optional<double> lowerLimit;
    std::optional<double> upperLimit;
    std::string colorName;
};

// A run makes a vector for each of its outputs, so the small fields lie together and the rare ones apart.
struct Vector {
    std::string name;  // fixed while the vector is permanent, because its plot finds it by a hash of the name
    VectorType type = VectorType::None;
    bool permanent = false;  // chosen before vec_new; afterwards only vec_unmark and vec_free change it

    // How it wants to be drawn.
    GridKind grid = GridKind::Unset;
    PlotStyle plotStyle = PlotStyle::Lines;
    bool incremental = false;  // drawn while its run goes on
    bool traced = false;       // printed while its run goes on

    Rare<VectorDetails> details;
    Samples data;
    std::weak_ptr<Plot> plot;

    std::size_t length() const { return data.size(); }
    bool isReal() const { return data.isReal(); }
    const Dimensions& shape() const { return details->shape; }
    Dimensions dimensions() const { return shape().empty() ? Dimensions{length()} : shape(); }

    // Takes these sizes when they multiply to the length, and else one dimension.
    void setDimensions(Dimensions sizes);

    // Gives it a scale of its own, or none.
    void setScale(std::weak_ptr<Vector> scale);
};

using VectorRef = std::shared_ptr<Vector>;

// The result of a lookup or of an expression; empty when there is none.
using VectorChain = std::vector<VectorRef>;

// Links the vector into its plot, or into the current plot when it has none. The first permanent vector of a plot
// becomes its scale.
VectorRef vec_new(Vector vector);

// A temporary copy with the same plot and scale that is not linked yet. It shares the samples, so it is cheap.
Vector vec_clone(const Vector& vector);

// Takes a permanent vector out of its plot. It is released with the last VectorRef to it.
void vec_free(Vector& vector);

// Makes the current plot's vector of that name, if there is one, a temporary.
void vec_unmark(std::string_view name);

// Makes the vector a permanent one of the current plot, in place of any of its name, and offers the name for
// completion.
VectorRef replaceVector(Vector vector);

// Releases all temporaries.
void vec_gc();

// The name in lower case, without white space around it and without the "tran1." of the vector's own plot.
std::string vec_plainname(const Vector& vector);

// Whether both belong to the same plot and have the same plain name.
bool vec_same(const Vector& a, const Vector& b);

// The vector's own scale, else that of its plot; null when there is neither.
VectorRef scaleOf(const Vector& vector);

// Transposes every matrix that the last two dimensions span.
void vec_swaplastdims(Vector& vector);

// The rows of the vector as temporaries of the current plot, named like a[1][0]. A vector of one dimension is its
// own only row.
VectorChain vec_unfold(const VectorRef& vector);

}  // namespace zarel
