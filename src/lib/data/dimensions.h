// The shapes of arrays. Elements are stored in row-major order: [i][j] of sizes [r][c] is element i * c + j.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zarel {

inline constexpr std::size_t maxDimensions = 8;

// The largest length, size or count that a user or a file may ask for.
inline constexpr std::size_t maxLength = std::numeric_limits<std::int32_t>::max();

// The sizes of an array's dimensions, or an index into each of them.
using Dimensions = std::vector<std::size_t>;

// The number of elements of an array of these sizes; maxLength + 1 stands for every larger number.
std::size_t dims_product(std::span<const std::size_t> sizes);

// "2,3" for sizes, and "[1][0]" for indices.
std::string dims_text(std::span<const std::size_t> sizes);
std::string dims_indextext(std::span<const std::size_t> indices);

// Moves the indices on to the next element; after the last they are all 0 again.
void dims_increment(std::span<std::size_t> indices, std::span<const std::size_t> sizes);

// The sizes of a list like "2, 3". None for bad syntax, for too many sizes and for more than maxLength elements.
std::optional<Dimensions> dims_parse(std::string_view text);

// Takes the leading digits off the text and gives their value, maxLength + 1 for every larger one; none without digits.
std::optional<std::size_t> takeCount(std::string_view& text);

}  // namespace zarel
