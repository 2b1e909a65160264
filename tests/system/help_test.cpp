// The help commands, and the topics that are shipped.
#include <gmock/gmock.h>

#include <map>
#include <set>
#include <sstream>

#include "control/help/index.h"
#include "support/files.h"
#include "support/program.h"
#include "system/sample_decks.h"

namespace zarel::test {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

const std::string question = "Selection (`?' for help): ";

std::vector<std::string> linesOf(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

std::string shippedTopics() {
    // The help folder is found relative to the third entry of the program's own sourcepath. If
    // echo prints nothing, at() throws here, before any wrong path is read.
    return readFile(linesOf(outputOf("echo $sourcepath[2]")).at(0) + "/../helpdir/zarel.txt");
}

// The indented lines that follow a lead-in in the topic.
std::string displayAfter(const std::string& leadIn, const std::string& subject, const std::string& topics) {
    // Ordinary text has fewer blanks after its tag, so the five blanks are what tells an example
    // from the prose around it.
    const std::string indent = "TEXT:     ";
    // The newline makes the subject match whole: without it, looking for "set" could stop at
    // "setplot".
    const std::size_t start = topics.find("SUBJECT: " + subject + '\n');
    if (start == topics.npos) return "";
    // A topic ends at the first blank line. For the last one, which may have none, the count is so
    // large that substr takes all that is left.
    const std::string topic = topics.substr(start, topics.find("\n\n", start) - start);

    std::string text;
    // A lead-in that is missing gives npos, at which substr would throw. Capped to the size, it
    // yields an empty text, which the caller can report with the command's name.
    for (const std::string& line : linesOf(topic.substr(std::min(topic.find(leadIn), topic.size())))) {
        if (line.starts_with(indent)) text += line.substr(indent.size()) + '\n';
    }
    return text;
}

TEST(Help, EveryCommandHasATopicWhoseExampleWorks) {
    // These need a screen or an editor.
    const std::set<std::string> notRun{"plot", "iplot", "edit"};
    const std::string topics = shippedTopics();
    // The examples load rc.cir, so the deck is taken from the help text itself and must be in
    // place before the first of them runs.
    writeFile("rc.cir", displayAfter("saved as rc.cir:", "decks", topics));

    const std::set<std::string> names = commandNames();
    // A fixed count keeps the loop below from passing on a list that came back empty or cut short.
    EXPECT_EQ(names.size(), 87U);
    for (const std::string& name : names) {
        const std::string example = displayAfter("Example:", name, topics);
        // This stands before the skip, so commands that cannot be run here must still have an
        // example.
        EXPECT_NE(example, "") << name;
        if (notRun.contains(name)) continue;
        const ProgramRun run = runZarel({}, example);
        EXPECT_EQ(run.status, 0) << example;
        EXPECT_THAT(run.out + run.err, Not(testing::ContainsRegex("[Ee]rror|[Nn]o such|aborted|too (few|many)|Note:")))
            << example;
    }
}

TEST(Help, EveryReferenceLeadsToATopic) {
    std::set<std::string> subjects;
    // The main topic is where the browser starts, so it counts as referred to even if no other
    // topic names it.
    std::set<std::string> referred{"main"};
    for (const std::string& line : linesOf(shippedTopics())) {
        if (line.starts_with(subjectTag)) subjects.insert(line.substr(subjectTag.size()));
        if (!line.starts_with("SUBTOPIC: ") && !line.starts_with("SEEALSO: ")) continue;
        std::istringstream pairs(line.substr(line.find(' ')));
        // An entry reads file:subject, and what follows the colon is the subject. The blank after
        // a comma falls into the part that is dropped.
        for (std::string pair; std::getline(pairs, pair, ',');) referred.insert(pair.substr(pair.find(':') + 1));
    }
    // Equality checks both directions: a reference without a topic fails, and so does a topic that
    // nothing leads to.
    EXPECT_EQ(referred, subjects);
    EXPECT_THAT(outputOf("help\nq"), HasSubstr("\tZarel+, an analog circuit simulator\n"));
}

void writeHelpFiles(const std::map<std::string, std::string>& topics) {
    std::string text;
    std::string index;
    for (const auto& [subject, body] : topics) {
        // The offset is the size of the text so far, so the record must be made before its topic
        // is appended. In the browser test topic "a" takes 38 bytes, so "b" is recorded at 38.
        index += IndexRecord{subject, static_cast<std::int32_t>(text.size())}.encode();
        text += "SUBJECT: " + subject + "\nTITLE: About " + subject + '\n' + body;
    }
    writeFile("zarel.txt", text);
    writeFile("zarel.idx", index);
}

TEST(Help, BrowserFollowsNumbersAndGoesBack) {
    // The untagged line, the escape sequence and the overstruck underscore must not be shown.
    // References into another file or to a subject without a topic get no button, and the file's
    // name matches in either case.
    writeHelpFiles(
        {{"main",
          "skipped\nTEXT: \033bbold _\bu\nSUBTOPIC: zarel:c, ZAREL:b, other:a\nSUBTOPIC: zarel:none, zarel:a\n"
          "SEEALSO: zarel:b, zarel:a\n"},
         {"a", "TEXT: first\n"},
         {"b", "TEXT: second\n"},
         {"c", "SUBTOPIC: zarel:a\n"},
         {"d", "SUBTOPIC: zarel:longsubjectname, nocolon, zarel:none\nSEEALSO: zarel:a\n"},
         {"longsubjectname", ""}});
    // A width of 14 holds two buttons of seven characters.
    const std::string start = "set helppath = . width = 14\n";
    // Numbers run down the columns and continue from one list into the next. Sub-topics keep their
    // order in the file, while the See Also list is sorted.
    const std::string top =
        "\n\tAbout main\nbold u\n\tSub-Topics:\n\n 1) c   3) a  \n 2) b  \n"
        "\n\tSee Also:\n\n 4) a   5) b  \n\n" +
        question;
    const std::string a = "\n\tAbout a\nfirst\n\n" + question;
    const std::string c = "\n\tAbout c\n\tSub-Topics:\n\n 1) a         \n\n" + question;
    // Each line typed at the prompt is echoed after it, so the expected text alternates prompt,
    // answer and topic. Several words after help open one after another, each needing its own q,
    // and an empty line leaves the browser as well.
    expectSessions({
        {start + "help\n4\nr\np\n\necho on", top + "4\n" + a + "r\n" + a + "p\n" + top + "\non\n"},
        {start + "help c none a\n1\nq\nq", c + "1\n" + a + "q\n" + a + "q\n", "Error: No such topic: none\n"},
        {start + "help a\n0\n1\nx\nq", a + "0\n" + question + "1\n" + question + "x\n" + question + "q\n",
         "Bad choice.\nBad choice.\nInvalid command\n"},
        {start + "set width = 5\nhelp c\nq", "\n\tAbout c\n\tSub-Topics:\n\n\n" + question + "q\n",
         "Help, button too big!!\n"},
        // Buttons that could not be shown take no numbers.
        {start + "help d\nq", "\n\tAbout d\n\tSub-Topics:\n\n\n\tSee Also:\n\n 1) a         \n\n" + question + "q\n",
         "bad filename:subject pair nocolon, zarel:none\nHelp, button too big!!\n"},
    });
}

TEST(Help, IndexRecordsHaveTheirFixedLayout) {
    // The subject is padded with zeros to 64 bytes, and the offset follows in four bytes, lowest
    // first. The offset has no zero byte, since the literal compared with it would end there.
    EXPECT_EQ((IndexRecord{"ab", 0x01020384}.encode()), "ab" + std::string(62, '\0') + "\x84\x03\x02\x01");
}

TEST(Help, Summaries) {
    // A folder that exists without an index is an error, whereas a missing folder falls back to
    // the old help.
    std::filesystem::create_directory("empty");
    expectSessions({
        {"oldhelp quit begin xyz", "quit : Quit Zarel+.\nbegin is aliased to if 1\nSorry, no help for xyz.\n\n"},
        {"set helppath = missing\nhelp quit", "quit : Quit Zarel+.\n\n",
         "Note: can't find help dir missing\nDefaulting to old help.\n\n"},
        {"set helppath = empty\nhelp\nhelp quit", "",
         "empty/zarel.idx: No such file or directory\nError: no main topic\n"
         "empty/zarel.idx: No such file or directory\nError: No such topic: quit\n"},
    });
    // The line break before and the blank after make this match a command's own entry, not a
    // mention of it in another's summary.
    const auto shows = [](const std::string& name) { return HasSubstr('\n' + name + ' '); };
    EXPECT_THAT(outputOf("oldhelp"), AllOf(shows("tran"), Not(shows("while"))));
    EXPECT_THAT(outputOf("newhelp"), AllOf(shows("load"), Not(shows("plot")), Not(shows("tran"))));
    // With a plot present and this level, plot and tran take the place of load, while alias waits
    // for the advanced level.
    EXPECT_THAT(outputOf("setplot new\nset level = i\nnewhelp"),
                AllOf(shows("plot"), shows("tran"), Not(shows("load")), Not(shows("alias"))));
    EXPECT_THAT(outputOf("set level = advanced\nnewhelp"), shows("alias"));
}

}  // namespace
}  // namespace zarel::test
