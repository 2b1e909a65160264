/*
 * Answers requests for a MOSFET's terminal currents, power and channel name from the instance, its
 * state and the solution. The source current and the power both build on the gate and bulk
 * currents.
 */
#include "devices/common/mosfet/mosfet_params.h"

namespace zarel::mosfet {

double gateCurrent(const MosInstance& mos, const SimCircuit& ckt) {
    return ckt.askState(mos, Cqgs) + ckt.askState(mos, Cqgd) + ckt.askState(mos, Cqgb);
}

double bulkCurrent(const MosInstance& mos, const SimCircuit& ckt) {
    return mos.drainJunction.current + mos.sourceJunction.current - ckt.askState(mos, Cqgb);
}

double sourceCurrent(const MosInstance& mos, const SimCircuit& ckt) {
    // The four terminal currents sum to zero.
    return 0 - mos.cd - bulkCurrent(mos, ckt) - gateCurrent(mos, ckt);  // never a negative zero
}

double power(const MosInstance& mos, const SimCircuit& ckt) {
    const auto aboveSource = [&](MosDevice::Terminal terminal) {
        // Against the source, so its current needs no term.
        return modelOf(mos).type * (ckt.askSolution(mos.terminals[terminal]) - ckt.askSolution(mos.terminals[Source]));
    };
    return mos.cd * aboveSource(Drain) + gateCurrent(mos, ckt) * aboveSource(Gate) +
           bulkCurrent(mos, ckt) * aboveSource(Bulk);
}

std::string channelName(const MosModel& model) {
    return model.type > 0 ? "nmos" : "pmos";
}

}  // namespace zarel::mosfet
