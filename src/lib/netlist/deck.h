// Decks as text: reading one from a stream, with its included files and its continuation lines.
//
// The first line is the title. Empty lines do not exist, a line that begins with "@" ends the file, and a line that
// begins with "+" continues the last one that is no comment.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/streams.h"

namespace zarel {

struct DeckLine;
using Deck = std::vector<DeckLine>;

// What few lines have. A line keeps it apart, so that the lines of a large deck take little room.
struct DeckLineNotes {
    std::string error;  // its messages, joined by newlines
    Deck actual;        // the physical lines that it was joined from; empty once expansion has renamed anything in it
};

struct DeckLine {
    unsigned lineNumber = 0;  // from 1, counting on through included files
    std::string text;
    std::shared_ptr<DeckLineNotes> notes;  // none while it has none; copies share them until one of them is changed

    const std::string& error() const;
    const Deck& actual() const;

    // For changing them: the line then has notes of its own.
    std::string& editError();
    Deck& editActual();

    // Forgets the messages, and the notes with them when nothing else is left in them.
    void clearError();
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

// Turns a line into lower case and its control characters into "_". Text between double quotes stays as it is, and
// the quotes become blanks.
void inp_foldcase(std::string& text);

}  // namespace zarel
