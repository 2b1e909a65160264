// What a MOSFET works out before a run: its nodes, what its card leaves open, and its values at its temperature.
#include "devices/common/mosfet/mosfet.h"

namespace zarel {
namespace {

constexpr double intrinsicDensity = 1.45e16;  // 1/m^3

// `nsub` counts per cubic centimetre, the result per cubic metre like intrinsicDensity: 1e15
// becomes 1e21.
double dopingOf(const MosModel& model) {
    return model.nsub / cubicCentimetre;
}

// The gate voltage at which the silicon under the gate holds no charge: the difference of the work functions of gate
// and substrate, less what the surface states take.
double flatBandVoltage(const MosModel& model) {
    constexpr double aluminium = 3.2;          // V
    constexpr double electronAffinity = 3.25;  // of silicon against its oxide, V
    const double halfGap = bandGap(model.tnom) / 2;
    const double midGap = electronAffinity + halfGap;
    // With a `tpg` of 1 an nmos gate lands on 3.25 V, the conduction band edge; with -1 it lands a
    // whole gap deeper.
    const double gate = model.tpg == 0 ? aluminium : midGap - model.type * model.tpg * halfGap;
    const double substrate = midGap + model.type * model.phi / 2;
    return gate - substrate - model.nss / squareCentimetre * electronCharge / model.cox;
}

// The order matters: flatBandVoltage reads `tpg` and `phi`, and `vto` needs `gamma` as well. The
// caller has made sure that `cox` is not zero and that the doping exceeds the intrinsic density,
// so the logarithm is positive.
void deriveFromDoping(MosModel& model) {
    constexpr double leastPhi = 0.1;  // V
    const double doping = dopingOf(model);
    model.tpg.defaultTo(1);
    // A doping of 1e21 per cubic metre at 300.15 K gives about 0.58 V. The floor takes over when
    // the doping is barely above the intrinsic density, where the logarithm nears zero.
    model.phi.defaultTo(std::max(leastPhi, 2 * ENGkOverQ * model.tnom * std::log(doping / intrinsicDensity)));
    model.gamma.defaultTo(std::sqrt(2 * siliconPermittivity * electronCharge * doping) / model.cox);
    model.vto.defaultTo(flatBandVoltage(model) + model.type * (model.gamma * std::sqrt(model.phi) + model.phi));
}

// Only Refuse yields an error, which ends updateInstance early; after a warning the update goes
// on.
ErrorCode reportNoChannel(const MosLevel& level, const MosModel& model, const MosInstance& mos) {
    using enum MosLevel::NoChannel;
    const bool refused = level.noChannel == Refuse;
    report(refused ? Severity::Fatal : Severity::Warning, "%s: effective channel length less than zero",
           level.noChannel == WarnOfModel ? model.name : mos.name);
    return refused ? BadParam : Ok;
}

// Takes the body effect at `tnom` out of `vto`, shifts the rest to the device's temperature, then
// puts the body effect back with the new `sqrtPhi`. When `temp` equals `tnom` and `tPhi` equals
// `phi`, `tVto` is `vto` again. `vbi` is multiplied by the channel type, while `tVto` keeps the
// sign of the card.
void updateThreshold(const MosModel& model, MosInstance& mos) {
    mos.tPhi = potentialAt(model.phi, model.tnom, mos.temp);
    mos.sqrtPhi = std::sqrt(mos.tPhi);
    const double tVbi = model.vto - model.type * model.gamma * std::sqrt(model.phi) +
                        (bandGap(model.tnom) - bandGap(mos.temp)) / 2 + model.type * (mos.tPhi - model.phi) / 2;
    mos.vbi = model.type * tVbi;
    mos.tVto = tVbi + model.type * model.gamma * mos.sqrtPhi;
}

// The density counts only when both junctions have an area.
double saturationCurrent(const MosInstance& mos, double is, double js, double area) {
    // One missing area decides for both junctions: with `ad` 0, the source junction falls back to
    // `is` too, whatever `as` is.
    return js == 0 || mos.ad == 0 || mos.as == 0 ? is : js * area;
}

void updateJunctionCurrents(const MosModel& model, MosInstance& mos) {
    // The factor is 1 at `tnom`. It needs `mos.vt` at the present temperature, so updateInstance
    // sets that first.
    const double growth = std::exp(bandGap(model.tnom) / (ENGkOverQ * model.tnom) - bandGap(mos.temp) / mos.vt);
    const double tIs = model.is * growth;
    const double tJs = model.js * growth;
    mos.drainJunction.isat = saturationCurrent(mos, tIs, tJs, mos.ad);
    mos.sourceJunction.isat = saturationCurrent(mos, tIs, tJs, mos.as);
    setCriticalVoltages(mos, tIs, tJs);
}

void updateJunctionCapacitances(const MosModel& model, MosInstance& mos) {
    mos.tPb = potentialAt(model.pb, model.tnom, mos.temp);
    mos.bottomLayer = DepletionLayer(mos.tPb, model.mj, model.fc);
    mos.sidewallLayer = DepletionLayer(mos.tPb, model.mjsw, model.fc);

    const double bottomFactor = capacitanceFactor(model.pb, model.mj, model.tnom, mos.temp);
    const double sidewallFactor = capacitanceFactor(model.pb, model.mjsw, model.tnom, mos.temp);
    const auto update = [&](BulkJunction& junction, const Param<double>& whole, double area, double perimeter) {
        // A capacitance given for the whole junction beats the one per area, even when it is given
        // as 0. Otherwise a `cj` of 2e-4 over 1e-11 square metres makes 2e-15 F before the
        // temperature factor. The sidewall is added in either case.
        junction.bottomCap = bottomFactor * (whole.given ? whole.value : model.cj.given ? model.cj * area : 0);
        junction.sidewallCap = sidewallFactor * model.cjsw * perimeter;
    };
    update(mos.drainJunction, model.cbd, mos.ad, mos.pd);
    update(mos.sourceJunction, model.cbs, mos.as, mos.ps);
}

}  // namespace

ErrorCode prepareMosfets(const MosLevel& level, SparseMatrix& matrix, ModelList& models, SimCircuit& ckt) {
    for (auto [model, mos] : instancesOf<MosInstance>(models)) {
        // A resistance on the model wins over the sheet resistance: with `rd` 0, an `rsh` of 20
        // and an `nrd` of 2 make 40 ohms.
        const SeriesResistance drain{model.rd != 0 ? model.rd.value : model.rsh * mos.nrd, level.drainNode};
        const SeriesResistance source{model.rs != 0 ? model.rs.value : model.rsh * mos.nrs, level.sourceNode};
        if (const ErrorCode error = prepareMosDevice(matrix, ckt, mos, drain, source, MosInstance::SlotCount)) {
            return error;
        }
    }
    return Ok;
}

ErrorCode completeModel(const MosLevel& level, MosModel& model, const SimCircuit& ckt) {
    // From fc = 1 on the depletion charge has no linear continuation.
    constexpr double largestFc = 0.95;
    // Comes first, as the potentials derived from the doping depend on it.
    model.tnom.defaultTo(ckt.tnom);
    if (model.fc >= 1) {
        report(Severity::Warning, "%s: Depletion cap. coefficient too large, limited to .95", model.name);
        model.fc.set(largestFc);
    }

    if (level.alwaysHasOxide && model.tox == 0) model.tox = {defaultTox};
    // Zero stands for a model without oxide; the code below tests for it before dividing by `cox`.
    model.cox = model.tox != 0 ? oxidePermittivity / model.tox : 0;

    // What an earlier run has derived may no longer hold.
    model.phi.defaultTo(defaultPhi);
    model.gamma.defaultTo(0);
    model.vto.defaultTo(0);
    if (model.cox == 0 || !model.nsub.given) return Ok;

    // Written as a negation so that a doping that is not a number is refused as well.
    if (!(dopingOf(model) > intrinsicDensity)) {
        model.nsub.set(0);
        report(Severity::Fatal, "%s: %s", model.name, level.lowDoping);
        return BadParam;
    }
    deriveFromDoping(model);
    return Ok;
}

// Needs a model that completeModel has been through. The geometry comes first, since the
// capacitances and junctions use it, then the temperature and `vt`, on which the three updates at
// the end rest.
ErrorCode updateInstance(const MosLevel& level, const MosModel& model, MosInstance& mos, const SimCircuit& ckt) {
    mos.l.defaultTo(ckt.defl);
    mos.w.defaultTo(ckt.defw);
    mos.ad.defaultTo(ckt.defad);
    mos.as.defaultTo(ckt.defas);
    // The diffusion shortens the channel at both ends: 2 um drawn with an `ld` of 0.1 um leaves
    // 1.8 um.
    mos.leff = mos.l - 2 * model.ld;
    if (const ErrorCode error = mos.leff <= 0 ? reportNoChannel(level, model, mos) : Ok) return error;

    mos.coxt = model.cox * mos.leff * mos.w;
    mos.covs = model.cgso * mos.w;
    mos.covd = model.cgdo * mos.w;
    mos.covb = model.cgbo * mos.leff;

    mos.temp.defaultTo(ckt.temp);
    mos.vt = ENGkOverQ * mos.temp;
    const double ratio = mos.temp / model.tnom;
    // The ratio to the power -1.5: a device at 1.2 times `tnom` keeps about 0.76 of its mobility.
    mos.mobilityScale = 1 / (ratio * std::sqrt(ratio));
    updateThreshold(model, mos);
    updateJunctionCurrents(model, mos);
    updateJunctionCapacitances(model, mos);
    return Ok;
}

// Reads `mos.vt` and both areas, so these must be set before the call.
void setCriticalVoltages(MosInstance& mos, double is, double js) {
    mos.drainJunction.vcrit = criticalVoltage(mos.vt, saturationCurrent(mos, is, js, mos.ad));
    mos.sourceJunction.vcrit = criticalVoltage(mos.vt, saturationCurrent(mos, is, js, mos.as));
}

// A given transconductance stands, and `u0` is then not filled in. Without oxide the fallback is
// used. Otherwise a `u0` of 600, a `cox` of 3.45e-4 and a `share` of 1 give 2.07e-5.
void deriveTransconductance(MosModel& model, Param<double>& transconductance, double fallback, double share) {
    if (model.cox != 0 && !transconductance.given) model.u0.defaultTo(defaultMobility);
    transconductance.defaultTo(model.cox != 0 ? model.u0 * squareCentimetre * model.cox * share : fallback);
}

// Uses `cox`, so completeModel has to run before it.
void deriveShortChannelModel(ShortChannelMosModel& model) {
    model.u0.defaultTo(defaultMobility);
    model.kp.defaultTo(model.u0 * squareCentimetre * model.cox);
    model.alpha = model.nsub.given ? 2 * siliconPermittivity / (electronCharge * dopingOf(model)) : 0;
    // The depletion width at 1 V, growing with the root of the voltage; it is 0 when no `nsub` is
    // given.
    model.xd = std::sqrt(model.alpha);
    model.surfaceStates = electronCharge * model.nfs / squareCentimetre / model.cox;
}

}  // namespace zarel
