/*
 * Writes each section in stages: a header with a provisional count, the variable list at the first
 * point or pause, then the points. A new section and the closing both go through OUTrawFinish,
 * which brings the old section up to date by way of checkpoint. The optional section_ is the state
 * they share: while it is empty, points and grid settings are dropped.
 */
#include "data/raw/run_file.h"

#include <cerrno>
#include <tuple>
#include <utility>

#include "data/vector.h"
#include "shell/clock.h"
#include "shell/host.h"

namespace zarel {
namespace {

// Eight characters wide. A count overwrites only its start, so 1234 leaves four blanks standing
// and the line keeps its length.
constexpr std::string_view countPlaceholder = "0       ";
constexpr std::size_t maxPoints = 99'999'999;  // the largest count that fits it

}  // namespace

std::shared_ptr<RunFile> RunFile::open(const std::string& name, RawFormat format) {
    RawOutputStream stream = name.empty() ? RawOutputStream(format) : RawOutputStream(name, "w", format);
    return stream.failed() ? nullptr : std::make_shared<RunFile>(std::move(stream));
}

bool RunFile::checkpoint() {
    if (section_) {
        OUTrawVars();
        // A count that is right already is left alone: since the pause, a new run may have taken the file over.
        if (out_.canSeek() && std::exchange(section_->countInFile, section_->points) != section_->points) {
            // A section without points never gets here, because the placeholder already reads 0.
            out_.overwrite(section_->countOffset, std::to_string(section_->points));
        }
        out_.flush();
    }
    return !failed();
}

bool RunFile::close() {
    OUTrawFinish();
    return out_.close();
}

void RunFile::OUTrawHeader(std::string_view title, std::string_view plotName, bool complex,
                           std::vector<RunVariable> variables) {
    OUTrawFinish();
    if (!out_.isOpen() || failed()) return;
    // Without seeking, offsets count from the section: a header at 500 and a count at 620 give
    // 120.
    const std::int64_t origin = out_.canSeek() ? 0 : out_.position();
    out_.header({.title = title,
                 .date = ft_datetext(),
                 .plotName = plotName,
                 .complex = complex,
                 .variables = variables.size()});
    // The position is taken before the placeholder is written, so it is that of its first
    // character.
    section_ = Section{.variables = std::move(variables), .countOffset = out_.position() - origin};
    out_.text(txt_format("%s\nCommand: version %s\nVariables:\n", countPlaceholder, shellHost().simulatorVersion));
    out_.flush();
}

void RunFile::setLogGrid(std::size_t variable, bool logarithmic) {
    if (section_) section_->variables[variable].logGrid = logarithmic;
}

void RunFile::OUTrawVars() {
    if (std::exchange(section_->listed, true)) return;
    std::size_t index = 0;
    for (const RunVariable& variable : section_->variables) {
        out_.variable(index++, variable.name, variable.type);
        if (variable.logGrid) out_.text(txt_format("\tgrid=%d", GridKind::XLog));
        out_.text("\n");
    }
    out_.beginValues();
}

void RunFile::addPoint(std::span<const Complex> values) {
    if (!section_ || failed()) return;
    if (section_->points == maxPoints) {
        out_.flush();
        // Set after the flush, which may itself change errno.
        errno = EFBIG;
        out_.fail();
        return;
    }
    OUTrawVars();
    out_.pointIndex("", section_->points++, values.empty() ? "\t\n" : "\t");
    for (const Complex value : values) out_.value(value);
}

void RunFile::OUTrawFinish() {
    if (!section_) return;
    std::ignore = checkpoint();
    // Follows checkpoint, so the points are flushed before the receiver learns their number.
    if (!out_.canSeek()) printTo(stderr, "@@@ %d %d\n", section_->countOffset, section_->points);
    section_.reset();
}

}  // namespace zarel
