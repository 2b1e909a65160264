// Decks as text: reading one from a stream, with its included files and its continuation lines.
//
// The first line is the title. Empty lines do not exist, a line that begins with "@" ends the file, and a line that
// begins with "+" continues the last one that is no comment.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/streams.h"

namespace zarel {

// The text of a deck line. Copies share it, and the lines that are read or made together keep their texts in a few
// large blocks, so that a large deck takes neither a heap block nor a copy of its text for every line.
class DeckText {
public:
    DeckText() = default;
    DeckText(std::string_view text);  // in a block of its own
    DeckText(const std::string& text) : DeckText(std::string_view(text)) {}
    DeckText(const char* text) : DeckText(std::string_view(text)) {}

    std::string_view view() const { return {data_.get(), size_}; }
    operator std::string_view() const { return view(); }

    bool empty() const { return size_ == 0; }
    char front() const { return *data_; }
    bool starts_with(std::string_view prefix) const { return view().starts_with(prefix); }
    bool starts_with(char first) const { return view().starts_with(first); }

    friend bool operator==(const DeckText& text, std::string_view other) { return text.view() == other; }

private:
    friend class DeckTextPool;
    friend class StoredDeck;
    DeckText(std::shared_ptr<const char> data, std::size_t size);

    std::shared_ptr<const char> data_;  // into the block that holds the text; null for an empty one
    unsigned size_ = 0;
};

// Where the texts of many lines are put side by side. A block lives for as long as a text in it is used, not for as
// long as the pool, because the lines of a deck outlive the pass that read or made them.
class DeckTextPool {
public:
    DeckText add(std::string_view text);

private:
    std::shared_ptr<char[]> block_;
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;
};

struct DeckLine;
using Deck = std::vector<DeckLine>;

// What few lines have. A line keeps it apart, so that the lines of a large deck take little room.
struct DeckLineNotes {
    std::string error;  // its messages, joined by newlines
    Deck actual;        // the physical lines that it was joined from; empty once expansion has renamed anything in it
};

struct DeckLine {
    [[no_unique_address]] DeckText text;   // may lend the line number the room that it leaves at its end
    unsigned lineNumber = 0;               // from 1, counting on through included files
    std::shared_ptr<DeckLineNotes> notes;  // none while it has none; copies share them until one of them is changed

    const std::string& error() const;
    const Deck& actual() const;

    // For changing them: the line then has notes of its own.
    std::string& editError();
    Deck& editActual();

    // Forgets the messages, and the notes with them when nothing else is left in them.
    void clearError();
};

// A deck that is kept for long, in less room than its lines take: a line holds its text by its place in a block that
// the deck keeps once, and the notes of the few lines that have them lie apart. Copies share texts and notes, as the
// lines do.
class StoredDeck {
public:
    StoredDeck() = default;
    explicit StoredDeck(Deck deck);

    Deck lines() const;

private:
    struct Line {
        std::int32_t offset = 0;  // from the text by which the deck keeps its block
        unsigned block = 0;
        unsigned size = 0;
        unsigned lineNumber = 0;
    };
    std::vector<Line> lines_;
    std::vector<std::shared_ptr<const char>> blocks_;                            // a text in each block
    std::vector<std::pair<std::size_t, std::shared_ptr<DeckLineNotes>>> notes_;  // by the place of their line
};

// The directories in which files are sought. Without a list, a name is opened as it stands.
using SearchPath = std::optional<std::vector<std::string>>;

struct FoundFile {
    File file;         // null, with errno set, when nothing could be opened
    std::string path;  // the name under which it was opened
};

// Opens a file along the search path; a name that holds a "/" is opened directly. A directory is never opened.
FoundFile inp_searchopen(std::string_view name, const char* mode, const SearchPath& path);

// The next line that is not empty, with its newline if it has one; none at the end of the file. A carriage return
// before the newline is dropped, and the byte 0x1A ends the file.
std::optional<std::string> inp_getline(std::FILE* stream);

struct DeckReading {
    Deck deck;
    bool includeFailed = false;  // the message has been printed and the line dropped
};

// Reads the stream to its end or to an "@" line, and leaves it open.
DeckReading inp_readdeck(std::FILE* stream, const SearchPath& path);

// Forgets what building the circuit said on the lines, and keeps what reading said: a "+" line after the title has
// nothing to continue.
void inp_clearmessages(Deck& deck);

// Turns a line into lower case and its control characters into "_". Text between double quotes stays as it is, and
// the quotes become blanks.
void inp_foldcase(std::string& text);

// The same for the text of a line. A text that folding leaves as it is keeps its block; another is put into the pool.
void inp_foldcase(DeckText& text, DeckTextPool& pool);

}  // namespace zarel
