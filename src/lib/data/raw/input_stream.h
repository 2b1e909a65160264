// The lines and numbers of a raw data file on their way in. The file is read once, from front to back, so it may be a
// pipe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "util/numbers.h"
#include "util/streams.h"

namespace zarel {

class RawInputStream {
public:
    explicit RawInputStream(File file) : file_(std::move(file)) {}

    // The rest of the line without its "\n" or "\r\n", valid until the next call; none at the end of the file.
    std::optional<std::string_view> line();

    // Passes over the number that begins a point of an ASCII section. False when there is none.
    bool skipPointIndex();

    // The next value of a section, a pair when it is complex; none when it cannot be read.
    std::optional<Complex> asciiValue(bool complex);
    std::optional<Complex> binaryValue(bool complex);

    // The errno of a read that has failed, or 0.
    int error() const { return error_; }

private:
    bool refill();
    template <class Predicate>
    std::size_t lengthUntil(Predicate isEnd);
    std::string_view unread() const { return std::string_view(buffer_).substr(next_); }
    std::string_view nextWord();
    std::optional<double> asciiNumber();

    File file_;
    std::string buffer_;
    std::size_t next_ = 0;  // the first byte of the buffer that has not been taken
    int error_ = 0;
    bool exponentSeen_ = false;  // some number has ended as the writers end theirs
};

// Takes the real with which the text begins, in the notation of the C library, off the text.
std::optional<double> takeReal(std::string_view& text);

}  // namespace zarel
