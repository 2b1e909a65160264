/*
 * Expands the bulk junctions' currents and charges as Taylor series about the operating point, and
 * picks the branches that a channel's own series refers to.
 */
#include "devices/common/mosfet/mos_disto.h"

#include "devices/common/mosfet/mos_iteration.h"

namespace zarel {

using enum MosDevice::Terminal;

ChannelBranches channelBranches(const MosDevice& device, const MosBias& bias) {
    // With vds = -2 the Drain terminal acts as the source; vds = 0 counts as forward.
    const auto [drain, source] = bias.vds >= 0 ? std::pair(Drain, Source) : std::pair(Source, Drain);
    // The order must match ChannelVoltages: p is vgs, q is vbs, r is vds.
    return {.controls = {device.branch(Gate, source), device.branch(Bulk, source), device.branch(drain, source)},
            .channel = device.branch(drain, source),
            .gateToSource = device.branch(Gate, source),
            .gateToDrain = device.branch(Gate, drain)};
}

void addJunctionTerms(DistoTerms& terms, const MosDevice& device, int type, const MosBias& bias) {
    const auto addJunction = [&](const BulkJunction& junction, Branch branch, double voltage) {
        const auto v = variableP<Taylor3>(voltage);
        // At or below 0 V the load's junction current is a straight line, which has no
        // higher-order terms.
        if (voltage > 0) {
            const double current = junction.isat * junctionGrowth(voltage, device.vt);
            // The exponent is 0 at the bias, so the capped growth in `current` alone sets the
            // scale.
            terms.add(DistoQuantity::Current, branch, current * TAYexp((v - voltage) / device.vt), type);
        }
        const Taylor3 charge =
            device.bottomLayer.at(junction.bottomCap, v) + device.sidewallLayer.at(junction.sidewallCap, v);
        terms.add(DistoQuantity::Charge, branch, charge, type);
    };
    addJunction(device.sourceJunction, device.branch(Bulk, Source), bias.vbs);
    addJunction(device.drainJunction, device.branch(Bulk, Drain), bias.vbd());
}

}  // namespace zarel
