#include "control/help/topics.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "control/help/index.h"
#include "shell/input.h"

namespace zarel {

namespace {

constexpr std::string_view baseName = "zarel";
constexpr std::string_view titleTag = "TITLE: ";
constexpr std::string_view textTag = "TEXT: ";
constexpr std::string_view subTopicTag = "SUBTOPIC: ";
constexpr std::string_view seeAlsoTag = "SEEALSO: ";

std::string afterTag(std::string_view line, std::string_view tag) {
    return std::string(line.substr(std::min(tag.size(), line.size())));
}

// Drops the pairs that ask for emphasis: escape with any character, and "_" with a backspace.
std::string withoutEmphasis(std::string_view text) {
    std::string plain;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\033' || text.substr(at).starts_with("_\b")) {
            ++at;
        } else {
            plain += text[at];
        }
    }
    return plain;
}

}  // namespace

std::optional<HelpFile> HelpFile::open(const std::string& directory) {
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) return std::nullopt;

    HelpFile file;
    file.textPath_ = txt_format("%s/%s.txt", directory, baseName);
    const std::string indexPath = txt_format("%s/%s.idx", directory, baseName);
    const File index(std::fopen(indexPath.c_str(), "re"));
    if (!index) {
        printSystemError(indexPath);
        return file;
    }
    std::array<char, IndexRecord::size> bytes;
    while (std::fread(bytes.data(), bytes.size(), 1, index.get()) == 1) {
        const IndexRecord record = IndexRecord::decode({bytes.data(), bytes.size()});
        file.index_.emplace(record.subject, record.offset);
    }
    return file;
}

std::optional<HelpPlace> HelpFile::help_findtopic(std::string_view subject) const {
    const auto found = index_.find(subject.substr(0, IndexRecord::subjectSize));
    return found == index_.end() ? std::nullopt : std::optional(found->second);
}

std::optional<HelpTopic> HelpFile::help_readtopic(HelpPlace place) {
    if (!seek(place) || !readLine()) return std::nullopt;
    HelpTopic topic{.title = afterTag(readLine().value_or(""), titleTag)};

    std::optional<std::string> line = readLine();
    const auto tagged = [&](std::string_view tag) { return line && line->starts_with(tag); };
    while (line && !tagged(textTag) && !tagged(subTopicTag) && !tagged(seeAlsoTag)) line = readLine();

    std::vector<std::string> subTopics;
    std::vector<std::string> seeAlso;
    for (; tagged(textTag); line = readLine()) topic.text.push_back(withoutEmphasis(afterTag(*line, textTag)));
    for (; tagged(subTopicTag); line = readLine()) subTopics.push_back(afterTag(*line, subTopicTag));
    for (; tagged(seeAlsoTag); line = readLine()) seeAlso.push_back(afterTag(*line, seeAlsoTag));

    // The labels are read from the targets, which moves the text away from this topic.
    for (const std::string& pairs : subTopics) help_parserefs(pairs, topic.subTopics);
    for (const std::string& pairs : seeAlso) help_parserefs(pairs, topic.seeAlso);
    std::ranges::sort(topic.seeAlso, {}, &HelpRef::label);
    return topic;
}

bool HelpFile::seek(HelpPlace place) {
    if (!text_) text_.reset(std::fopen(textPath_.c_str(), "re"));
    if (!text_) printSystemError(textPath_);
    return text_ && std::fseek(text_.get(), place, SEEK_SET) == 0;
}

std::optional<std::string> HelpFile::readLine() {
    std::optional<std::string> line = readPlainLine(text_.get());
    if (line && line->ends_with('\r')) line->pop_back();
    return line;
}

// The "file:subject" pairs of one line are separated by commas. A reference is labelled with the subject line of its
// target. A pair without a colon is reported with the rest of the line, in which the colon may have gone astray.
void HelpFile::help_parserefs(std::string_view line, std::vector<HelpRef>& references) {
    for (std::string_view rest = txt_skipspace(line); !rest.empty();) {
        const std::string_view pair = rest.substr(0, rest.find(','));
        const std::string_view unparsed = rest;
        rest = rest.size() == pair.size() ? "" : txt_skipspace(rest.substr(pair.size() + 1));
        while (rest.starts_with(',')) rest = txt_skipspace(rest.substr(1));

        const std::size_t colon = pair.find(':');
        if (colon == pair.npos) {
            if (!pair.empty()) printTo(stderr, "bad filename:subject pair %s\n", unparsed);
            continue;
        }
        const std::optional<HelpPlace> place = help_findtopic(pair.substr(colon + 1));
        if (!place || !txt_ciequal(pair.substr(0, colon), baseName)) continue;
        references.push_back({afterTag(seek(*place) ? readLine().value_or("") : "", subjectTag), *place});
    }
}

}  // namespace zarel
