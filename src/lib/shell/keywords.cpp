/*
 * Keeps one sorted set of words for each keyword class, for the life of the process, and hands a
 * class out as a list. addFixedKeywords fills the sets from the host's command table and from a
 * constant table, and the other routines add, remove or swap words in the same sets. The lists of
 * devices and nodes are put together afresh at each call from the host's names and the stored
 * words, so the host's names need no copy here.
 */
#include "shell/keywords.h"

#include <algorithm>
#include <array>
#include <utility>

#include "shell/host.h"
#include "util/text.h"

namespace zarel {

namespace {

// addFixedKeywords cuts these strings into words. A string that goes on in the next line must end
// in a blank: without it "nointerp" and "title" would become the one word "nointerptitle".
constexpr std::pair<KeywordClass, std::string_view> fixedKeywords[] = {
    {KeywordClass::Listings, "deck logical physical expand"},
    {KeywordClass::Plots, "new"},
    {KeywordClass::PlotKeywords,
     "xlimit ylimit vs xindices xcompress xdelta ydelta lingrid loglog linear xlog ylog polar smith smithgrid nointerp "
     "title xlabel ylabel linplot combplot pointplot"},
    {KeywordClass::Resources,
     "time space faults elapsed totiter traniter tranpoints accept rejected trantime lutime solvetime transolvetime "
     "loadtime all"},
    {KeywordClass::StopKeywords, "when after"},
    {KeywordClass::Variables,
     "acct appendwrite bypass chgtol color<num> cpdebug cptime curplot curplotdate curplotname curplottitle debug "
     "defad defas defl defw device diff_abstol diff_reltol diff_vntol display dontplot dpolydegree editor filetype "
     "fourgridsize geometry geometry<num> gmin gridsize hcopydev hcopydevtype hcopyfont hcopyfontsize hcopyscale "
     "height history ignoreeof itl1 itl2 itl3 itl4 itl5 list lprplot5 lprps maxwins modelcard modelline nfreqs "
     "noasciiplotvalue noaskquit nobjthack nobreak noclobber node noglob nogrid nomod nomoremode nonomatch nopadding "
     "nopage noparse noprintscale nosort nosubckt numdgt opts pivrel pivtol plots pointchars polydegree polysteps "
     "program prompt rawfile rawfileprec renumber rhost rprogram slowplot sourcepath zarelpath subend subinvoke "
     "substart term ticmarks tnom trtol units unixcom width x11lineararcs xbrushheight xbrushwidth xfont"},
    {KeywordClass::Vectors, "all"},
};

KeywordTree& treeOf(KeywordClass kind) {
    // The class is the index. VectorTypes is 16, which makes 17 trees, so a class added after it
    // must take its place here or its index would pass the end.
    static std::array<KeywordTree, static_cast<int>(KeywordClass::VectorTypes) + 1> trees;
    return trees[static_cast<int>(kind)];
}

}  // namespace

void cp_addkword(KeywordClass kind, std::string_view name) {
    // A word that is already there is not added twice, since the tree is a set.
    treeOf(kind).emplace(name);
}

void cp_kwremove(KeywordClass kind, std::string_view name) {
    treeOf(kind).erase(std::string(name));
}

KeywordTree cp_kwswapclass(KeywordClass kind, KeywordTree tree) {
    return std::exchange(treeOf(kind), std::move(tree));
}

WordChain cp_kwwords(KeywordClass kind) {
    const KeywordTree& tree = treeOf(kind);
    if (kind != KeywordClass::Devices && kind != KeywordClass::Nodes) return {tree.begin(), tree.end()};
    WordChain words = shellHost().circuitNames(kind);
    words.insert(words.end(), tree.begin(), tree.end());
    // unique drops only neighbours that are equal, so the sort must come first: "a c" from the
    // circuit and "a b" from the tree give "a a b c", then "a b c".
    std::ranges::sort(words);
    words.erase(std::ranges::unique(words).begin(), words.end());
    return words;
}

void addFixedKeywords() {
    for (const CommandRecord& command : shellHost().commands) {
        // The first record without a handler ends the table; records after it would not be added.
        if (!command.handler) break;
        cp_addkword(KeywordClass::Commands, command.name);
    }
    // The pair is copied, so taking words off the string leaves the table as it is.
    for (auto [kind, words] : fixedKeywords) {
        while (const std::optional<std::string_view> word = txt_nexttoken(words)) cp_addkword(kind, *word);
    }
}

}  // namespace zarel
