// The topics of a help directory: the text "zarel.txt" and its index "zarel.idx". A topic reads
//
//     SUBJECT: the name under which it is found and referred to
//     TITLE: its heading
//     TEXT: any number of lines
//     SUBTOPIC: zarel:subject, zarel:subject
//     SEEALSO: zarel:subject
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/streams.h"
#include "util/text.h"

namespace zarel {

using HelpPlace = std::int32_t;  // where a topic begins in the text

struct HelpRef {
    std::string label;
    HelpPlace place;
};

struct HelpTopic {
    std::string title;
    std::vector<std::string> text;
    std::vector<HelpRef> subTopics;  // in the order of the file
    std::vector<HelpRef> seeAlso;    // in the order of their labels
};

class HelpFile {
public:
    // None when there is no such directory. A directory without an index is reported and holds no topics.
    static std::optional<HelpFile> open(const std::string& directory);

    std::optional<HelpPlace> help_findtopic(std::string_view subject) const;

    // References that lead nowhere are left out.
    std::optional<HelpTopic> help_readtopic(HelpPlace place);

private:
    bool seek(HelpPlace place);
    std::optional<std::string> readLine();
    void help_parserefs(std::string_view line, std::vector<HelpRef>& references);

    NameMap<HelpPlace> index_;
    std::string textPath_;
    File text_;  // opened on first use
};

}  // namespace zarel
