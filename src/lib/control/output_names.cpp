/*
 * Translates output names in two directions. ft_dotnodes reduces them to the outputs that the
 * engine has to deliver, while ft_oldnamelist rewrites the words in place as expressions, each
 * through ft_oldname. ft_plotlimits does the latter first and then splits a final pair of limits
 * into words of its own.
 */
#include "control/output_names.h"

#include <array>
#include <optional>

#include "shell/numparse.h"
#include "util/numbers.h"
#include "util/streams.h"
#include "util/text.h"

namespace zarel {
namespace {

// The prefixes that stand for a function of a voltage.
struct VoltagePart {
    std::string_view prefix;
    std::string_view function;
};

constexpr std::array<VoltagePart, 5> voltageParts{
    {{"vm", "mag"}, {"vp", "ph"}, {"vi", "imag"}, {"vr", "real"}, {"vdb", "db"}}};

// Whether the text before a "(" ends in an "i" that is a name of its own, unlike that of "vi".
bool endsInCurrent(std::string_view head) {
    // The text may hold an outer function: "i" and "mag(i" end in a current, "vi" does not.
    if (head.empty() || toLower(head.back()) != 'i') return false;
    head.remove_suffix(1);
    return head.empty() || !isLetter(head.back());
}

std::string voltageBetween(std::string_view plus, std::string_view minus, bool isFirst) {
    // Node 0 is left out where possible: 3,0 gives v(3), and 3,2 gives v(3)-v(2). For 0,2 the
    // result is -v(2) as the first word and 0-v(2) after another.
    if (minus == "0") return txt_format("v(%s)", plus);
    if (plus != "0") return txt_format("v(%s)-v(%s)", plus, minus);
    // After another expression a bare sign would be taken for a subtraction from that.
    return txt_format("%s-v(%s)", isFirst ? "" : "0", minus);
}

std::string ft_oldname(const std::string& word, bool isFirst) {
    const std::size_t open = word.find('(');
    // The first ")" must also be the last character. A nested name such as mag(v(1)) fails this
    // test and stays as it is, as does a word without parentheses.
    if (open == word.npos || word.find(')') != word.size() - 1) return word;
    const std::string prefix = txt_tolower(word.substr(0, open));
    const std::string inside = word.substr(open + 1, word.size() - open - 2);

    // The source's name comes first, so i(v1) becomes v1#branch.
    if (prefix == "i") return inside + "#branch";
    if (const std::size_t comma = inside.find(','); prefix == "v" && comma != inside.npos) {
        return voltageBetween(inside.substr(0, comma), inside.substr(comma + 1), isFirst);
    }
    for (const VoltagePart& part : voltageParts) {
        if (prefix == part.prefix) return txt_format("%s(v(%s))", part.function, inside);
    }
    // A plain v(1) arrives here as well, being an expression already.
    return word;
}

// The number that follows the character, with the cursor moved past both.
std::optional<double> numberAfter(char lead, std::string_view& cursor) {
    if (!cursor.starts_with(lead)) return std::nullopt;
    cursor.remove_prefix(1);
    return numparse(cursor);
}

}  // namespace

WordChain ft_dotnodes(std::string_view text) {
    WordChain nodes;
    while (const std::optional<std::string_view> token = txt_nexttoken(text)) {
        if (token->starts_with('(')) continue;  // the limits of a plot
        // The last "(" is the innermost one, so db(v(1,2)) yields the nodes 1 and 2. Without a ")"
        // behind it, the rest of the token is taken.
        const std::size_t open = token->rfind('(');
        if (open == token->npos) {
            nodes.emplace_back(*token);
            continue;
        }
        const std::string_view inside = token->substr(open + 1, token->find(')', open) - open - 1);
        const std::size_t comma = inside.find(',');
        nodes.emplace_back(inside.substr(0, comma));
        // A current is a single output, so whatever follows a comma is dropped here.
        if (endsInCurrent(token->substr(0, open))) {
            nodes.back() += "#branch";
        } else if (comma != inside.npos) {
            nodes.emplace_back(inside.substr(comma + 1));
        }
    }
    return nodes;
}

void ft_oldnamelist(WordChain& words) {
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = ft_oldname(words[i], i == 0);
}

bool ft_plotlimits(WordChain& words) {
    // The limits survive this step, because the text before their "(" is empty and matches no
    // prefix.
    ft_oldnamelist(words);
    if (words.empty() || !words.back().starts_with('(')) return true;

    std::string_view cursor = words.back();
    const std::optional<double> low = numberAfter('(', cursor);
    const std::optional<double> high = numberAfter(',', cursor);
    // Exactly the ")" must be left over, so "(0,10)x" and "(0,10,20)" are refused. The words have
    // been rewritten by then even so.
    if (!low || !high || cursor != ")") {
        printErr("Error: bad limits \"%s\"\n", words.back());
        return false;
    }
    // The numbers had to be read first, since the cursor looks into this very word. "(0,10)" ends
    // up as three words: xlimit and the two numbers.
    words.back() = "xlimit";
    words.push_back(num_format(*low));
    words.push_back(num_format(*high));
    return true;
}

}  // namespace zarel
