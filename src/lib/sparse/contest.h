// The rules by which pivots are accepted and compared.
#pragma once

#include <cstdint>
#include <optional>

#include "sparse/order.h"
#include "sparse/submatrix.h"

namespace zarel::sparse {

// The magnitude of an acceptable pivot exceeds `absolute`, and `relative` times the largest one in its column.
struct Thresholds {
    double relative = 1e-3;
    double absolute = 0;
};

// Keeps the best of the acceptable pivots that a search meets: the least Markowitz product, and among equals the
// least ratio of the column's largest magnitude to the pivot's own.
class Contest {
public:
    // No candidate with a larger product than this need be offered.
    int product() const { return product_; }

    std::optional<Cell> best() const { return best_; }

    // True when the search should stop, because it has seen enough ties.
    bool offer(Cell candidate, int product, double ratio) {
        const bool tie = best_ && product == product_;
        if (!tie || ratio < ratio_) {
            best_ = candidate;
            ratio_ = ratio;
        }
        product_ = product;
        ties_ = tie ? ties_ + 1 : 0;
        return tie && ties_ >= tiesPerProduct * product;
    }

private:
    static constexpr std::int64_t tiesPerProduct = 5;

    std::optional<Cell> best_;
    int product_ = largestProduct;
    double ratio_ = 0;
    std::int64_t ties_ = 0;
};

}  // namespace zarel::sparse
