/*
 * Keeps the unread part of the file in one buffer and cuts lines, words and numbers out of it by
 * moving `next_` forward. When the buffered bytes do not settle where an item ends, `refill` drops
 * the bytes already taken and appends a block, which invalidates earlier views. Text and binary
 * reads share the position, so binary values can begin right after the line break of their
 * keyword.
 */
#include "data/raw/input_stream.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "util/interrupt.h"
#include "util/text.h"

namespace zarel {
namespace {

constexpr std::size_t blockSize = 1 << 16;

// Whether the number ends in "e", a sign and two or more digits.
bool hasFullExponent(std::string_view number) {
    // In "2.5e-03" four characters remain from the "e" on, which is enough. "2.5e-0" has three,
    // and "2.5" has no "e" at all.
    const std::size_t exponent = number.rfind('e');
    return exponent != number.npos && number.size() - exponent >= std::string_view("e+00").size();
}

}  // namespace

std::optional<double> takeReal(std::string_view& text) {
    // std::from_chars does not accept a leading plus sign.
    const char* const begin = text.data() + (text.starts_with('+') ? 1 : 0);
    double value = 0;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    if (error == std::errc::invalid_argument) return std::nullopt;
    // std::from_chars leaves `value` unchanged when the number is out of range; strtod turns 1e999
    // into infinity.
    if (error == std::errc::result_out_of_range) value = std::strtod(std::string(begin, end).c_str(), nullptr);
    text.remove_prefix(end - text.data());
    return value;
}

// Appends a block of the file to the unread bytes. False when there is no more.
bool RawInputStream::refill() {
    throwIfInterrupted();
    buffer_.erase(0, std::exchange(next_, 0));
    const std::size_t kept = buffer_.size();
    buffer_.resize(kept + blockSize);
    buffer_.resize(kept + std::fread(&buffer_[kept], 1, blockSize, file_.get()));
    if (std::ferror(file_.get()) && !error_) error_ = errno;
    return buffer_.size() > kept;
}

// The number of unread bytes before the first that is an end, or before the end of the file; all are then buffered.
template <class Predicate>
std::size_t RawInputStream::lengthUntil(Predicate isEnd) {
    std::size_t length = 0;
    do {
        const std::string_view text = unread();
        // `length` counts from the first unread byte, so it stays right when `refill` shifts the
        // buffer, and the search goes on where it stopped.
        length = std::find_if(text.begin() + length, text.end(), isEnd) - text.begin();
    } while (length == unread().size() && refill());
    return length;
}

std::optional<std::string_view> RawInputStream::line() {
    const std::size_t length = lengthUntil([](char c) { return c == '\n'; });
    if (unread().empty()) return std::nullopt;
    std::string_view text = unread().substr(0, length);
    // The last line may lack its line break, so the step past it is held to the end of the buffer.
    // An empty line gives an empty text, not none.
    next_ = std::min(next_ + length + 1, buffer_.size());
    if (text.ends_with('\r')) text.remove_suffix(1);
    return text;
}

std::string_view RawInputStream::nextWord() {
    const std::size_t space = lengthUntil([](char c) { return !isSpace(c); });
    next_ += space;
    // A comma ends the word but stays unread, so that `asciiValue` can tell a pair from a single
    // real.
    const std::size_t length = lengthUntil([](char c) { return isSpace(c) || c == ','; });
    const std::string_view word = unread().substr(0, length);
    next_ += length;
    return word;
}

bool RawInputStream::skipPointIndex() {
    const std::string_view word = nextWord();
    return !word.empty() && std::ranges::all_of(word, isDigit);
}

std::optional<double> RawInputStream::asciiNumber() {
    const std::string_view word = nextWord();

    // A file that was cut inside its last number would give a wrong value: 2.5 for 2.5e-03.
    const bool endsFile = unread().empty();
    if (exponentSeen_ && endsFile && !hasFullExponent(word)) return std::nullopt;
    exponentSeen_ = exponentSeen_ || hasFullExponent(word);

    std::string_view rest = word;
    const std::optional<double> value = takeReal(rest);
    return rest.empty() ? value : std::nullopt;
}

std::optional<Complex> RawInputStream::asciiValue(bool complex) {
    const std::optional<double> real = asciiNumber();
    if (!real || unread().starts_with(',') != complex) return std::nullopt;
    if (!complex) return *real;
    ++next_;
    const std::optional<double> imaginary = asciiNumber();
    return imaginary ? std::optional(Complex(*real, *imaginary)) : std::nullopt;
}

std::optional<Complex> RawInputStream::binaryValue(bool complex) {
    double parts[2] = {};
    const std::size_t size = complex ? sizeof parts : sizeof parts[0];
    while (unread().size() < size) {
        if (!refill()) return std::nullopt;
    }
    // A real value fills the first 8 bytes and leaves the imaginary part zero.
    std::memcpy(parts, unread().data(), size);
    next_ += size;
    return Complex(parts[0], parts[1]);
}

}  // namespace zarel
