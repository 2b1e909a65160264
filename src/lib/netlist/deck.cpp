#include "netlist/deck.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <utility>

#include "netlist/tokens.h"
#include "util/interrupt.h"
#include "util/text.h"

namespace zarel {
namespace {

constexpr int endOfFileMark = 0x1A;

// A pool's blocks double from the first size to the largest; a longer text gets a block of its own size.
constexpr std::size_t firstBlock = 1024;
constexpr std::size_t largestBlock = std::size_t{64} * 1024;

static_assert(sizeof(DeckLine) <= 40, "a large deck keeps two lines for each line of its file");

const DeckLineNotes noNotes;

// The notes, made or copied first when there are none or when other lines share them.
DeckLineNotes& ownNotes(std::shared_ptr<DeckLineNotes>& notes) {
    if (!notes) {
        notes = std::make_shared<DeckLineNotes>();
    } else if (notes.use_count() > 1) {
        notes = std::make_shared<DeckLineNotes>(*notes);
    }
    return *notes;
}

constexpr bool isAscii(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}

constexpr char deleteCharacter = 0x7F;

// Whether case folding changes the character when it stands outside double quotes.
constexpr bool foldsOutsideQuotes(char c) {
    return isAscii(c) && !isSpace(c) && (c < ' ' || c == deleteCharacter || isUpper(c));
}

FoundFile openFile(std::string path, const char* mode) {
    File file(std::fopen(path.c_str(), mode));
    struct stat status {};
    if (file && fstat(fileno(file.get()), &status) == 0 && S_ISDIR(status.st_mode)) {
        file.reset();
        errno = EISDIR;
    }
    return {std::move(file), std::move(path)};
}

// What tells one file from another, whatever their names. A stream in memory has none.
using FileIdentity = std::optional<std::pair<dev_t, ino_t>>;

FileIdentity identityOf(std::FILE* stream) {
    struct stat status {};
    if (fstat(fileno(stream), &status) != 0) return std::nullopt;
    return std::pair(status.st_dev, status.st_ino);
}

// A file that is being read, with the lines that it has given so far.
struct Source {
    std::FILE* stream;
    FileIdentity identity;
    File included;            // owns the stream of an included file
    std::string includeLine;  // the line that named it, up to the end of the name
    Deck lines;

    void add(DeckLine line) {
        line.lineNumber = static_cast<unsigned>(lines.size() + 1);
        lines.push_back(std::move(line));
    }
};

// The next line of a deck without its newline; none at the deck's end.
std::optional<std::string> nextLine(std::FILE* stream) {
    std::optional<std::string> line = inp_getline(stream);
    if (!line || line->front() == '@') return std::nullopt;
    if (line->back() == '\n') {
        line->pop_back();
    } else {
        printErr("Warning: premature EOF\n");
    }
    return line;
}

// Opens the file of an ".include" line, unless it is among those being read. Prints why it cannot.
std::optional<Source> openInclude(std::string line, const SearchPath& path, const std::vector<Source>& chain) {
    const auto nameStart = std::find_if_not(std::ranges::find_if(line, isSpace), line.end(), isSpace);
    const auto nameEnd = std::find_if(nameStart, line.end(), isSpace);
    const std::string name = path_expandhome(std::string_view(nameStart, nameEnd));
    line.erase(nameEnd, line.end());
    if (name.empty()) {
        printErr("Error: .include filename missing\n");
        return std::nullopt;
    }

    File file = inp_searchopen(name, "r", path).file;
    if (!file) {
        printSystemError(name);
        return std::nullopt;
    }
    const FileIdentity identity = identityOf(file.get());
    if (std::ranges::find(chain, identity, &Source::identity) != chain.end()) {
        printErr("Error: .include loop: %s\n", name);
        return std::nullopt;
    }
    return Source{.stream = file.get(), .identity = identity, .included = std::move(file), .includeLine = line};
}

// Adds the lines of an included file between two comments that name it.
void splice(Source& parent, Source included, DeckTextPool& texts) {
    constexpr std::string_view endComment = "*end of:";
    std::string comment = std::move(included.includeLine);
    comment.front() = '*';
    parent.add({.text = texts.add(comment)});
    for (DeckLine& line : included.lines) parent.add(std::move(line));
    parent.add({.text = texts.add(comment.replace(0, endComment.size(), endComment))});
}

// Adds a continuation to the text of the line that it continues, which is put into the pool when it is complete.
void continueLine(DeckLine& line, std::string& joined, DeckLine continuation, std::size_t plusAt) {
    Deck& actual = line.editActual();
    if (actual.empty()) actual.push_back({.text = line.text, .lineNumber = line.lineNumber});
    if (joined.empty()) joined = line.text;
    joined += ' ';
    joined.append(continuation.text.view().substr(plusAt + 1));
    continuation.clearError();  // at the top of an included file it had nothing to continue yet
    actual.push_back(std::move(continuation));
}

constexpr std::string_view illegalContinuation = "Illegal continuation line: ignored.";

// The first character that is no blank, no control character and no byte with its top bit set; "*" for none, which
// makes a line of nothing else a comment.
char leadingMark(std::string_view text) {
    const auto lead = std::ranges::find_if(text, [](char c) { return isAscii(c) && c > ' '; });
    return lead == text.end() ? '*' : *lead;
}

void joinContinuations(Deck& lines, DeckTextPool& texts) {
    if (lines.empty()) return;
    DeckLine* continued = nullptr;
    std::string joined;  // the continued line's text, once it has a continuation
    const auto completeJoined = [&] {
        if (joined.empty()) return;
        continued->text = texts.add(joined);
        joined.clear();
    };
    auto kept = lines.begin() + 1;
    for (auto line = kept; line != lines.end(); ++line) {
        const std::string_view text = line->text;
        const char first = leadingMark(text);
        if (first == '+' && continued) {
            continueLine(*continued, joined, std::move(*line), text.find('+'));
            continue;
        }

        if (kept != line) *kept = std::move(*line);
        if (first == '+') {
            kept->editError() = illegalContinuation;
        } else if (!isCommentMark(first)) {
            completeJoined();
            continued = &*kept;
        }
        ++kept;
    }
    completeJoined();
    lines.erase(kept, lines.end());
}

// A block that holds the text and nothing else; none for an empty one.
std::shared_ptr<const char> ownBlock(std::string_view text) {
    if (text.empty()) return nullptr;
    std::shared_ptr<char[]> block = std::make_shared_for_overwrite<char[]>(text.size());
    const char* const start = block.get();
    std::ranges::copy(text, block.get());
    return {std::move(block), start};
}

}  // namespace

DeckText::DeckText(std::string_view text) : DeckText(ownBlock(text), text.size()) {}

DeckText::DeckText(std::shared_ptr<const char> data, std::size_t size)
    : data_(std::move(data)), size_(static_cast<unsigned>(size)) {}

DeckText DeckTextPool::add(std::string_view text) {
    if (text.empty()) return {};
    if (capacity_ - used_ < text.size()) {
        capacity_ = std::max(text.size(), std::clamp(2 * capacity_, firstBlock, largestBlock));
        block_ = std::make_shared_for_overwrite<char[]>(capacity_);
        used_ = 0;
    }
    char* const start = block_.get() + used_;
    std::ranges::copy(text, start);
    used_ += text.size();
    return {std::shared_ptr<const char>(block_, start), text.size()};
}

const std::string& DeckLine::error() const {
    return (notes ? *notes : noNotes).error;
}

const Deck& DeckLine::actual() const {
    return (notes ? *notes : noNotes).actual;
}

std::string& DeckLine::editError() {
    return ownNotes(notes).error;
}

Deck& DeckLine::editActual() {
    return ownNotes(notes).actual;
}

void DeckLine::clearError() {
    if (error().empty()) return;
    if (actual().empty()) {
        notes.reset();
    } else {
        editError().clear();
    }
}

void inp_clearmessages(Deck& deck) {
    for (std::size_t i = 0; i < deck.size(); ++i) {
        deck[i].clearError();
        if (i > 0 && leadingMark(deck[i].text) == '+') deck[i].editError() = illegalContinuation;
    }
}

StoredDeck::StoredDeck(Deck deck) {
    std::map<std::shared_ptr<const char>, unsigned, std::owner_less<>> blockPlaces;
    lines_.reserve(deck.size());
    for (DeckLine& line : deck) {
        if (line.notes) notes_.emplace_back(lines_.size(), std::move(line.notes));
        Line& stored = lines_.emplace_back(Line{.size = line.text.size_, .lineNumber = line.lineNumber});
        const std::shared_ptr<const char>& text = line.text.data_;
        if (!text) continue;
        const auto [place, isNew] = blockPlaces.try_emplace(text, static_cast<unsigned>(blocks_.size()));
        if (isNew) blocks_.push_back(text);
        stored.block = place->second;
        stored.offset = static_cast<std::int32_t>(text.get() - blocks_[stored.block].get());
    }
}

Deck StoredDeck::lines() const {
    Deck deck;
    deck.reserve(lines_.size());
    for (const Line& line : lines_) {
        DeckText text;
        if (line.size > 0) {
            const std::shared_ptr<const char>& block = blocks_[line.block];
            text = DeckText(std::shared_ptr<const char>(block, block.get() + line.offset), line.size);
        }
        deck.push_back({.text = std::move(text), .lineNumber = line.lineNumber});
    }
    for (const auto& [place, notes] : notes_) deck[place].notes = notes;
    return deck;
}

FoundFile inp_searchopen(std::string_view name, const char* mode, const SearchPath& path) {
    if (!path || txt_contains("/", name)) return openFile(std::string(name), mode);

    // A file that exists but cannot be opened says more than the directories that do not hold it.
    int reason = ENOENT;
    for (const std::string& directory : *path) {
        FoundFile found = openFile(txt_format("%s/%s", directory, name), mode);
        if (found.file) return found;
        if (reason == ENOENT && errno != ENOTDIR) reason = errno;
    }
    errno = reason;
    return {};
}

std::optional<std::string> inp_getline(std::FILE* stream) {
    std::string line;
    for (int c = getc_unlocked(stream); c != EOF; c = getc_unlocked(stream)) {
        if (c == endOfFileMark) {
            std::ungetc(c, stream);  // so that it ends the next call too
            break;
        }
        if (c == '\n') {
            if (line.ends_with('\r')) line.pop_back();
            if (line.empty()) continue;
        }
        line += static_cast<char>(c);
        if (c == '\n') break;
    }
    if (line.empty()) return std::nullopt;
    return line;
}

DeckReading inp_readdeck(std::FILE* stream, const SearchPath& path) {
    DeckTextPool texts;
    bool includeFailed = false;
    std::vector<Source> chain;  // each file includes the next
    chain.push_back({stream, identityOf(stream)});
    while (true) {
        throwIfInterrupted();
        std::optional<std::string> line = nextLine(chain.back().stream);
        if (!line) {
            Source finished = std::move(chain.back());
            chain.pop_back();
            joinContinuations(finished.lines, texts);
            if (chain.empty()) {
                finished.lines.shrink_to_fit();  // a circuit keeps its deck as long as it is loaded
                return {std::move(finished.lines), includeFailed};
            }
            splice(chain.back(), std::move(finished), texts);
        } else if (!txt_ciprefix(".include", *line)) {
            chain.back().add({.text = texts.add(*line)});
        } else if (std::optional<Source> included = openInclude(std::move(*line), path, chain)) {
            chain.push_back(std::move(*included));
        } else {
            includeFailed = true;
        }
    }
}

void inp_foldcase(std::string& text) {
    bool quoted = false;
    for (char& c : text) {
        if (c == '"') {
            quoted = !quoted;
            c = ' ';
        } else if (!quoted && foldsOutsideQuotes(c)) {
            c = c < ' ' || c == deleteCharacter ? '_' : toLower(c);
        }
    }
}

void inp_foldcase(DeckText& text, DeckTextPool& pool) {
    const std::string_view view = text;
    if (std::ranges::none_of(view, [](char c) { return c == '"' || foldsOutsideQuotes(c); })) return;
    std::string folded(view);
    inp_foldcase(folded);
    text = pool.add(folded);
}

}  // namespace zarel
