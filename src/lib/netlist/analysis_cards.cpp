/*
 * Turns an analysis card into a job of the current task. parseAnalysisCard finds the card's row in
 * a table, and the row's read function pulls the fields off the cursor in their fixed order into a
 * JobReader. That only queues settings, faults and messages; addJob then creates the job and works
 * through the queue, so errors come out in card order. Each read function must therefore run to
 * its end before addJob, and addJob runs even after a syntax error.
 */
#include "netlist/analysis_cards.h"

#include <algorithm>
#include <utility>

#include "engine/simulator.h"
#include "netlist/tokens.h"
#include "util/numbers.h"

namespace zarel {
namespace {

// Collects the parameters of a card; nothing reaches the circuit or the task until the whole card has been read. A
// field that is bad is said and left out, a missing number counts as 0, and the job is added with what there is.
class JobReader {
public:
    JobReader(const Card& card, int type, UnknownNodes unknownNodes)
        : card(card), type_(type), unknownNodes_(unknownNodes) {}

    void set(std::string_view keyword, ParamValue value) { add(keyword).value = std::move(value); }
    // The 0 is still passed to the analysis, and the mark lets addJob report the gap if the
    // analysis accepts it.
    void setMissing(std::string_view keyword, ParamValue zero) {
        Setting& setting = add(keyword);
        setting.value = std::move(zero);
        setting.missing = true;
    }
    void setNode(std::string_view keyword, std::string_view name);

    // Each reads one field.
    void real(std::string_view keyword);
    // A fallback makes the field optional: it is set like a number that was read, without the mark
    // of a missing one.
    void integer(std::string_view keyword, std::optional<double> fallback = std::nullopt);
    bool optionalReal(std::string_view keyword);
    void source(std::string_view keyword) { set(keyword, nl_symtab_name(card.target.symbols, token())); }
    void flagWord();
    std::string_view token(Gobble gobble = Gobble::Yes) { return nl_get_token(card.cursor, gobble); }

    // Says what is wrong, in its place among the faults of the fields.
    void complain(std::string_view message) { add({}).message = message; }

    void addJob(std::string_view name);

    Card card;

private:
    // One entry of the queue: a value, a node name, a fault or a message. The views own no text,
    // so what they point to must stay in place until addJob has finished.
    struct Setting {
        std::string_view keyword;
        ParamValue value;
        std::string_view nodeName;  // in the place of the value
        bool missing = false;       // the value is the 0 that stands for a missing number
        ErrorCode fault = Ok;       // of a field that could not be read, in the place of the setting
        std::string_view message;   // likewise
    };

    // The analysis's own parameter table decides which keywords and flags exist, so type_ must be
    // a valid index into the simulator's analyses.
    ParamTable params() const { return card.target.simulator.analyses[type_]->params; }
    // The reference holds only until the next add, which may move the whole vector.
    Setting& add(std::string_view keyword) { return settings_.emplace_back(Setting{.keyword = keyword}); }
    void fault(ErrorCode code) { add({}).fault = code; }
    void say(ErrorCode code);
    ErrorCode nl_set_analysis_param(AnalysisJob& job, const Setting& setting) const;

    int type_;
    UnknownNodes unknownNodes_;
    std::vector<Setting> settings_;  // in the order of the card
    // The last error that was reported. Successful settings in between do not reset it.
    ErrorCode lastSaid_ = Ok;
};

// A card that ends early lacks all its later fields too, which is said once.
void JobReader::say(ErrorCode code) {
    if (code == Ok) return;
    // Only a repeat of the last reported code is held back. If ".dc v1" lacks its three numbers
    // and the analysis accepts the zeros, BadValue arises three times and is said once; a
    // different code in between would let it be said again.
    if (std::exchange(lastSaid_, code) != code) {
        card.check(code);
    } else {
        // The text of a repeated error is taken and dropped, so that it is not left behind for a
        // later one.
        takeErrorText();
    }
}

void JobReader::setNode(std::string_view keyword, std::string_view name) {
    // The lookup happens while reading, but the node itself is fetched only when the setting is
    // applied. With UnknownNodes::Made an unknown name therefore passes here, and only an empty
    // one is refused.
    const bool refused = unknownNodes_ == UnknownNodes::Refused && !nl_symtab_findnode(card.target.symbols, name);
    if (name.empty() || refused) return fault(NotFound);
    add(keyword).nodeName = name;
}

// Queues nothing when no number follows, and the result tells the caller whether later optional
// fields can be there.
bool JobReader::optionalReal(std::string_view keyword) {
    const std::optional<double> number = nl_parse_number(card.cursor);
    if (number) set(keyword, *number);
    return number.has_value();
}

void JobReader::real(std::string_view keyword) {
    if (!optionalReal(keyword)) setMissing(keyword, 0.0);
}

void JobReader::integer(std::string_view keyword, std::optional<double> fallback) {
    std::optional<double> number = nl_parse_number(card.cursor);
    if (!number) number = fallback;
    if (!number) return setMissing(keyword, 0);
    // A number that yields no int is a fault and its setting is dropped, unlike a missing number,
    // which is set to 0.
    const std::optional<int> whole = truncatedToInt(*number);
    if (!whole) return fault(BadValue);
    set(keyword, *whole);
}

// The word on the card is itself the keyword, and its presence sets it to 1. A bad word has been
// taken off the cursor by then, so the fields after it still line up.
void JobReader::flagWord() {
    const std::string_view word = token();
    if (!findParam(params(), word, ParamFlags::Flag)) return fault(BadParam);
    set(word, 1);
}

ErrorCode JobReader::nl_set_analysis_param(AnalysisJob& job, const Setting& setting) const {
    const ParamInfo* row = findParam(params(), setting.keyword);
    if (!row) return BadParam;
    // A node parameter is passed as the address of the node, so the node has to outlive the job's
    // use of it.
    const ParamValue value = setting.nodeName.empty() ? setting.value : &nl_symtab_node(card.target, setting.nodeName);
    return card.target.simulator.setAnalysisParm(job, row->id, value);
}

// A missing number is said unless the analysis refuses its 0 and says so itself.
void JobReader::addJob(std::string_view name) {
    const ParseTarget& target = card.target;
    // The job exists before any setting is applied and stays in the task whatever becomes of them.
    AnalysisJob& job = target.simulator.CKTaddJob(target.task, type_, newUid(target.symbols, {}, name, UidKind::Job));
    for (const Setting& setting : settings_) {
        if (!setting.message.empty()) {
            card.complain(setting.message);
            continue;
        }
        // A reading fault goes first, since such an entry has no keyword to look up.
        const ErrorCode error = setting.fault != Ok ? setting.fault : nl_set_analysis_param(job, setting);
        say(error == Ok && setting.missing ? BadValue : error);
    }
}

// The syntax of each card.

void readFrequencies(JobReader& job) {
    // Shared by the .ac, .disto and .noise cards: the kind of sweep as a flag word, the number of
    // steps, then both ends of the range.
    job.flagWord();
    job.integer("numsteps");
    job.real("start");
    job.real("stop");
}

// Reads the "(node)" or "(node, reference)" after a "v", and returns the name of that voltage.
std::string readVoltage(JobReader& job, std::string_view nodeKeyword, std::string_view referenceKeyword) {
    // The delimiter is left at the cursor, because the next line tells the two forms apart by it:
    // "v(out)" stops at the ')' and gives V(out) against ground, while "v(a,b)" goes on to read b
    // and gives V(a,b).
    const std::string_view node = job.token(Gobble::No);
    const bool toGround = job.card.cursor.starts_with(')');
    const std::string_view reference = toGround ? groundName : job.token();
    job.setNode(nodeKeyword, node);
    job.setNode(referenceKeyword, reference);
    return toGround ? txt_format("V(%s)", node) : txt_format("V(%s,%s)", node, reference);
}

void readDc(JobReader& job) {
    job.source("name1");
    for (const std::string_view keyword : {"start1", "stop1", "step1"}) job.real(keyword);
    // The second sweep is optional as a whole. Once anything follows the first, its source and all
    // three numbers are expected.
    if (!hasToken(job.card.cursor)) return;
    job.source("name2");
    for (const std::string_view keyword : {"start2", "stop2", "step2"}) job.real(keyword);
}

void readTran(JobReader& job) {
    job.real("tstep");
    job.real("tstop");
    // tmax can only follow a tstart. In ".tran 1n 100n uic" no number is found here, and the word
    // is left for the token below.
    if (job.optionalReal("tstart")) job.optionalReal("tmax");
    const std::string_view word = job.token();
    if (word == "uic") {
        job.set(word, 1);
    } else if (!word.empty()) {
        job.complain(" Error: unknown parameter on .tran - ignored\n");
    }
}

void readTf(JobReader& job) {
    const std::string_view output = job.token(Gobble::No);
    if (output == "v") {
        job.set("outname", readVoltage(job, "outpos", "outneg"));
    } else if (output == "i") {
        job.source("outsrc");
    } else {
        // Without a valid output the input source is not read either; the job is still added, with
        // no settings.
        return job.complain("Syntax error: voltage or current expected.\n");
    }
    job.source("insrc");
}

void readPz(JobReader& job) {
    for (const std::string_view keyword : {"nodei", "nodeg", "nodej", "nodek"}) job.setNode(keyword, job.token());
    // Two flag words in a row, as in "cur pol": the kind of transfer function, then what to look
    // for.
    job.flagWord();
    job.flagWord();
}

void readDisto(JobReader& job) {
    readFrequencies(job);
    // Testing for a token first keeps an absent ratio from being reported as a missing number.
    if (hasToken(job.card.cursor)) job.real("f2overf1");
}

void readNoise(JobReader& job) {
    if (!txt_ciequal(job.token(), "v")) {
        return job.complain("bad syntax [.noise v(OUT) SRC {DEC OCT LIN} NP FSTART FSTOP <PTSPRSUM>]\n");
    }
    // The returned name is not needed here; the call counts for the two node settings that it
    // queues.
    readVoltage(job, "output", "outputref");
    job.source("input");
    readFrequencies(job);
    // The 0 is a real default, so leaving the field out is no error.
    job.integer("ptspersum", 0);
}

// Ties the first word of a card to the name of the analysis in the simulator, the name of the job,
// the function that reads the fields and the message for a simulator without that analysis.
struct AnalysisCard {
    std::string_view word;
    std::string_view analysis;
    std::string_view jobName;
    void (*read)(JobReader& job);
    std::string_view unsupported;
};

constexpr AnalysisCard analysisCards[]{
    {".op", "OP", "Operating Point", [](JobReader&) {}, "DC operating point analysis unsupported\n"},
    {".ac", "AC", "AC Analysis", readFrequencies, "AC small signal analysis unsupported.\n"},
    {".dc", "DC", "DC transfer characteristic", readDc, "DC transfer curve analysis unsupported\n"},
    {".tran", "TRAN", "Transient Analysis", readTran, "Transient analysis unsupported.\n"},
    {".tf", "TF", "Transfer Function", readTf, "Transfer Function analysis unsupported.\n"},
    {".pz", "PZ", "Pole-Zero Analysis", readPz, "Pole-zero analysis unsupported.\n"},
    {".disto", "DISTO", "Distortion Analysis", readDisto, "Small signal distortion analysis unsupported.\n"},
    {".noise", "NOISE", "Noise Analysis", readNoise, "Noise analysis unsupported.\n"},
};

}  // namespace

bool parseAnalysisCard(const Card& card, std::string_view word, UnknownNodes unknownNodes) {
    // The comparison is exact and the table is in lower case, so the word must arrive in lower
    // case.
    const auto row = std::ranges::find(analysisCards, word, &AnalysisCard::word);
    if (row == std::end(analysisCards)) return false;

    if (const std::optional<int> type = indexByName(card.target.simulator.analyses, row->analysis)) {
        JobReader job(card, *type, unknownNodes);
        row->read(job);
        job.addJob(row->jobName);
    } else {
        card.complain(row->unsupported);
    }
    // An unsupported analysis also returns true: the word was recognised and the complaint has
    // been made, so the caller need not treat the card as unknown.
    return true;
}

}  // namespace zarel
