// The analysis "options". It never runs: its parameters are a task's options and the circuit's statistics.
#include "engine/analyses/analyses.h"
#include "engine/param_rows.h"
#include "engine/task.h"

namespace zarel {
namespace {

using enum ParamFlags;

// The row writes straight into the task's options and is flagged Set alone, so it offers no query.
// The value type follows from the member.
template <auto Member>
constexpr ParamInfo option(std::string_view keyword, int id, std::string_view description) {
    return field<&SimTask::options, Member>(keyword, id, Set, description);
}

// Answers from the circuit and not from the task, converting kelvin to degrees Celsius: 300.15 K
// reads as 27. Applying a pointer to a SimOptions member to the circuit works because SimCircuit
// has SimOptions as a base.
template <auto Member>
double celsiusOfLastRun(const SimTask&, const SimCircuit& ckt) {
    return ckt.*Member - zeroCelsius;
}

// Setting and asking touch different objects: the setter stores into the task's options, the
// getter reads the circuit. A temperature just set is therefore not what a query returns until the
// circuit has taken over the task's options.
template <auto Member>
constexpr ParamInfo temperature(std::string_view keyword, int id, std::string_view description) {
    return ruled<rows::FieldAccess<&SimTask::options, Member>::setCelsius, celsiusOfLastRun<Member>>(
        keyword, id, SetAsk, description);
}

// An option that decks may name, but that is accepted and ignored here.
constexpr ParamInfo unused(std::string_view keyword, int id, std::string_view description) {
    return {keyword, id, Integer, description, rows::setWith<rows::ignore<int>>};
}

// An option that is the front end's business.
constexpr ParamInfo foreign(std::string_view keyword, ParamFlags type, std::string_view description) {
    // There is neither a setter nor a getter, and the flags hold just the value's type. These rows
    // share the id 0, so they can be told apart by keyword but not by id.
    return {keyword, 0, type, description};
}

// The deduced return type is that of the statistic itself, returned as a copy, so one template
// serves counters and times alike.
template <auto Member>
auto statisticOf(const SimTask&, const SimCircuit& ckt) {
    return ckt.stats.*Member;
}

// Statistics are flagged Ask alone; a deck or caller cannot set them through this table.
template <auto Member>
constexpr ParamInfo statistic(std::string_view keyword, int id, std::string_view description) {
    return computed<statisticOf<Member>>(keyword, id, Ask, description);
}

// Any name that begins with "trap" selects the trapezoidal rule, so "trap" and "trapezoidal" both
// work, while "gear" must match exactly: "gear2" is refused. The comparison respects case. A
// refused name leaves the method chosen before in place.
ErrorCode setMethod(SimTask& task, const std::string& name) {
    if (name.starts_with("trap")) {
        task.options.method = IntegrationMethod::Trapezoidal;
    } else if (name == "gear") {
        task.options.method = IntegrationMethod::Gear;
    } else {
        return BadMethod;
    }
    return Ok;
}

// A value out of range is moved to the nearest limit without an error: 0 becomes 1, and anything
// above largestOrder becomes largestOrder. The limits do not depend on the chosen method, so the
// order of setting "method" and "maxord" does not matter.
void setMaxOrder(SimTask& task, int order) {
    task.options.maxOrder = std::clamp(order, 1, largestOrder);
}

// Asked of the circuit at the time of the query, not kept among the run's statistics as the
// counters are.
int equationCount(const SimTask&, const SimCircuit& ckt) {
    return ckt.numEquations();
}

// The total runs on through the whole run, so the count for the present point is its growth since
// the point began: a total of 120 with 113 at the start gives 7.
int iterationsAtPoint(const SimTask&, const SimCircuit& ckt) {
    return ckt.stats.totiter - ckt.stats.iterAtPointStart;
}

// The ids from 1 to 45 are all taken, though not in order, so a new row that needs its own id
// starts at 46. The keywords "itl6" and "srcsteps" share id 36 on purpose of the same field:
// whichever is set last decides the number of source steps. The flags of the unused and foreign
// rows differ in effect: the first have a setter that drops the value, the second have none.
constexpr std::array params{
    option<&SimOptions::noopiter>("noopiter", 39, "Go directly to gmin stepping"),
    option<&SimOptions::gmin>("gmin", 1, "Minimum conductance"),
    option<&SimOptions::reltol>("reltol", 2, "Relative error tolerence"),
    option<&SimOptions::abstol>("abstol", 3, "Absolute error tolerence"),
    option<&SimOptions::vntol>("vntol", 4, "Voltage error tolerence"),
    option<&SimOptions::trtol>("trtol", 5, "Truncation error overestimation factor"),
    option<&SimOptions::chgtol>("chgtol", 6, "Charge error tolerence"),
    option<&SimOptions::pivtol>("pivtol", 7, "Minimum acceptable pivot"),
    option<&SimOptions::pivrel>("pivrel", 8, "Minimum acceptable ratio of pivot"),
    temperature<&SimOptions::tnom>("tnom", 9, "Nominal temperature"),
    temperature<&SimOptions::temp>("temp", 33, "Operating temperature"),
    option<&SimOptions::itl1>("itl1", 10, "DC iteration limit"),
    option<&SimOptions::itl2>("itl2", 11, "DC transfer curve iteration limit"),
    unused("itl3", 12, "Lower transient iteration limit"),
    option<&SimOptions::itl4>("itl4", 13, "Upper transient iteration limit"),
    unused("itl5", 14, "Total transient iteration limit"),
    option<&SimOptions::srcsteps>("itl6", 36, "number of source steps"),
    option<&SimOptions::srcsteps>("srcsteps", 36, "number of source steps"),
    option<&SimOptions::gminsteps>("gminsteps", 37, "number of Gmin steps"),
    foreign("acct", Flag, "Print accounting"),
    foreign("list", Flag, "Print a listing"),
    foreign("nomod", Flag, "Don't print a model summary"),
    foreign("nopage", Flag, "Don't insert page breaks"),
    foreign("node", Flag, "Print a node connection summary"),
    foreign("opts", Flag, "Print a list of the options"),
    option<&SimOptions::oldlimit>("oldlimit", 34, "use ZAREL2 MOSfet limiting"),
    foreign("numdgt", Integer, "Set number of digits printed"),
    foreign("cptime", Real, "Total cpu time in seconds"),
    foreign("limtim", Integer, "Time to reserve for output"),
    foreign("limpts", Integer, "Maximum points per analysis"),
    foreign("lvlcod", Integer, "Generate machine code"),
    foreign("lvltim", Integer, "Type of timestep control"),
    ruled<setMethod>("method", 42, Set, "Integration method"),
    ruled<setMaxOrder>("maxord", 20, Set, "Maximum integration order"),
    option<&SimOptions::defl>("defl", 15, "Default MOSfet length"),
    option<&SimOptions::defw>("defw", 16, "Default MOSfet width"),
    option<&SimOptions::minbreak>("minbreak", 38, "Minimum time between breakpoints"),
    option<&SimOptions::defad>("defad", 17, "Default MOSfet area of drain"),
    option<&SimOptions::defas>("defas", 18, "Default MOSfet area of source"),
    option<&SimOptions::bypass>("bypass", 19, "Allow bypass of unchanging elements"),
    statistic<&RunStatistics::totiter>("totiter", 21, "Total iterations"),
    statistic<&RunStatistics::traniter>("traniter", 22, "Transient iterations"),
    computed<equationCount>("equations", 40, Ask, "Circuit Equations"),
    statistic<&RunStatistics::tranpoints>("tranpoints", 23, "Transient timepoints"),
    statistic<&RunStatistics::accept>("accept", 24, "Accepted timepoints"),
    statistic<&RunStatistics::rejected>("rejected", 25, "Rejected timepoints"),
    statistic<&RunStatistics::time>("time", 26, "Total Analysis Time"),
    statistic<&RunStatistics::trantime>("trantime", 27, "Transient time"),
    statistic<&RunStatistics::reordertime>("reordertime", 41, "matrix reordering time"),
    statistic<&RunStatistics::lutime>("lutime", 29, "L-U decomposition time"),
    statistic<&RunStatistics::solvetime>("solvetime", 30, "Matrix solve time"),
    statistic<&RunStatistics::tranlutime>("tranlutime", 31, "transient L-U decomp time"),
    statistic<&RunStatistics::transolvetime>("transolvetime", 32, "Transient solve time"),
    computed<iterationsAtPoint>("trancuriters", 35, Ask, "Transient iters per point"),
    statistic<&RunStatistics::loadtime>("loadtime", 28, "Load time"),
    option<&SimOptions::trytocompact>("trytocompact", 43, "Try compaction for LTRA lines"),
    option<&SimOptions::badmos3>("badmos3", 44, "use old mos3 model (discontinuous with respect to kappa)"),
    option<&SimOptions::keepopinfo>("keepopinfo", 45, "Record operating point for each small-signal analysis"),
};

}  // namespace

// The rows above take a SimTask, where those of the other analyses take their job, so whoever
// applies this table must pass a task. No newJob or run is given, and a caller that goes through
// the analysis types has to allow for both being left at their defaults.
constinit const AnalysisType optionsType{
    .name = "options",
    .description = "Task option selection",
    .params = params,
};

}  // namespace zarel
