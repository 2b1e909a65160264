/*
 * Counts, prints, steps through and parses array shapes, with counts held at a ceiling instead of
 * wrapping around.
 */
#include "data/dimensions.h"

#include <algorithm>

#include "util/streams.h"
#include "util/text.h"

namespace zarel {
namespace {

// This is 2^31, so the product of two capped values is at most 2^62 and fits a 64-bit size_t.
constexpr std::size_t tooLong = maxLength + 1;

}  // namespace

std::size_t dims_product(std::span<const std::size_t> sizes) {
    std::size_t product = 1;
    // A later size of 0 still brings a capped product down to 0, and an empty list gives 1.
    for (const std::size_t size : sizes) product = std::min(product * std::min(size, tooLong), tooLong);
    return product;
}

std::string dims_text(std::span<const std::size_t> sizes) {
    std::string text;
    for (const std::size_t size : sizes) text += txt_format("%s%d", text.empty() ? "" : ",", size);
    return text;
}

std::string dims_indextext(std::span<const std::size_t> indices) {
    std::string text;
    for (const std::size_t index : indices) text += txt_format("[%d]", index);
    return text;
}

void dims_increment(std::span<std::size_t> indices, std::span<const std::size_t> sizes) {
    // The last index runs fastest: for sizes 2,3 the indices 0,2 become 1,0.
    for (std::size_t i = indices.size(); i-- > 0;) {
        if (++indices[i] < sizes[i]) return;
        indices[i] = 0;
    }
}

std::optional<Dimensions> dims_parse(std::string_view text) {
    Dimensions sizes;
    while (true) {
        if (sizes.size() == maxDimensions) {
            printTo(stdout, "Error: maximum of %d dimensions allowed.\n", maxDimensions);
            return std::nullopt;
        }
        text = txt_skipspace(text);
        // A missing number counts as 0, so "2,,3" gives 2,0,3.
        sizes.push_back(takeCount(text).value_or(0));
        if (sizes.back() > maxLength) return std::nullopt;
        text = txt_skipspace(text);
        if (!text.starts_with(',')) break;
        text.remove_prefix(1);
    }
    // Sizes that pass singly can fail together, as 65536,65536 does with 2^32 elements.
    if (!text.empty() || dims_product(sizes) > maxLength) return std::nullopt;
    return sizes;
}

std::optional<std::size_t> takeCount(std::string_view& text) {
    if (text.empty() || !isDigit(text.front())) return std::nullopt;
    std::size_t count = 0;
    for (; !text.empty() && isDigit(text.front()); text.remove_prefix(1)) {
        // Capping at each digit prevents overflow while the loop still consumes the whole number.
        count = std::min(count * 10 + (text.front() - '0'), tooLong);
    }
    return count;
}

}  // namespace zarel
