/*
 * Sets up a MOSFET's nodes, state slots and matrix elements, fills in its initial voltages, and
 * tests convergence without evaluating the channel again. A load leaves currents and slopes in the
 * device record and the bias in its state slots; from these `MOSconvCheck` extrapolates to the
 * newest solution. The set-up must therefore come first, then a load, then the check.
 */
#include "devices/common/mosfet/mos_device.h"

#include "devices/common/device_kit.h"
#include "devices/common/mosfet/mos_iteration.h"

namespace zarel {
namespace {

using enum MosDevice::Terminal;

void takeElements(SparseMatrix& matrix, MosDevice& device) {
    // The matrix numbers its equations as it meets them: the terminals come before the inner nodes.
    for (const int terminal : device.terminals) MATelement(matrix, terminal, terminal);
    for (const auto row : {Drain, Gate, Source, Bulk}) {
        for (const auto column : {Drain, Gate, Source, Bulk}) {
            device.elements[row][column] = MATelement(matrix, device.inner(row), device.inner(column));
        }
    }
    device.drainElements = conductanceElements(matrix, device.drainSeries());
    device.sourceElements = conductanceElements(matrix, device.sourceSeries());
}

double conductanceOf(SeriesResistance series) {
    return inverseOrZero(series.ohms);
}

// The size of the node voltages at its inner terminals, which sets the round-off of its voltages.
double nodeVoltageSize(const MosDevice& device, std::span<const double> solution) {
    using enum MosDevice::Terminal;
    return std::max(device.branch(Drain, Source).nodeVoltageSize(solution),
                    device.branch(Gate, Bulk).nodeVoltageSize(solution));
}

// Whether the tangents of the last load give nearly the same drain and bulk currents after this move, when the node
// voltages are of the size v.
bool currentsHold(const MosDevice& device, const MosBias& moved, double v, const SimCircuit& ckt) {
    const auto holds = [&](double current, double change, double slopes) {
        // A NaN or an infinity never holds. The last argument is the size of the terms behind the
        // current: at 1000 V and 1e-3 S it is at least 1 A, however small the current itself.
        return std::isfinite(current + change) &&
               ckt.currentsAgree(current + change, current, std::abs(current) + slopes * v);
    };
    const double gateMoved = device.mode > 0 ? moved.vgs : moved.vgd();
    const double bulkMoved = device.mode > 0 ? moved.vbs : moved.vbd();
    // In mode -1 the gate and the bulk act against the drain and the current changes sign; gds
    // keeps its sign, because vds flips as well. With gm = 1e-3, gds = 1e-5, gmbs = 0 and only vds
    // moved, by 0.01, vgd moves by -0.01 and the current by 1e-5 + 1e-7 A.
    const double channel = device.mode * (device.gm * gateMoved + device.gmbs * bulkMoved) + device.gds * moved.vds;
    const double gbd = device.drainJunction.conductance;
    const double gbs = device.sourceJunction.conductance;
    const double channelSlopes = std::abs(device.gm) + std::abs(device.gmbs) + std::abs(device.gds);
    // The drain junction's current flows from the bulk out of the drain, so its change is
    // subtracted here and added in the bulk current.
    return holds(device.cd, channel - gbd * moved.vbd(), channelSlopes + std::abs(gbd)) &&
           holds(device.drainJunction.current + device.sourceJunction.current, gbd * moved.vbd() + gbs * moved.vbs,
                 std::abs(gbd) + std::abs(gbs));
}

}  // namespace

ErrorCode prepareMosDevice(SparseMatrix& matrix, SimCircuit& ckt, MosDevice& device, SeriesResistance drain,
                           SeriesResistance source, int slotCount) {
    const auto prepareNode = [&](InnerNode& node, MosDevice::Terminal terminal, SeriesResistance series) {
        return node.prepare(ckt, device, device.terminals[terminal], series.ohms != 0, series.suffix);
    };
    if (const ErrorCode error = prepareNode(device.dnodeprime, Drain, drain)) return error;
    if (const ErrorCode error = prepareNode(device.snodeprime, Source, source)) return error;
    device.drainconductance = conductanceOf(drain);
    device.sourceconductance = conductanceOf(source);

    ckt.takeStates(device, slotCount);
    // Must follow the inner nodes, since their numbers select the elements.
    takeElements(matrix, device);

    for (Param<double>* initial : {&device.icvds, &device.icvgs, &device.icvbs}) initial->defaultTo(0);
    device.mode = 1;
    device.von = 0;
    device.vdsat = 0;
    return Ok;
}

ErrorCode setInitialVoltages(MosDevice& device, const std::vector<double>& voltages) {
    const std::array targets{&device.icvds, &device.icvgs, &device.icvbs};
    // Checked before any value is set; {5, 2} sets vds and vgs and leaves vbs as it was.
    if (voltages.empty() || voltages.size() > targets.size()) return BadParam;
    for (std::size_t i = 0; i < voltages.size(); ++i) targets[i]->set(voltages[i]);
    return Ok;
}

ErrorCode MOSpreparePz(SparseMatrix& matrix, ModelList& models, SimCircuit&) {
    for (auto [model, device] : instancesOf<MosDevice>(models)) takeElements(matrix, device);
    return Ok;
}

void MOStakeIc(ModelList& models, SimCircuit& ckt) {
    for (auto [model, device] : instancesOf<MosDevice>(models)) {
        const double source = ckt.rhs[device.terminals[Source]];
        // Taken at the outer terminals and without the factor `type`, so a p-channel device keeps
        // the circuit's signs.
        device.icvds.defaultTo(ckt.rhs[device.terminals[Drain]] - source);
        device.icvgs.defaultTo(ckt.rhs[device.terminals[Gate]] - source);
        device.icvbs.defaultTo(ckt.rhs[device.terminals[Bulk]] - source);
    }
}

ErrorCode MOSconvCheck(ModelList& models, SimCircuit& ckt) {
    for (auto [model, device] : instancesOf<MosDevice>(models)) {
        if (isHeldOff(device, ckt.mode)) continue;  // it does not follow the solution, so it could never agree
        const MosBias next = solvedBias(device, model.type, ckt.rhs);
        const MosBias last = storedBias(ckt.state0(device));
        // The bias is linear in its voltages, so vgd() and vbd() of these differences are the
        // moves of vgd and vbd.
        const MosBias moved{next.vgs - last.vgs, next.vds - last.vds, next.vbs - last.vbs};
        if (currentsHold(device, moved, nodeVoltageSize(device, ckt.rhs), ckt)) continue;
        ckt.markUnconverged(device);
        // One failing device settles the outcome, which is reported through the mark and not the
        // return value.
        break;
    }
    return Ok;
}

}  // namespace zarel
