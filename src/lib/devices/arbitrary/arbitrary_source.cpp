/*
 * Implements a source whose voltage or current is an expression of node voltages and branch
 * currents. ASRCprepare turns each variable into an input with its matrix elements. At each load,
 * evaluate leaves the derivatives in the instance, and the source is stamped as a straight line
 * through the present solution. The convergence check evaluates again and compares with the value
 * that the load kept. ASRCloadAc only stamps derivatives saved by a load in small-signal mode, so
 * that load has to come first.
 */
#include "devices/arbitrary/arbitrary_source.h"

#include "devices/common/branch_current.h"
#include "engine/param_rows.h"

namespace zarel {
namespace {

using enum ParamFlags;

// Where the value of the expression goes.
Branch outputOf(const AsrcInstance& source) {
    return source.forcesVoltage ? rightSideOf(source.branch) : portOf(source);
}

ErrorCode prepareInputs(SparseMatrix& matrix, AsrcInstance& source, SimCircuit& ckt) {
    // Starting afresh keeps a repeated preparation from doubling the inputs.
    source.inputs.clear();
    source.readsSignal = false;
    for (const ExprVariable& variable : source.expression->variables) {
        Branch control;
        switch (variable.kind) {
            case ExprVariableKind::NodeVoltage: control = unknownAt(variable.node->number); break;
            case ExprVariableKind::SpecialSignal: source.readsSignal = true; break;
            case ExprVariableKind::BranchCurrent:
                if (const ErrorCode error = findControl(ckt, source, variable.name, control)) return error;
        }
        // Every variable gets an entry, even a special signal with its default control, so that
        // input j, argument j and derivative j belong to the same variable.
        source.inputs.push_back({control, conductanceElements(matrix, outputOf(source), control)});
    }
    source.arguments.resize(source.inputs.size());
    source.derivatives.resize(source.inputs.size());
    source.smallSignalDerivatives.resize(source.inputs.size());
    return Ok;
}

ErrorCode ASRCprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt) {
    for (auto [model, source] : instancesOf<AsrcInstance>(models)) {
        if (!source.expression) return BadValue;
        if (source.forcesVoltage) {
            // The branch comes first: the incidence elements and, through outputOf, those of the
            // inputs are placed by it.
            if (const ErrorCode error = prepareBranch(source, ckt)) return error;
            source.incidence = incidenceElements(matrix, portOf(source), source.branch);
        }
        if (const ErrorCode error = prepareInputs(matrix, source, ckt)) return error;
    }
    return Ok;
}

int ASRCbranchOf(DeviceInstance& instance, SimCircuit& ckt) {
    // A source that forces a current has no branch of its own and answers 0.
    return recordOf<AsrcInstance>(instance).forcesVoltage ? ownBranch<AsrcInstance>(instance, ckt) : 0;
}

// The value at a solution, if there is one. The arguments and derivatives are left in the instance.
std::optional<double> evaluate(AsrcInstance& source, std::span<const double> solution, double gmin) {
    // An expression that reads a special signal has no value here, so both the load and the
    // convergence check end with BadParam.
    if (source.readsSignal) return std::nullopt;
    for (std::size_t j = 0; j < source.inputs.size(); ++j) {
        source.arguments[j] = source.inputs[j].control.voltage(solution);
    }
    double value = 0;
    if (source.expression->evaluate(gmin, source.arguments, value, source.derivatives) != Ok) return std::nullopt;
    return value;
}

void stampSlopes(const AsrcInstance& source, std::span<const double> slopes) {
    if (source.forcesVoltage) stampIncidence(source.incidence);
    for (std::size_t j = 0; j < source.inputs.size(); ++j) stampConductance(source.inputs[j].elements, slopes[j]);
}

ErrorCode ASRCloadMatrix(ModelList& models, SimCircuit& ckt) {
    for (auto [model, source] : instancesOf<AsrcInstance>(models)) {
        const std::optional<double> value = evaluate(source, ckt.rhsPrev, ckt.gmin);
        if (!value) return BadParam;
        source.value = *value;
        // Kept apart, because the next load or convergence check overwrites the derivatives.
        if (has(ckt.mode, Mode::SmallSignal)) source.smallSignalDerivatives = source.derivatives;

        // The constant part of the tangent, value minus the sum of argument times derivative. For
        // the square of a voltage at 3 V, the value is 9 and the slope 6, which leaves 9 - 3 * 6 =
        // -9; at 3 V the slope adds 18 and gives 9 again.
        double fixedPart = *value;
        for (std::size_t j = 0; j < source.inputs.size(); ++j) fixedPart -= source.arguments[j] * source.derivatives[j];
        stampSlopes(source, source.derivatives);
        stampCurrent(ckt.rhs, outputOf(source), fixedPart);
    }
    return Ok;
}

// The value at the new solution must be nearly that of the last load. Its round-off is that of its variables, each
// weighted by its derivative.
ErrorCode ASRCconvCheck(ModelList& models, SimCircuit& ckt) {
    for (auto [model, source] : instancesOf<AsrcInstance>(models)) {
        // Uses the new solution, where the load used rhsPrev. source.value is left alone, as it is
        // the reference for the comparison.
        const std::optional<double> value = evaluate(source, ckt.rhs, ckt.gmin);
        if (!value) return BadParam;
        // With a value of 9, a slope of 6 and a node voltage size of 3, this grows to 9 + 18 = 27.
        double terms = std::abs(*value);
        for (std::size_t j = 0; j < source.inputs.size(); ++j) {
            terms += std::abs(source.derivatives[j]) * source.inputs[j].control.nodeVoltageSize(ckt.rhs);
        }
        if (source.forcesVoltage ? ckt.voltagesAgree(*value, source.value, terms)
                                 : ckt.currentsAgree(*value, source.value, terms)) {
            continue;
        }
        ckt.markUnconverged(source);
        // One source that disagrees settles the matter, so the rest are not evaluated. The result
        // is still Ok, since a lack of convergence is no error.
        break;
    }
    return Ok;
}

ErrorCode ASRCloadAc(ModelList& models, SimCircuit&) {
    // Nothing goes to the right-hand side: for small signals the source acts through its slopes
    // alone.
    for (auto [model, source] : instancesOf<AsrcInstance>(models)) stampSlopes(source, source.smallSignalDerivatives);
    return Ok;
}

// Serves both settable parameters, "i" and "v". Each call replaces expression and kind together,
// so the later one decides.
template <bool ForcesVoltage>
void setExpression(AsrcInstance& source, const ExprTreeRef& expression) {
    source.expression = expression;
    source.forcesVoltage = ForcesVoltage;
}

constexpr std::array<std::string_view, 2> terminalNames{"src+", "src-"};

// The last four are listed, but have no answer.
constexpr std::array instanceParams{
    ruled<setExpression<false>>("i", 2, Set),
    ruled<setExpression<true>>("v", 1, Set),
    ParamInfo{"i", 7, Real | Ask},
    ParamInfo{"v", 6, Real | Ask},
    ParamInfo{"pos_node", 3, Integer | Ask},
    ParamInfo{"neg_node", 4, Integer | Ask},
};

}  // namespace

// Pole-zero analysis shares the ordinary preparation and takes its load from ASRCloadAc, so a
// change to either affects it too.
constinit const DeviceType arbitrarySourceType{
    .name = "ASRC",
    .description = "Arbitrary Source ",
    .terminalNames = terminalNames,
    .instanceParams = instanceParams,
    .listedByDefault = true,
    .records = recordsOf<AsrcInstance>,
    .prepare = ASRCprepare,
    .preparePz = ASRCprepare,
    .loadMatrix = ASRCloadMatrix,
    .convCheck = ASRCconvCheck,
    .branchOf = ASRCbranchOf,
    .loadAc = ASRCloadAc,
    .loadPz = loadPzFromAc<ASRCloadAc>,
};

}  // namespace zarel
