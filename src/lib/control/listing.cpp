/*
 * Builds the text of a deck line by line and closes it with an ".end" of its own. inp_list walks
 * the deck and then the option lines through listLine, which numbers a line and passes it to
 * showText unless it is hidden; one Listing carries the form, the running number and the text
 * through that walk. Listing therefore writes line numbers into the decks it is given. com_listing
 * chooses deck and form and sends the text to the pager, while reloadableText works on copies and
 * leaves its decks untouched.
 */
#include "control/listing.h"

#include <algorithm>

#include "control/circuits.h"
#include "shell/pager.h"
#include "shell/variables.h"
#include "util/text.h"

namespace zarel {
namespace {

constexpr std::string_view endCard = ".end";

struct Listing {
    // The count runs on from the deck through the option lines, and its last value numbers the
    // closing ".end".
    ListingForm form;
    bool renumber;
    unsigned count = 1;
    std::string text;
};

bool isEndCard(std::string_view text) {
    // A letter after the prefix makes it another card: ".ends" is no end card, while ".END" and
    // ".end x" are.
    return txt_ciprefix(endCard, text) && (text.size() == endCard.size() || !isLetter(text[endCard.size()]));
}

void showText(Listing& listing, unsigned number, std::string_view line) {
    std::string text(line);
    inp_foldcase(text);
    listing.text += listing.form == ListingForm::Plain ? text + "\n" : txt_format("%6d : %s\n", number, text);
}

void listLine(Listing& listing, DeckLine& line) {
    const bool logical = listing.form == ListingForm::Logical;
    const bool shown = !isEndCard(line.text) && !(logical && line.text.starts_with('*'));
    if (logical || line.actual().empty()) {
        if (listing.renumber) line.lineNumber = listing.count;
        ++listing.count;
        if (shown) showText(listing, line.lineNumber, line.text);
    } else {
        for (DeckLine& physical : line.editActual()) {
            physical.lineNumber = listing.count++;
            if (shown) showText(listing, physical.lineNumber, physical.text);
        }
        line.lineNumber = listing.count;
    }
    if (shown && listing.form != ListingForm::Plain && !line.error().empty()) listing.text += line.error() + "\n";
}

}  // namespace

std::string inp_list(Deck& deck, Deck& optionLines, ListingForm form) {
    Listing listing{.form = form, .renumber = cp_getflag("renumber")};
    for (DeckLine& line : deck) listLine(listing, line);
    for (DeckLine& line : optionLines) listLine(listing, line);
    showText(listing, listing.count, std::string(endCard));
    return std::move(listing.text);
}

std::string inp_list(StoredDeck& deck, Deck& optionLines, ListingForm form) {
    // The stored form is unpacked, listed and packed again, because the listing changes the
    // numbers of the lines.
    Deck lines = deck.lines();
    std::string text = inp_list(lines, optionLines, form);
    deck = StoredDeck(std::move(lines));
    return text;
}

std::string reloadableText(const Deck& deck, const Deck& optionLines) {
    // Elements behind the first ".end" are not part of the circuit, so they have to stay behind it.
    const auto end =
        std::find_if(deck.begin() + 1, deck.end(), [](const DeckLine& line) { return isEndCard(line.text); });
    // The search began at the second line, so a title that reads ".end" does not split the deck;
    // the deck must hold at least its title.
    Deck body(deck.begin(), end);
    Deck rest(end, deck.end());
    Deck options(optionLines.rbegin(), optionLines.rend());  // in deck order, so that the same settings win
    Deck none;
    const std::string text = inp_list(body, options, ListingForm::Plain);
    // The rest begins with the end card itself, so a size of 1 means that nothing follows it.
    // Listing drops that card and adds one after each part: title, r1, .end, x gives title, r1,
    // the options, .end, x, .end.
    return rest.size() > 1 ? text + inp_list(rest, none, ListingForm::Plain) : text;
}

void com_listing(const WordChain& args) {
    LoadedCircuit* circuit = requireCircuit();
    if (!circuit) return;

    ListingForm form = ListingForm::Logical;
    StoredDeck* deck = &circuit->unexpanded;
    for (const std::string& word : args) {
        // Only the first letter counts. Of several forms the last wins, and "e" changes the deck
        // without touching the form, so the words combine in any order.
        switch (toLower(word[0])) {
            case 'l': form = ListingForm::Logical; break;
            case 'p': form = ListingForm::Physical; break;
            case 'd': form = ListingForm::Plain; break;
            case 'e': deck = &circuit->deck; break;
            default: printErr("Error: bad listing type %s\n", word);
        }
    }
    if (form != ListingForm::Plain) printOut("\t%s\n\n", circuit->name);
    pager_start();
    pager_write(inp_list(*deck, circuit->optionLines, form));
}

}  // namespace zarel
