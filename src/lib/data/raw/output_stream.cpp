/*
 * Formats headers and values into `buffer_` and hands it to the C stream once it holds 64 KiB, or
 * when asked to flush. `header` has to come before the values, because it sets `complex_`, by
 * which `value` chooses between one number and a pair. A failure sets `failed_` for good: later
 * text is still formatted, but `flush` drops it, and `close` gives the verdict.
 */
#include "data/raw/output_stream.h"

#include <array>
#include <charconv>

namespace zarel {
namespace {

constexpr std::size_t bufferSize = 1 << 16;

// What a number in exponent notation needs beside its digits after the point, as in "-1." and "e-308".
constexpr std::size_t numberFrame = 8;

}  // namespace

RawOutputStream::RawOutputStream(const std::string& name, const char* mode, RawFormat format, int precision)
    : name_(name), file_(std::fopen(name.c_str(), mode)), stream_(file_.get()), format_(format), precision_(precision) {
    if (!stream_) {
        fail();
        return;
    }
    std::setbuf(stream_, nullptr);  // bytes that a full disk has refused must not linger and block `overwrite`
    canSeek_ = std::fseek(stream_, 0, SEEK_CUR) == 0;
}

// `file_` stays null, so `close` leaves the standard output open, and `canSeek_` stays false.
RawOutputStream::RawOutputStream(RawFormat format) : name_("standard output"), stream_(stdout), format_(format) {}

void RawOutputStream::text(std::string_view text) {
    buffer_ += text;
    flushWhenFull();
}

void RawOutputStream::header(const SectionHeader& header) {
    complex_ = header.complex;
    text(txt_format("Title: %s\nDate: %s\nPlotname: %s\nFlags: %s%s\nNo. Variables: %d\nNo. Points: ", header.title,
                    header.date, header.plotName, header.complex ? "complex" : "real", header.padded ? "" : " unpadded",
                    header.variables));
}

void RawOutputStream::variable(std::size_t index, std::string_view name, VectorType type) {
    text(txt_format("\t%d\t%s\t%s", index, name, vtype_name(type)));
}

void RawOutputStream::beginValues() {
    text(isAscii() ? "Values:\n" : "Binary:\n");
}

void RawOutputStream::pointIndex(std::string_view before, std::size_t index, std::string_view after) {
    if (isAscii()) buffer_.append(before).append(std::to_string(index)).append(after);
}

void RawOutputStream::value(Complex value) {
    if (isAscii()) buffer_ += '\t';
    number(value.real());
    if (complex_) {
        if (isAscii()) buffer_ += ',';
        number(value.imag());
    }
    if (isAscii()) buffer_ += '\n';
    flushWhenFull();
}

void RawOutputStream::value(double value) {
    // A real section takes one number and a binary pair takes two; the complex form handles both,
    // with a zero as the imaginary part.
    if (!isAscii() || !complex_) return this->value(Complex(value));
    buffer_ += '\t';
    number(value);
    text(",0.0\n");
}

void RawOutputStream::number(double x) {
    if (!isAscii()) {
        const auto bytes = std::bit_cast<std::array<char, sizeof x>>(x);
        buffer_.append(bytes.data(), bytes.size());
        return;
    }
    const std::size_t start = buffer_.size();
    // Makes room for the longest result and is cut back below: with precision 2, 0.0025 gets 10
    // characters and uses the 8 of "2.50e-03".
    buffer_.resize(start + numberFrame + precision_);
    char* const begin = buffer_.data();
    const auto printed =
        std::to_chars(begin + start, begin + buffer_.size(), x, std::chars_format::scientific, precision_);
    buffer_.resize(printed.ptr - begin);
}

void RawOutputStream::overwrite(std::int64_t offset, std::string_view text) {
    // The buffered bytes belong at the end of the file, so they must go out before the stream
    // moves away. Afterwards it returns to the end for the writes that follow.
    flush();
    if (fseeko(stream_, offset, SEEK_SET) != 0 || std::fwrite(text.data(), 1, text.size(), stream_) != text.size() ||
        fseeko(stream_, 0, SEEK_END) != 0) {
        fail();
    }
}

void RawOutputStream::flushWhenFull() {
    if (buffer_.size() >= bufferSize) flush();
}

void RawOutputStream::flush() {
    if (stream_ && !failed_ &&
        (std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) != buffer_.size() || std::fflush(stream_) != 0)) {
        fail();
        std::clearerr(stream_);  // so that nobody reports it a second time
    }
    // This must precede the clearing: 100 flushed and 20 buffered bytes give position 120 before
    // and after. Refused bytes are counted as well.
    flushed_ = position();
    buffer_.clear();
}

bool RawOutputStream::close() {
    flush();
    // The file is closed even after a failure, and an error that shows up in closing still makes
    // the result false.
    if (file_ && !closeFile(std::move(file_))) fail();
    stream_ = nullptr;
    return !failed_;
}

void RawOutputStream::fail() {
    if (!failed_) printSystemError(name_);
    failed_ = true;
}

}  // namespace zarel
