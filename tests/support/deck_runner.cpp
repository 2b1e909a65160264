// The circuit under test and the front end that records its runs.
#include "support/deck_runner.h"

#include <cstdio>
#include <deque>
#include <stdexcept>

#include "devices/device_table.h"
#include "engine/simulator.h"
#include "netlist/errors.h"
#include "netlist/parse.h"
#include "netlist/subcircuits.h"
#include "util/scope.h"

namespace zarel::test {

struct TestCircuit::State {
    // Asked at each recorded point, and kept from run to run.
    struct Probe {
        std::string name;
        std::string keyword;
    };

    Deck lines;
    DeckResult result;
    std::string deckText;
    std::string deckErrors;
    std::function<bool(int)> pauseCondition;
    int pauseTests = 0;
    std::vector<Probe> probes;
    // A deque, because adding at its end leaves the earlier entries where they are; a vector could
    // move them and break the handles the engine holds.
    std::deque<std::size_t> openedPlots;  // places in result.plots, whose addresses are the engine's plot handles

    ParseSymbolTable symbols;
    CircuitHandle ckt;
    SimTask* deckTask = nullptr;
    SimTask* currentTask = nullptr;

    ParseTarget target(SimTask& task) { return {simulator(), *ckt, symbols, task}; }
    ParamValue ask(std::string_view name, std::string_view keyword) const;
    void beginRun(SimTask& task);
    const DeckResult& analyse(bool restart);
};

namespace {

using State = TestCircuit::State;

// The circuit that the engine is working on.
State* active = nullptr;

// OutputRun is the real front end's record; here a handle is only ever turned back into what it was made from.
RecordedPlot& plotOf(OutputRun& run) {
    // The handle refers to an entry of openedPlots, which holds an index rather than a plot's
    // address, since result.plots may move its elements as it grows.
    return active->result.plots.at(reinterpret_cast<std::size_t&>(run));
}

Complex numberIn(const ParamValue& value) {
    if (const int* integer = std::get_if<int>(&value)) return *integer;
    if (const double* real = std::get_if<double>(&value)) return *real;
    // Throws when the value is of any other kind, such as a string.
    return std::get<Complex>(value);
}

void recordMessage(Severity severity, std::string_view message) {
    const std::string_view name = severity == Severity::Warning ? "Warning"
                                  : severity == Severity::Fatal ? "Fatal error"
                                  : severity == Severity::Panic ? "Panic"
                                                                : "Note";
    active->result.messages += txt_format("%s: %s\n", name, message);
}

ErrorCode openPlot(const PlotRequest& request, OutputRun*& run) {
    // The size is taken before the plot is added, so it is the index the new plot will have: with
    // two plots there, the handle holds 2.
    run = reinterpret_cast<OutputRun*>(&active->openedPlots.emplace_back(active->result.plots.size()));
    RecordedPlot& plot = active->result.plots.emplace_back();
    plot.name = request.name;
    plot.reference = request.reference.text();
    plot.isComplex = request.kind == ValueKind::Complex;
    for (const Uid output : request.outputs) plot.names.emplace_back(output.text());
    // The probes come after the engine's outputs, the order in which recordPoint appends their
    // values.
    for (const auto& [name, keyword] : active->probes) plot.names.push_back(txt_format("@%s[%s]", name, keyword));
    plot.columns.resize(plot.names.size());
    return Ok;
}

ErrorCode recordPoint(OutputRun& run, double reference, PointValues values) {
    std::vector<Complex> point =
        std::visit([](auto all) { return std::vector<Complex>(all.begin(), all.end()); }, values);
    for (const auto& [name, keyword] : active->probes) point.push_back(numberIn(active->ask(name, keyword)));

    RecordedPlot& plot = plotOf(run);
    // Checked before anything is stored, so the scale and the columns stay equally long. A probe
    // added while a plot is open, as between a pause and resume(), makes the next point too long
    // and ends here.
    if (plot.closed || point.size() != plot.columns.size()) throw std::logic_error("a point does not fit its plot");
    plot.scale.push_back(reference);
    for (std::size_t i = 0; i < point.size(); ++i) plot.columns[i].push_back(point[i]);
    return Ok;
}

// These callbacks carry no state of their own and find the circuit through active, which must
// therefore be set before the engine is called. With no pause condition the pause test answers
// false and is not counted.
constexpr FrontEndCallbacks recordingFrontEnd{
    .newUid = [](SimCircuit&, Uid parent, std::string_view name, UidKind kind,
                 CircuitNode** node) { return newUid(active->symbols, parent, name, kind, node); },
    .dropUid = [](SimCircuit&, Uid uid, UidKind kind) { dropUid(active->symbols, uid, kind); },
    .OUTcheckPause = [] { return active->pauseCondition && active->pauseCondition(++active->pauseTests); },
    .OUTelapsed = [] { return 0.0; },
    .OUTreport = recordMessage,
    .OUTpOpen = openPlot,
    .OUTpData = recordPoint,
    .OUTclose =
        [](OutputRun& run) {
            plotOf(run).closed = true;
            return Ok;
        },
    .OUTsetGrid =
        [](OutputRun& run, Uid, GridAttribute attribute) {
            plotOf(run).logarithmic = attribute == GridAttribute::Logarithmic;
            return Ok;
        },
};

Deck readUnindented(std::string_view deck) {
    // The title stands in for the one that the constructor removes. Its newline also lets the loop
    // drop the indentation of the first card.
    std::string text = "test deck\n";
    for (const char c : deck) {
        if (!isSpace(c) || !text.ends_with('\n')) text += c;
    }
    text += '\n';
    // The stream reads from text directly, so text is declared first and outlives it.
    const File stream(fmemopen(text.data(), text.size(), "r"));
    return inp_readdeck(stream.get(), std::nullopt).deck;
}

// The instance or else the model of that name, with the row of one of its parameters.
struct Parameter {
    // Null when the name is a model's; callers choose between the instance and model functions by
    // it. The model is set in both cases.
    DeviceInstance* instance;
    DeviceModel* model;
    int id;
};

// An instance hides a model of the same name. A keyword that the instance lacks is not then looked
// for in its model, but throws.
Parameter findParameter(const State& state, std::string_view name, std::string_view keyword, ParamFlags wanted) {
    const Uid uid = nl_symtab_findname(state.symbols, name);
    DeviceInstance* instance = uid ? CKTlookupInstance(*state.ckt, anyType, uid) : nullptr;
    DeviceModel* model = instance ? instance->model : uid ? CKTlookupModel(*state.ckt, anyType, uid) : nullptr;
    if (!model) throw std::invalid_argument(txt_format("no device or model %s in\n%s", name, state.deckText));

    const ParamInfo* row =
        findParam(instance ? typeOf(*model).instanceParams : typeOf(*model).modelParams, keyword, wanted);
    if (!row) throw std::invalid_argument(txt_format("%s has no parameter %s", name, keyword));
    return {instance, model, row->id};
}

}  // namespace

ParamValue State::ask(std::string_view name, std::string_view keyword) const {
    const auto [instance, model, id] = findParameter(*this, name, keyword, ParamFlags::Ask);
    const auto value = instance ? CKTgetInstParam(*ckt, *instance, id) : CKTgetModelParam(*ckt, *model, id);
    // The parameter is in the table, but the engine gave no value for it.
    if (!value) throw std::invalid_argument(txt_format("%s does not answer for %s", name, keyword));
    return *value;
}

void State::beginRun(SimTask& task) {
    active = this;
    // Must come before the result is replaced: a plot closed on the way is looked up in
    // result.plots, where it would no longer be found.
    abandonPausedJob(*ckt);
    // Assigned in place, so references to the result stay valid but show the new run. The deck's
    // own line errors return with every run.
    result = {.deck = deckText, .lineErrors = deckErrors};
    pauseTests = 0;
    currentTask = &task;
}

const DeckResult& State::analyse(bool restart) {
    // Set again because resume() comes here without beginRun, and another circuit may have run
    // since the pause.
    active = this;
    result.code = doAnalyses(*ckt, restart, *currentTask);
    result.report = nl_error_report(result.code);
    return result;
}

TestCircuit::TestCircuit(std::string_view deck) : TestCircuit(readUnindented(deck)) {}

TestCircuit::TestCircuit(Deck lines) : state_(std::make_unique<State>()) {
    State& state = *state_;
    // Drops the title, so the deck must have at least that one line.
    lines.erase(lines.begin());
    DeckTextPool foldedTexts;
    for (DeckLine& line : lines) {
        // Taken before the case is folded, so that failure reports show the deck as it was
        // written.
        state.deckText.append(line.text.view()).append(1, '\n');
        inp_foldcase(line.text, foldedTexts);
    }
    std::optional<Deck> expanded = sub_expanddeck(std::move(lines));
    if (!expanded) throw std::invalid_argument("cannot expand\n" + state.deckText);
    state.lines = std::move(*expanded);

    // Set before the engine is first called, as its callbacks dereference active.
    active = &state;
    state.ckt = SIMinit(recordingFrontEnd, deviceTable()).CKTinit(state.lines.size());
    state.symbols = nl_symtab_create(state.lines.size());
    state.deckTask = &newTask(*state.ckt, nl_symtab_name(state.symbols, "default"));
    nl_parse_deck(state.target(*state.deckTask), state.lines);
    for (const DeckLine& line : state.lines) {
        if (!line.error().empty()) state.deckErrors += txt_format("%s: %s\n", line.text, line.error());
    }
    // Runs nothing, but fills in the deck and line errors for result() and gives currentTask a
    // value.
    state.beginRun(*state.deckTask);
}

TestCircuit::~TestCircuit() {
    // The engine's callbacks during teardown must reach this circuit, not the one that ran last.
    // The circuit is reset explicitly so that this happens while active is redirected; the
    // member's own destruction would come too late.
    const ScopedValue closesItsOwnPlots(active, state_.get());
    state_->ckt.reset();
}

const DeckResult& TestCircuit::run() {
    state_->beginRun(*state_->deckTask);
    return state_->analyse(true);
}

const DeckResult& TestCircuit::run(std::string_view card) {
    State& state = *state_;
    SimTask& task = newTask(*state.ckt, nl_symtab_name(state.symbols, "special"));
    // Copied before the card is parsed, so the card starts from the deck's options.
    task.options = state.deckTask->options;
    state.beginRun(task);
    state.result.deck += txt_format("%s\n", card);

    const std::string errors = nl_parse_command(state.target(task), card);
    // A card with errors is not run. The code then stays Ok, and it is lineErrors that makes
    // ranCleanly fail.
    if (errors.empty()) return state.analyse(true);
    state.result.lineErrors += txt_format("%s: %s\n", card, errors);
    return state.result;
}

const DeckResult& TestCircuit::resume() {
    // Without beginRun the plots, messages and pause count carry on: after a pause at test 5 the
    // next is test 6.
    return state_->analyse(false);
}

const DeckResult& TestCircuit::result() const {
    return state_->result;
}

void TestCircuit::pauseWhen(std::function<bool(int)> condition) {
    state_->pauseCondition = std::move(condition);
}

ErrorCode TestCircuit::set(std::string_view name, std::string_view keyword, const ParamValue& value) {
    active = state_.get();
    const auto [instance, model, id] = findParameter(*state_, name, keyword, ParamFlags::Set);
    // An unknown name or keyword throws, whereas the engine's answer to the value comes back as a
    // code for the test to check.
    return instance ? CKTsetInstParam(*instance, id, value) : CKTsetModelParam(*model, id, value);
}

ParamValue TestCircuit::askValue(std::string_view name, std::string_view keyword) const {
    return state_->ask(name, keyword);
}

double TestCircuit::ask(std::string_view name, std::string_view keyword) const {
    return numberIn(askValue(name, keyword)).real();
}

void TestCircuit::record(std::string_view name, std::string_view keyword) {
    // The name is not checked here; a wrong one throws when the first point is recorded.
    state_->probes.push_back({std::string(name), std::string(keyword)});
}

SimCircuit& TestCircuit::circuit() {
    // The caller may hand the circuit to the engine directly, and the callbacks then need this
    // state.
    active = state_.get();
    return *state_->ckt;
}

const Deck& TestCircuit::lines() const {
    return state_->lines;
}

DeckResult runDeck(std::string_view deck) {
    // The result is copied out before the temporary circuit that owns it is destroyed.
    return TestCircuit(deck).run();
}

}  // namespace zarel::test
