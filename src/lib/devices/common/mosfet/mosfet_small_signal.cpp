// A MOSFET about its operating point: its admittances, its noise and its distortion.
#include "devices/common/mosfet/mos_disto.h"
#include "devices/common/mosfet/mosfet_load.h"
#include "engine/noise_sources.h"

namespace zarel {

using namespace mosfet;

namespace {

// The charge whose slope by the variable p is twice the given half of a capacitance.
Taylor3 chargeOfHalf(const Taylor3& half) {
    Taylor3 charge(0, 2 * half.value, 0, 0);
    charge.d2_pp = 2 * half.d1_p;
    charge.d3_ppp = 2 * half.d2_pp;
    return charge;
}

// Meyer's charges are no functions of the terminal voltages. Each is taken to depend on its own voltage alone, as it
// does when only the gate moves and the saturation voltage follows it.
void addGateTerms(DistoTerms& terms, const MosInstance& mos, int type, const MosBias& bias,
                  const Channel<Taylor3>& channel) {
    const MosBias forward = bias.forward();
    const auto gateStep = variableP<Taylor3>(0);
    const auto [cgs, cgd, cgb] =
        DEVmeyerCaps<Taylor3>(forward.vgs + gateStep, forward.vgd() + gateStep, channel.von.value,
                              channel.vdsat.value + gateStep, mos.tPhi, mos.coxt);
    const ChannelBranches branches = channelBranches(mos, bias);
    terms.add(DistoQuantity::Charge, branches.gateToSource, chargeOfHalf(cgs), type);
    terms.add(DistoQuantity::Charge, branches.gateToDrain, chargeOfHalf(cgd), type);
    terms.add(DistoQuantity::Charge, mos.branch(Gate, Bulk), chargeOfHalf(cgb), type);
}

}  // namespace

void mosfet::addDistoTerms(DistoTerms& terms, const MosInstance& mos, int type, const MosBias& bias,
                           const Channel<Taylor3>& channel) {
    const ChannelBranches branches = channelBranches(mos, bias);
    terms.add(DistoQuantity::Current, branches.channel, channel.ids, branches.controls, type);
    addGateTerms(terms, mos, type, bias, channel);
    addJunctionTerms(terms, mos, type, bias);
}

ErrorCode MOSloadPz(ModelList& models, SimCircuit& ckt, Complex s) {
    for (auto [model, mos] : instancesOf<MosInstance>(models)) {
        const double* state = ckt.state0(mos);
        MosAdmittances<Complex> admittances;
        admittances.addConductances(mos);
        admittances.addBetween(Gate, Source, s * (2 * state[Capgs] + mos.covs));
        admittances.addBetween(Gate, Drain, s * (2 * state[Capgd] + mos.covd));
        admittances.addBetween(Gate, Bulk, s * (2 * state[Capgb] + mos.covb));
        admittances.addBetween(Bulk, Drain, s * mos.drainJunction.capacitance);
        admittances.addBetween(Bulk, Source, s * mos.sourceJunction.capacitance);
        admittances.stamp(mos);
    }
    return Ok;
}

void MOSevalNoise(ModelList& models, SimCircuit& ckt, NoiseData& noise) {
    const auto thermal = [&](Branch branch, double conductance) {
        return NOISEsourceDensity(ckt, NoiseKind::Thermal, branch, conductance);
    };
    for (auto [model, mos] : instancesOf<MosInstance>(models)) {
        const Branch channel = mos.branch(Drain, Source);
        const double cox = model.cox != 0 ? model.cox : oxidePermittivity / defaultTox;
        const double kf = model.kf / (mos.w * mos.leff * square(cox));
        NOISEcollect(noise, mos,
                     {{"_rd", thermal(mos.drainSeries(), mos.drainconductance)},
                      {"_rs", thermal(mos.sourceSeries(), mos.sourceconductance)},
                      {"_id", thermal(channel, 2 * std::abs(mos.gm) / 3)},
                      {"_1overf", NOISEflickerDensity(ckt, noise, channel, mos.cd, kf, model.af)}});
    }
}

}  // namespace zarel
