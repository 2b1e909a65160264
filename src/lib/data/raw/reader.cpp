/*
 * Reads the file line by line, finds the handler for each keyword in a table and lets it fill the
 * current `Section`. The next "Plotname:", a header line after the values, or the end of the file
 * finishes that section: its variables become vectors of its plot, and the plot joins
 * `Reader::plots`. Handlers answer with an `Outcome`, and anything but `Good` ends the loop and
 * decides how much of the file is kept. Title and date live in `Reader`, so they carry over from
 * one section to the next.
 */
#include "data/raw/reader.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <utility>

#include "data/raw/format.h"
#include "data/raw/input_stream.h"
#include "data/raw/variable_line.h"
#include "shell/clock.h"
#include "shell/host.h"
#include "shell/line.h"
#include "shell/variables.h"
#include "util/scope.h"

namespace zarel {
namespace {

// How a line leaves the load.
enum class Outcome {
    Good,
    BadSection,  // the section is dropped, and reading stops
    BadValues,   // the section keeps its whole points, and reading stops
    Aborted,     // nothing is loaded
};

// What has been gathered for the plot being read. `finishSection` swaps in a fresh one, so that
// flags, counts and sizes do not leak into the next section.
struct Section {
    enum class Stage { Header, Variables, Values };  // the last part that has been read

    PlotRef plot;  // null before the first "Plotname:"
    Stage stage = Stage::Header;
    bool saysReal = false;  // a section that does not is complex, whatever else its flags say
    bool padded = true;
    std::size_t variableCount = 0;
    std::size_t points = 0;
    Dimensions sizes;
    std::vector<RawVariable> variables;
};

struct Reader {
    RawInputStream input;
    std::string title = "default title";
    std::optional<std::string> date;
    Section section;
    std::vector<PlotRef> plots;  // of the sections before this one
};

// Gives the plot its vectors, listed in file order, and ties them to their scales.
void linkVariables(Section& section) {
    std::vector<VectorRef> vectors(section.variables.size());
    // The vectors are made from the last to the first, but the array keeps file order, so
    // `front()` below is the first variable of the file.
    for (std::size_t i = vectors.size(); i-- > 0;) {
        Vector& vector = section.variables[i].vector;
        vector.setDimensions(section.variables[i].sizes);
        vector.permanent = true;
        vector.plot = section.plot;
        vectors[i] = vec_new(std::move(vector));
    }
    if (!vectors.empty()) section.plot->setScale(vectors.front());
    // This needs a second pass, because a variable may name a scale that stands later in the file.
    // A name that is not found is reported, and the load goes on.
    for (std::size_t i = 0; i < vectors.size(); ++i) {
        const std::string& name = section.variables[i].scaleName;
        if (name.empty()) continue;
        const VectorRef scale = section.plot->vectors.find(name);
        vectors[i]->setScale(scale);
        if (!scale) printErr("Error: no such vector %s\n", name);
    }
}

// Closes the current section and leaves an empty one in its place, whatever the outcome. Without a
// plot there is nothing to keep. A plot that declares no variables is kept without values, for
// instance one that just carries commands, but declared variables without a values part make the
// section bad.
Outcome finishSection(Reader& reader) {
    Section section = std::exchange(reader.section, {});
    if (!section.plot) return Outcome::Good;
    if (section.variableCount > 0 && section.stage != Section::Stage::Values) return Outcome::BadSection;
    linkVariables(section);
    reader.plots.push_back(section.plot);
    return Outcome::Good;
}

Outcome readTitle(Reader& reader, std::string_view text) {
    // The text is a view that the next read of a line invalidates, so it is copied here.
    reader.title = text;
    return Outcome::Good;
}

Outcome readDate(Reader& reader, std::string_view text) {
    reader.date = text;
    return Outcome::Good;
}

Outcome readPlotName(Reader& reader, std::string_view text) {
    // This comes first because it replaces `reader.section`. Flags or counts that stood before
    // "Plotname:" are therefore forgotten, while title and date survive in the reader.
    if (const Outcome outcome = finishSection(reader); outcome != Outcome::Good) return outcome;
    // The substitute date is stored in the reader, so later sections without a "Date:" line get
    // the same one.
    if (!reader.date) reader.date = ft_datetext();
    reader.section.plot = plot_create(text, reader.title);
    reader.section.plot->date = *reader.date;
    return Outcome::Good;
}

// Flags are taken in any letter case. Of "padded" and "unpadded" the last one counts, but "real"
// stays in force even when "complex" follows. "complex" needs no action, since it is what a
// section is without "real".
Outcome readFlags(Reader& reader, std::string_view text) {
    Section& section = reader.section;
    while (const std::optional<std::string_view> flag = txt_nexttoken(text)) {
        if (txt_ciequal(*flag, "real")) {
            section.saysReal = true;
        } else if (txt_ciequal(*flag, "padded") || txt_ciequal(*flag, "unpadded")) {
            section.padded = txt_ciequal(*flag, "padded");
        } else if (!txt_ciequal(*flag, "complex")) {
            printErr("Warning: unknown flag %s\n", *flag);
        }
    }
    return Outcome::Good;
}

template <std::size_t Section::*count>
Outcome readCount(Reader& reader, std::string_view text) {
    // From "No. Points: 12" the caller has taken "No.", and this takes "Points:", which leaves the
    // 12. A count that cannot be read becomes 0, and one above `maxLength` breaks the section
    // before anything is built from it.
    takeWord(text);  // the second word of the keyword
    reader.section.*count = takeCount(text).value_or(0);
    return reader.section.*count > maxLength ? Outcome::BadSection : Outcome::Good;
}

// A line that stands where it cannot be read is reported and passed over.
Outcome misplaced(std::string_view keyword) {
    printErr("Error: misplaced %s line\n", keyword);
    return Outcome::Good;
}

// Needs the point count first, since the sizes must multiply to it: 3 and 4 fit 12 points, but not
// 10. Sizes that do not fit are dropped with a warning and the section goes on without them.
Outcome readDimensions(Reader& reader, std::string_view text) {
    Section& section = reader.section;
    section.sizes.clear();
    if (section.points == 0) return misplaced("Dimensions:");
    if (const std::optional<Dimensions> sizes = parseRawDimensions(text)) {
        if (dims_product(*sizes) == section.points) {
            section.sizes = *sizes;
        } else {
            printErr("Warning: dimensions inconsistent with no. of points, ignored.\n");
        }
    }
    return Outcome::Good;
}

Outcome readCommand(Reader& reader, std::string_view text) {
    if (!reader.section.plot) return misplaced("Command:");
    // The whole command is stored before `takeWord` shortens the text.
    reader.section.plot->commands.emplace_back(text);
    if (takeWord(text) == "version") {
        // `checkVersion` uses the first word, so an empty list must not reach it.
        if (const WordChain words = cp_readwords(text); !words.empty()) checkVersion(words);
    }
    return Outcome::Good;
}

Outcome readOption(Reader& reader, std::string_view text) {
    if (!reader.section.plot) return misplaced("Option:");
    std::ranges::move(cp_parsesetargs(cp_readwords(text)), std::back_inserter(reader.section.plot->variables));
    return Outcome::Good;
}

// Before the file has named any plot nothing is loaded; after a whole section the sections so far are kept.
Outcome noPlotName(const Reader& reader) {
    printErr("Error: no plot name given\n");
    return reader.plots.empty() ? Outcome::Aborted : Outcome::BadSection;
}

// The first variable may stand on the keyword's own line.
Outcome readVariables(Reader& reader, std::string_view text) {
    Section& section = reader.section;
    if (!section.plot) return noPlotName(reader);
    section.stage = Section::Stage::Variables;
    for (std::size_t i = 0; i < section.variableCount; ++i) {
        const std::optional<std::string_view> line = i == 0 && !text.empty() ? text : reader.input.line();
        if (!line) return Outcome::BadSection;
        std::optional<RawVariable> variable = parseVariableLine(*line, section.sizes, section.points);
        if (!variable) return Outcome::BadSection;
        section.variables.push_back(std::move(*variable));
    }
    return Outcome::Good;
}

// Reads the values into the variables. Gives the number of whole points when they end too soon.
template <class Element>
std::optional<std::size_t> readPoints(RawInputStream& input, Section& section, RawFormat format) {
    constexpr bool complex = std::is_same_v<Element, Complex>;
    const bool ascii = format == RawFormat::Ascii;
    struct Column {
        std::vector<Element>* elements;
        std::size_t length;
    };
    std::vector<Column> columns;  // of the variables that still have values in the file
    for (RawVariable& variable : section.variables) {
        variable.vector.data = std::vector<Element>{};
        // The columns point into the vectors' data, so `section.variables` must not grow or move
        // until the loop is done.
        columns.push_back({&variable.vector.data.template edit<Element>(), variable.length});
    }

    for (std::size_t point = 0; point < section.points; ++point) {
        // Takes lengths 3 and 1 at point 1: an unpadded file has no value for the second variable,
        // so its column goes; a padded file has a filler, which is read below and thrown away.
        if (!section.padded) std::erase_if(columns, [&](const Column& column) { return column.length <= point; });
        if (columns.empty()) break;
        if (ascii && !input.skipPointIndex()) return point;
        for (const Column& column : columns) {
            const std::optional<Complex> value = ascii ? input.asciiValue(complex) : input.binaryValue(complex);
            // When point 5 breaks off, points 0 to 4 are whole and the result is 5. Columns before
            // the break already hold a sixth value, which `readValues` cuts off.
            if (!value) return point;
            if (point < column.length) column.elements->push_back(elementAs<Element>(*value));
        }
    }
    return std::nullopt;
}

template <RawFormat format>
Outcome readValues(Reader& reader, std::string_view) {
    Section& section = reader.section;
    if (!section.plot) return noPlotName(reader);
    // Refuses a second values part in one section, and values that come before the announced
    // variables have been listed.
    if (section.stage == Section::Stage::Values || section.variables.size() != section.variableCount) {
        return Outcome::BadSection;
    }
    // Set before reading, because `finishSection` keeps a section that was cut short just when it
    // has reached this stage.
    section.stage = Section::Stage::Values;

    const std::optional<std::size_t> wholePoints = section.saysReal
                                                       ? readPoints<double>(reader.input, section, format)
                                                       : readPoints<Complex>(reader.input, section, format);
    if (!wholePoints) return Outcome::Good;
    if (*wholePoints == 0) return Outcome::BadSection;
    for (RawVariable& variable : section.variables) {
        // Makes the columns equally whole. When 2 of 3 points were read, a variable of length 3
        // keeps 2 values and one of length 1 keeps its 1.
        variable.vector.data = variable.vector.data.slice(0, std::min(variable.length, *wholePoints));
        // The shape described the full length and no longer fits the shortened data.
        variable.sizes.clear();
    }
    return Outcome::BadValues;
}

struct Keyword {
    std::string_view text;
    Outcome (*read)(Reader& reader, std::string_view text);
    bool headerOnly = false;  // it must not follow "Variables:"
};

// The first entry that begins the line wins. Entries without the header mark may follow
// "Variables:"; "Values:" and "Binary:" check the stage themselves, and commands and options need
// just a plot.
constexpr Keyword keywords[] = {
    {"title:", readTitle},
    {"date:", readDate},
    {"plotname:", readPlotName},
    {"flags:", readFlags, true},
    {"no. variables:", readCount<&Section::variableCount>, true},
    {"no. points:", readCount<&Section::points>, true},
    {"dimensions:", readDimensions, true},
    {"command:", readCommand},
    {"option:", readOption},
    {"variables:", readVariables, true},
    {"values:", readValues<RawFormat::Ascii>},
    {"binary:", readValues<RawFormat::Binary>},
};

Outcome readLine(Reader& reader, std::string_view line) {
    std::string_view text = line;
    takeWord(text);
    // The whole line is compared, not its first word, since keywords such as "No. Points:" have
    // two.
    for (const Keyword& keyword : keywords) {
        if (!txt_ciprefix(keyword.text, line)) continue;
        if (keyword.headerOnly && reader.section.stage != Section::Stage::Header) {
            // After a whole section a header line begins the next header; inside a section it breaks the section.
            if (reader.section.stage != Section::Stage::Values) return Outcome::BadSection;
            // The result can be ignored, because a section at the values stage is accepted. The
            // handler below then works on the fresh section.
            finishSection(reader);
        }
        return keyword.read(reader, text);
    }
    // Passes over blank lines and lines of one word. The line break after the last ASCII value
    // arrives here as an empty line.
    if (text.empty()) return Outcome::Good;
    printErr("Error: strange line in rawfile;\n\t\"%s\"\nload aborted.\n", text);
    return Outcome::Aborted;
}

Outcome readSections(Reader& reader) {
    while (const std::optional<std::string_view> line = reader.input.line()) {
        const Outcome outcome = readLine(reader, *line);
        // A section that was cut short still becomes a plot, now with its whole points, though
        // reading stops after it.
        if (outcome == Outcome::BadValues) finishSection(reader);
        if (outcome != Outcome::Good) return outcome;
    }
    return finishSection(reader);
}

}  // namespace

std::vector<PlotRef> rawfile_read(const std::string& file) {
    File stream(std::fopen(file.c_str(), "r"));
    if (!stream) {
        printSystemError(file);
        return {};
    }

    // What the file says goes to the terminal, whatever the command's redirections.
    const ScopedValue input(cp_inputstream, stdin);
    const ScopedValue output(cp_outputstream, stdout);
    const ScopedValue errors(cp_errorstream, stderr);

    Reader reader{.input = RawInputStream(std::move(stream))};
    const Outcome outcome = readSections(reader);
    // A failed read looks like the end of the file to the code above, so it is reported here, and
    // whole sections read before it are still returned. `errno` is restored because other calls
    // may have changed it since.
    if (reader.input.error()) {
        errno = reader.input.error();
        printSystemError(file);
    }
    // An abort discards the plots of earlier sections too, and its cause has been printed already.
    // After a bad section or bad values the plots gathered so far are returned.
    if (outcome == Outcome::Aborted) return {};
    if (outcome != Outcome::Good) printErr("Error: bad rawfile\n");
    return std::move(reader.plots);
}

// Compares all the words, joined, with the running version. A difference gives just a note and
// does not stop the load. The list must not be empty, as the note prints its first word.
void checkVersion(const WordChain& words) {
    if (wlist_join(words) == shellHost().simulatorVersion) return;
    printTo(stderr, "Note: rawfile is version %s (current version is %s)\n", words.front(),
            shellHost().simulatorVersion);
}

void ft_rawload(const std::string& file) {
    printOut("Loading raw data file (\"%s\") . . . ", file);
    const std::vector<PlotRef> plots = rawfile_read(file);
    // Judged by the plots alone: a file that broke off after a whole section still ends with
    // "done.", after its error messages.
    printOut("%s\n", plots.empty() ? "no data read." : "done.");
    plot_install(plots);
}

}  // namespace zarel
