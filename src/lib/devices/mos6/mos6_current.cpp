// The equations of the level-6 MOSFET.
#include "devices/common/mosfet/mosfet_load.h"
#include "devices/mos6/mos6.h"

namespace zarel {

void deriveModel(Mos6Model& model) {
    deriveTransconductance(model, model.kc, Mos6Model::defaultKc, 0.5);
    // A model that gives only lambda thus uses it as lambda0.
    model.lambda0.defaultTo(model.lambda);
}

void deriveInstance(const Mos6Model& model, Mos6Instance& mos) {
    mos.beta = mos.gainFactor(model.kc);
}

template <class Number>
Channel<Number> drainCurrent(const Mos6Model& model, const Mos6Instance& mos, const ChannelVoltages<Number>& v,
                             const SimOptions&) {
    // With positive gamma1 and sigma, a higher vbs or vds lowers the threshold.
    const Number von =
        mos.vbi + model.gamma * linearDepletionRoot(mos, v.vbs) - model.gamma1 * v.vbs - model.sigma * v.vds;
    const Number overdrive = v.vgs - von;
    if (overdrive <= 0) return {.von = von};

    // The return above keeps the argument positive. One logarithm serves both powers, since exp(n
    // ln x) is x^n.
    const Number logOverdrive = TAYlog(overdrive);
    const Number vdsat = model.kv * TAYexp(model.nv * logOverdrive);
    const Number lambda = model.lambda0 - model.lambda1 * v.vbs;
    Number ids = mos.beta * TAYexp(model.nc * logOverdrive) * (1 + lambda * v.vds);

    // Below saturation the current follows a parabola.
    if (v.vds < vdsat) {
        // At half of vdsat the factor is (2 - 0.5) * 0.5 = 0.75. At vdsat it reaches 1 with zero
        // slope, so current and conductance join the saturated branch without a jump.
        const Number fraction = v.vds / vdsat;
        ids *= (2 - fraction) * fraction;
    }
    return {.ids = ids, .von = von, .vdsat = vdsat};
}

template ErrorCode MOSloadMatrix<Mos6Instance>(ModelList& models, SimCircuit& ckt);

}  // namespace zarel
