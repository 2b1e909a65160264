/*
 * Builds the four linear controlled sources from one set of templates, whose arguments say whether
 * the control and the output are a voltage or a current. `prepare` runs first: it resolves the
 * controlling pair of unknowns and stores the matrix elements in each source. `load` then only
 * writes constants through those elements, so it reads no state or solution and serves the dc,
 * transient, ac and pole-zero loads alike. The output functions work from the solution afterwards,
 * using the branch or the control that `prepare` left in the source.
 */
#include "devices/controlled/controlled_source.h"

#include "devices/common/branch_current.h"
#include "devices/common/device_rows.h"

namespace zarel {
namespace {

using enum ParamFlags;

enum class Quantity { Voltage, Current };
using enum Quantity;

// The tests on the template arguments are plain ifs, so both arms compile for every type and
// ControlledSource has to hold the fields of both. The first failure ends the pass, with the later
// sources not yet prepared.
template <Quantity Control, Quantity Output>
ErrorCode prepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt) {
    for (auto [model, source] : instancesOf<ControlledSource>(models)) {
        if (Output == Voltage) {
            // The branch must come before the incidence elements and the gain's rows, which are
            // both placed by its number.
            if (const ErrorCode error = prepareBranch(source, ckt)) return error;
            source.incidence = incidenceElements(matrix, portOf(source), source.branch);
        }
        // Either way `control` ends as a pair of unknowns whose difference is the controlling
        // quantity: two node voltages, or the entries that give another device's branch current.
        if (Control == Voltage) {
            source.control = secondPortOf(source);
        } else if (const ErrorCode error = findControl(ckt, source, source.controlName, source.control)) {
            return error;
        }
        // A voltage output has the gain in its own branch equation, a current output in the
        // equations of its two port nodes. The columns are the control's in both cases.
        const Branch rows = Output == Voltage ? rightSideOf(source.branch) : portOf(source);
        source.gainElements = conductanceElements(matrix, rows, source.control);
    }
    return Ok;
}

template <Quantity Output>
ErrorCode load(ModelList& models, SimCircuit&) {
    for (auto [model, source] : instancesOf<ControlledSource>(models)) {
        if (Output == Voltage) stampIncidence(source.incidence);
        stampConductance(source.gainElements, source.gain);
    }
    return Ok;
}

template <Quantity Control, Quantity Output>
constexpr DeviceType controlledType(std::string_view name, std::string_view description,
                                    std::span<const std::string_view> terminalNames, ParamTable params) {
    // Only a voltage output has a branch equation, so only then is `branchOf` set.
    return {
        .name = name,
        .description = description,
        .terminalNames = terminalNames,
        .instanceParams = params,
        .listedByDefault = true,
        .records = recordsOf<ControlledSource>,
        .prepare = prepare<Control, Output>,
        .preparePz = prepare<Control, Output>,
        .loadMatrix = load<Output>,
        .branchOf = Output == Voltage ? ownBranch<ControlledSource> : nullptr,
        .loadAc = load<Output>,
        .loadPz = loadPzFromAc<load<Output>>,
    };
}

template <Quantity Output>
double current(const ControlledSource& source, const SimCircuit& ckt) {
    // A voltage output's current is an unknown of its own. A current output's is worked out again
    // from the control: with gain 2 and control entries of 3 and 1 it is 4.
    if (Output == Voltage) return ckt.askSolution(source.branch);
    return source.gain * (ckt.askSolution(source.control.pos) - ckt.askSolution(source.control.neg));
}

template <Quantity Output>
double power(const ControlledSource& source, const SimCircuit& ckt) {
    // Since the current is counted from the positive terminal through the source, a positive
    // result is power taken in and a negative one power delivered.
    return portVoltage(source, ckt) * current<Output>(source, ckt);
}

// A whole table: the gain, the type's own rows, and the outputs, whose ids run up from that of the current.
template <Quantity Output, std::size_t Size>
constexpr auto paramsWith(const std::array<ParamInfo, Size>& ownRows, int currentId) {
    const std::array gain{field<&ControlledSource::gain>("gain", 1, SetAsk | Unlisted)};
    const std::array outputs{
        computed<current<Output>>("i", currentId, Ask),
        computed<portVoltage>("v", currentId + 2, Ask),
        computed<power<Output>>("p", currentId + 1, Ask),
    };
    return joinRows(gain, ownRows, outputs, sensitivityOutputs(201));
}

// The rows of a voltage-controlled source. It knows the keyword "ic", but refuses every value.
constexpr std::array<ParamInfo, 6> voltageControlRows(ParamInfo sensitivity, int firstNodeId, int icId) {
    return {
        sensitivity,
        terminalNode<0>("pos_node", firstNodeId, Ask | Unlisted),
        terminalNode<1>("neg_node", firstNodeId + 1, Ask | Unlisted),
        terminalNode<2>("cont_p_node", firstNodeId + 2, Ask | Unlisted),
        terminalNode<3>("cont_n_node", firstNodeId + 3, Ask | Unlisted),
        ParamInfo{"ic", icId, Real | Set},
    };
}

constexpr std::array ccvsRows{
    field<&ControlledSource::controlName>("control", 2, SetAsk | Unlisted),
    inert<bool>("sens_trans", 7, Set),
    terminalNode<0>("pos_node", 3, Ask | Unlisted),
    terminalNode<1>("neg_node", 4, Ask | Unlisted),
};

constexpr std::array cccsRows{
    field<&ControlledSource::controlName>("control", 2, SetAsk | Unlisted),
    inert<bool>("sens_gain", 6, Set),
    terminalNode<1>("neg_node", 4, Ask | Unlisted),
    terminalNode<0>("pos_node", 3, Ask | Unlisted),
};

// The closing number is the id of "i"; "p" takes the next and "v" the one after. Here the nodes
// have 2 to 5, "ic" 7, "sens_gain" 9 and the outputs 10 to 12.
constexpr auto vcvsParams = paramsWith<Voltage>(voltageControlRows(inert<bool>("sens_gain", 9, Set), 2, 7), 10);
constexpr auto vccsParams = paramsWith<Current>(voltageControlRows(inert<bool>("sens_trans", 8, Set), 3, 2), 9);
constexpr auto ccvsParams = paramsWith<Voltage>(ccvsRows, 8);
constexpr auto cccsParams = paramsWith<Current>(cccsRows, 7);

// The order is that of the terminals: the output port first, then the controlling port.
constexpr std::array<std::string_view, 4> voltageControlledTerminals{"V+", "V-", "VC+", "VC-"};
constexpr std::array<std::string_view, 2> ccvsTerminals{"H+", "H-"};
constexpr std::array<std::string_view, 2> cccsTerminals{"F+", "F-"};

}  // namespace

// The first template argument is the control, the second the output.
constinit const DeviceType vcvsType = controlledType<Voltage, Voltage>("VCVS", "Voltage controlled voltage source",
                                                                       voltageControlledTerminals, vcvsParams);
constinit const DeviceType vccsType = controlledType<Voltage, Current>("VCCS", "Voltage controlled current source",
                                                                       voltageControlledTerminals, vccsParams);
constinit const DeviceType ccvsType =
    controlledType<Current, Voltage>("CCVS", "Linear current controlled current source", ccvsTerminals, ccvsParams);
constinit const DeviceType cccsType =
    controlledType<Current, Current>("CCCS", "Current controlled current source", cccsTerminals, cccsParams);

}  // namespace zarel
