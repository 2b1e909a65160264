// The equations of the level-1 MOSFET.
#include "devices/common/mosfet/mosfet_load.h"
#include "devices/mos1/mos1.h"

namespace zarel {

void deriveModel(Mos1Model& model) {
    deriveTransconductance(model, model.kp, defaultKp);
}

void deriveInstance(const Mos1Model& model, Mos1Instance& mos) {
    // Takes `kp` as deriveModel leaves it, so the model has to be derived first.
    mos.beta = mos.gainFactor(model.kp);
}

template <class Number>
Channel<Number> drainCurrent(const Mos1Model& model, const Mos1Instance& mos, const ChannelVoltages<Number>& v,
                             const SimOptions&) {
    const Number von = mos.vbi + model.gamma * linearDepletionRoot(mos, v.vbs);
    const Number overdrive = v.vgs - von;
    if (overdrive <= 0) return {.von = von};

    // Beyond saturation the channel itself sees only the saturation voltage.
    const Number vds = overdrive <= v.vds ? overdrive : v.vds;
    // The lambda factor takes the full v.vds in both regions, so current and slope stay continuous
    // at vds = overdrive. Leaving out beta and lambda, an overdrive of 2 V gives 1 * (2 - 0.5) =
    // 1.5 at 1 V and 2 * (2 - 1) = 2 from 2 V on.
    const Number ids = mos.beta * (1 + model.lambda * v.vds) * vds * (overdrive - 0.5 * vds);
    return {.ids = ids, .von = von, .vdsat = overdrive};
}

template ErrorCode MOSloadMatrix<Mos1Instance>(ModelList& models, SimCircuit& ckt);
template void MOSloadDisto<Mos1Instance>(ModelList& models, SimCircuit& ckt, DistoTerms& terms);

}  // namespace zarel
