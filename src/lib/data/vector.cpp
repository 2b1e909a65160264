/*
 * Links vectors to their plots, keeps temporaries alive and reshapes sample data. Both kinds of
 * vector enter through vec_new: permanent ones go to their plot, the others to the shared list
 * that vec_gc empties. vec_unmark moves a vector from the first to the second, which replaceVector
 * relies on before it links a successor of the same name.
 */
#include "data/vector.h"

#include <utility>

#include "data/plot.h"
#include "shell/settings.h"
#include "util/streams.h"

namespace zarel {
namespace {

// Every temporary that has been linked since the last collection.
std::vector<VectorRef> temporaries;

// Treats each block of rows * columns elements by itself. With 2 rows and 3 columns, a b c d e f
// becomes a d b e c f: d moves from 1 * 3 + 0 = 3 to 0 * 2 + 1 = 1. The element count must be a
// multiple of a block, and a block must not be empty, or the loop would not advance.
template <class Element>
Samples transposed(std::span<const Element> elements, std::size_t rows, std::size_t columns) {
    std::vector<Element> result(elements.size());
    for (std::size_t block = 0; block < elements.size(); block += rows * columns) {
        for (std::size_t row = 0; row < rows; ++row) {
            for (std::size_t column = 0; column < columns; ++column) {
                result[block + column * rows + row] = elements[block + row * columns + column];
            }
        }
    }
    return result;
}

}  // namespace

Samples Samples::slice(std::size_t first, std::size_t count) const {
    return visit([&](auto elements) {
        const auto part = elements.subspan(first, count);
        return Samples(std::vector(part.begin(), part.end()));
    });
}

void Vector::setDimensions(Dimensions sizes) {
    // A vector of 12 elements takes 3 by 4; one of 10 elements loses any shape that it had.
    const bool fits = sizes.size() > 1 && dims_product(sizes) == length();
    if (fits || !shape().empty()) details.edit().shape = fits ? std::move(sizes) : Dimensions{};
}

void Vector::setScale(std::weak_ptr<Vector> scale) {
    if (details || !scale.expired()) details.edit().scale = std::move(scale);
}

VectorRef vec_new(Vector vector) {
    if (vector.plot.expired()) vector.plot = currentPlot();
    VectorRef linked = std::make_shared<Vector>(std::move(vector));
    if (!linked->permanent) return temporaries.emplace_back(std::move(linked));

    const PlotRef plot = linked->plot.lock();
    if (!plot->scale()) plot->setScale(linked);
    plot->vectors.add(linked);
    return linked;
}

Vector vec_clone(const Vector& vector) {
    Vector copy = vector;
    copy.permanent = false;
    return copy;
}

void vec_free(Vector& vector) {
    // Clearing the flag first makes a second call do nothing.
    if (!std::exchange(vector.permanent, false)) return;
    if (const PlotRef plot = vector.plot.lock()) plot->vectors.remove(vector);
}

void vec_unmark(std::string_view name) {
    const VectorRef vector = currentPlot()->vectors.find(name);
    if (!vector) return;
    // This entry keeps the vector alive until vec_gc, once vec_free has taken it out of the plot.
    temporaries.push_back(vector);
    vec_free(*vector);
    cp_kwremove(KeywordClass::Vectors, name);
}

VectorRef replaceVector(Vector vector) {
    // Must precede cp_addkword, because vec_unmark withdraws the same name from completion.
    vec_unmark(vector.name);
    cp_addkword(KeywordClass::Vectors, vector.name);
    vector.permanent = true;
    vector.plot = currentPlot();
    return vec_new(std::move(vector));
}

void vec_gc() {
    if (settings.debug.vecdb) {
        for (const VectorRef& vector : temporaries) {
            const PlotRef plot = vector->plot.lock();
            if (plot) printErr("vec_gc: throwing away %s.%s\n", plot->shortName, vector->name);
        }
    }
    temporaries.clear();
}

std::string vec_plainname(const Vector& vector) {
    std::string_view name = vector.name;
    const std::size_t dot = name.find('.');
    const PlotRef plot = vector.plot.lock();
    // Only the prefix of its own plot is dropped: in tran1, Tran1.V(5) becomes v(5), but op1.v(5)
    // stays whole.
    if (dot != name.npos && plot && txt_ciequal(name.substr(0, dot), plot->shortName)) name.remove_prefix(dot + 1);
    return txt_tolower(txt_trim(name));
}

bool vec_same(const Vector& a, const Vector& b) {
    return a.plot.lock() == b.plot.lock() && vec_plainname(a) == vec_plainname(b);
}

VectorRef scaleOf(const Vector& vector) {
    if (VectorRef own = vector.details->scale.lock()) return own;
    const PlotRef plot = vector.plot.lock();
    return plot ? plot->scale() : nullptr;
}

void vec_swaplastdims(Vector& vector) {
    if (vector.shape().empty() || vector.length() <= 1) return;
    Dimensions& shape = vector.details.edit().shape;
    // Both are references into the shape, so the swap below updates it. It has to follow the
    // transposition, which needs the old sizes.
    std::size_t& rows = shape.end()[-2];
    std::size_t& columns = shape.back();
    vector.data = vector.data.visit([&](auto elements) { return transposed(elements, rows, columns); });
    std::swap(rows, columns);
}

VectorChain vec_unfold(const VectorRef& vector) {
    const Dimensions& shape = vector->shape();
    if (shape.empty() || vector->length() == 0) return {vector};
    const std::size_t rowLength = shape.back();
    // One counter for each dimension but the last. With sizes 2, 2 and 5, the third row starts at
    // element 10 and is named a[1][0].
    Dimensions index(shape.size() - 1);
    VectorChain rows;
    for (std::size_t first = 0; first < vector->length(); first += rowLength) {
        Vector row = vec_clone(*vector);
        row.name += dims_indextext(index);
        row.data = vector->data.slice(first, rowLength);
        // The copied shape no longer multiplies to the length of a single row.
        row.details.edit().shape.clear();
        row.details.edit().colorName.clear();
        row.plot = currentPlot();
        rows.push_back(vec_new(std::move(row)));
        dims_increment(index, shape);
    }
    return rows;
}

}  // namespace zarel
