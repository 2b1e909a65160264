// The notation of raw data files on its way out, buffered and checked, for both writers.
//
// The first failure is reported with the file's name and the system's error text; what follows it is dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/raw/format.h"
#include "data/vector_types.h"
#include "util/numbers.h"
#include "util/streams.h"

namespace zarel {

// The digits after the point in ASCII values.
inline constexpr int defaultRawPrecision = 15;

struct SectionHeader {
    std::string_view title;
    std::string_view date;
    std::string_view plotName;
    bool complex = false;
    bool padded = true;
    std::size_t variables = 0;
};

class RawOutputStream {
public:
    // Opens the file in a mode of fopen. A file that cannot be opened is the first failure.
    RawOutputStream(const std::string& name, const char* mode, RawFormat format, int precision = defaultRawPrecision);

    // Writes to the standard output.
    explicit RawOutputStream(RawFormat format);

    void text(std::string_view text);

    // The header up to the place of the point count. It also sets the kind of the values that follow.
    void header(const SectionHeader& header);

    // A variable line up to its optional parameters.
    void variable(std::size_t index, std::string_view name, VectorType type);

    // The line that ends the variable list.
    void beginValues();

    // The number of a point between two texts. Only ASCII files have it.
    void pointIndex(std::string_view before, std::size_t index, std::string_view after);

    // One value, as the kind of the section wants it. The real form spells out its imaginary part as "0.0".
    void value(Complex value);
    void value(double value);

    // Replaces bytes that have been written before, even after a failure. Only for a file that can seek.
    void overwrite(std::int64_t offset, std::string_view text);

    void flush();

    // False when anything has failed.
    [[nodiscard]] bool close();

    // Reports the failure that errno names, unless there has been one before.
    void fail();

    bool failed() const { return failed_; }
    bool isOpen() const { return stream_ != nullptr; }
    bool isAscii() const { return format_ == RawFormat::Ascii; }
    bool canSeek() const { return canSeek_; }

    // The number of bytes that have been given to the stream.
    std::int64_t position() const { return flushed_ + static_cast<std::int64_t>(buffer_.size()); }

private:
    void number(double x);
    void flushWhenFull();

    std::string name_;
    File file_;  // null for the standard output
    std::FILE* stream_;
    RawFormat format_;
    int precision_ = defaultRawPrecision;
    bool canSeek_ = false;
    bool complex_ = false;
    bool failed_ = false;
    std::string buffer_;
    std::int64_t flushed_ = 0;
};

}  // namespace zarel
