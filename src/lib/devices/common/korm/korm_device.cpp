#include "devices/common/korm/korm_device.h"

#include "devices/common/mosfet/mos_stamp.h"

namespace zarel {

using enum MosDevice::Terminal;
using enum KormInstance::Slot;

namespace {

constexpr double leastSaturationCurrent = 1e-15;  // A

// The slopes of a charge by the gate, drain and source potentials, from its derivatives in the orientation of the
// evaluation.
struct ChargeSlopes {
    double gate, drain, source;
};

// The capacitances of the gate, drain and source charges, with the overlaps and junctions, to the gate, drain and
// source with the bulk held. The bulk charge is the negative of the three.
struct TerminalCapacitances {
    static constexpr std::array terminals{Gate, Drain, Source};

    double c[3][3]{};  // by charge and by voltage, in the order of `terminals`

    // The source's row from the slopes of the channel's source charge, with its overlap and its junction.
    void setSource(const ChargeSlopes& channel, double overlap, double junction) {
        c[2][0] = channel.gate - overlap;
        c[2][1] = channel.drain;
        c[2][2] = channel.source + overlap + junction;
    }

    // Stamped as currents from each terminal to the bulk.
    template <class Number>
    void addTo(MosAdmittances<Number>& admittances, Number scale) const {
#pragma GCC unroll 3
        for (int charge = 0; charge < 3; ++charge) {
#pragma GCC unroll 3
            for (int voltage = 0; voltage < 3; ++voltage) {
                admittances.addControlled(terminals[charge], Bulk, terminals[voltage], Bulk,
                                          scale * c[charge][voltage]);
            }
        }
    }
};

struct Overlaps {
    double drain, source, bulk;  // F
};

// From the transcapacitances that a load has stored.
TerminalCapacitances terminalCapacitances(const double* state, Overlaps overlap) {
    const double cggb = state[Cggb], cgdb = state[Cgdb], cgsb = state[Cgsb];
    const double cbgb = state[Cbgb], cbdb = state[Cbdb], cbsb = state[Cbsb];
    const double cdgb = state[Cdgb], cddb = state[Cddb], cdsb = state[Cdsb];
    return {{
        {cggb + overlap.drain + overlap.source + overlap.bulk, cgdb - overlap.drain, cgsb - overlap.source},
        {cdgb - overlap.drain, cddb + state[Capbd] + overlap.drain, cdsb},
        {-(cggb + cbgb + cdgb + overlap.source), -(cgdb + cbdb + cddb),
         state[Capbs] + overlap.source - (cgsb + cbsb + cdsb)},
    }};
}

ChargeSlopes slopesOf(const Taylor1& charge, int mode) {
    const double byActingSource = -(charge.d1_p + charge.d1_q + charge.d1_r);
    if (mode > 0) return {charge.d1_p, charge.d1_r, byActingSource};
    return {charge.d1_p, byActingSource, charge.d1_r};
}

void storeSlopes(double* state, int first, const ChargeSlopes& slopes) {
    state[first] = slopes.gate;
    state[first + 1] = slopes.drain;
    state[first + 2] = slopes.source;
}

StoredCharge junctionCharge(KormInstance& device, BulkJunction& junction, double v) {
    const StoredCharge stored = device.depletionCharge(junction, v);
    junction.capacitance = stored.capacitance;
    return stored;
}

}  // namespace

ErrorCode KORMprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt) {
    for (auto [model, device] : instancesOf<KormInstance>(models)) {
        constexpr double defaultSize = 5e-6;  // m
        device.l.defaultTo(defaultSize);
        device.w.defaultTo(defaultSize);
        const SeriesResistance drain{model.rsh * device.nrd, "drain"};
        const SeriesResistance source{model.rsh * device.nrs, "source"};
        if (const ErrorCode error = prepareMosDevice(matrix, ckt, device, drain, source, KormInstance::SlotCount)) {
            return error;
        }
    }
    return Ok;
}

void completeKormModel(KormModel& model) {
    model.pb.value = std::max<double>(model.pb, kormLeastPotential);
    model.pbsw.value = std::max<double>(model.pbsw, kormLeastPotential);
    constexpr double oxidePermittivity = 3.453e-13;  // F/cm
    model.cox = model.tox != 0 ? oxidePermittivity / (model.tox * 1e-4) : 0;
}

std::optional<EffectiveSize> effectiveSize(std::string_view tag, const KormModel& model, const KormInstance& device) {
    const EffectiveSize size{model.leff(device.l), model.weff(device.w)};
    const auto refuse = [&](std::string_view what) {
        report(Severity::Fatal, "%s: mosfet %s, model %s: Effective channel %s <=0", tag, device.name, model.name,
               what);
        return std::nullopt;
    };
    if (size.leff <= 0) return refuse("length");
    if (size.weff <= 0) return refuse("width");
    return size;
}

void updateKormJunctions(const KormModel& model, KormInstance& device) {
    const auto update = [&](BulkJunction& junction, double area, double perimeter) {
        junction.isat = std::max(model.js * area, leastSaturationCurrent);
        junction.vcrit = criticalVoltage(device.vt, junction.isat);
        junction.bottomCap = model.cj * area;
        junction.sidewallCap = model.cjsw * perimeter;
    };
    update(device.drainJunction, device.ad, device.pd);
    update(device.sourceJunction, device.as, device.ps);
    device.bottomLayer = DepletionLayer(model.pb, model.mj, 0);
    device.sidewallLayer = DepletionLayer(model.pbsw, model.mjsw, 0);

    device.covs = model.cgso * device.w;
    device.covd = model.cgdo * device.w;
    device.covb = model.cgbo * model.leff(device.l);
}

namespace {

// Stores the charges of a load and their capacitances, and lists in `tangent` what the charges add.
void chargeTerminals(MosTangent& tangent, KormInstance& device, const MosBias& bias,
                     const KormChannel<Taylor1>& channel, SimCircuit& ckt) {
    double* state = ckt.state0(device);

    // The channel's charges on the terminals of the instance.
    const ChargeSlopes gate = slopesOf(channel.qg, device.mode);
    const ChargeSlopes bulk = slopesOf(channel.qb, device.mode);
    const ChargeSlopes actingDrain = slopesOf(channel.qd, device.mode);
    const ChargeSlopes actingSource = slopesOf(channel.qs, device.mode);
    const double qActingSource = channel.qs.value;
    const bool forward = device.mode > 0;
    double qg = channel.qg.value;
    double qb = channel.qb.value;
    double qd = forward ? channel.qd.value : qActingSource;
    storeSlopes(state, Cggb, gate);
    storeSlopes(state, Cbgb, bulk);
    storeSlopes(state, Cdgb, forward ? actingDrain : actingSource);

    const StoredCharge bulkSource = junctionCharge(device, device.sourceJunction, bias.vbs);
    const StoredCharge bulkDrain = junctionCharge(device, device.drainJunction, bias.vbd());
    state[Capbs] = bulkSource.capacitance;
    state[Capbd] = bulkDrain.capacitance;
    if (!has(ckt.mode, Mode::Tran)) return;

    // With the overlaps and the junctions, as the terminals hold them.
    qg += device.covd * bias.vgd() + device.covs * bias.vgs + device.covb * bias.vgb();
    qb += bulkSource.charge + bulkDrain.charge - device.covb * bias.vgb();
    qd -= device.covd * bias.vgd() + bulkDrain.charge;
    state[Qg] = qg;
    state[Qb] = qb;
    state[Qd] = qd;
    state[Qs] = (forward ? qActingSource : channel.qd.value) - device.covs * bias.vgs - bulkSource.charge;

    // Their currents, and what the voltages of this iterate add to them. The source's current comes from its own
    // charge, not from -(ig + ib + id). Each current that the integration forms, as 2 (q - q1) / h - i1 for the
    // trapezoid, is off by the round-off of its terms, some eps 2 |q| / h. Below the threshold the gate and the bulk
    // share a depletion charge, cwl k1 sqrt(vgb) or so, whose currents cancel in that sum and leave the source off by
    // eps 2 |q_dep| / h: some 5e-15 A for 3e-14 C at a femtosecond step, with nothing of that charge on the source at
    // all. A source that nothing else holds, as the node between two channels of a stack that are off, answers it only
    // through its subthreshold conductances, some 1e-11 S, and moves by 1e-4 V from one iterate to the next, which its
    // convergence test does not allow. A source that is held still moves a little, and with it the charge of weak
    // inversion, exponential in vgs, that the channel hands its drain at 2 / h: below a femtosecond, 2e-10 V on the
    // source moves a drain that only gmin holds by 0.02 V. Its own charge, which the channel forms without the
    // depletion charge, carries only its own round-off. The bulk takes what the four currents' round-off leaves, as it
    // takes the rest of the charges' currents in the tangent.
    const double ig = integrate(ckt, device, Qg, 0).current;
    integrate(ckt, device, Qb, 0);  // for the truncation error, which follows the bulk's charge
    const double id = integrate(ckt, device, Qd, 0).current;
    const double is = integrate(ckt, device, Qs, 0).current;
    const double ag0 = ckt.integCoef[0];
    TerminalCapacitances caps = terminalCapacitances(state, {device.covd, device.covs, device.covb});
    const ChargeSlopes source = forward ? actingSource : actingDrain;
    caps.setSource(source, device.covs, state[Capbs]);
    caps.addTo<double>(tangent, ag0);
    const double aboveBulk[3] = {bias.vgb(), -bias.vbd(), -bias.vbs};
    const double currents[3] = {ig, id, is};
#pragma GCC unroll 3
    for (int charge = 0; charge < 3; ++charge) {
        double fixed = currents[charge];
#pragma GCC unroll 3
        for (int voltage = 0; voltage < 3; ++voltage) fixed -= ag0 * caps.c[charge][voltage] * aboveBulk[voltage];
        tangent.addCurrent(TerminalCapacitances::terminals[charge], Bulk, fixed);
    }
}

}  // namespace

// The tangent is summed here, with the charges, so that it stays in registers until the stamp.
[[gnu::flatten]] void korm::stampChannel(KormInstance& device, int type, const MosBias& bias,
                                         const KormChannel<Taylor1>& channel, bool needsCharges, SimCircuit& ckt) {
    recordChannel(device, type, bias, {.ids = channel.ids, .von = channel.von, .vdsat = channel.vdsat});
    MosTangent tangent;
    if (needsCharges) chargeTerminals(tangent, device, bias, channel, ckt);
    tangent.addOperatingPoint(device, bias, channel.ids.value, ckt.gmin);
    tangent.stamp(device, type, ckt.rhs);
}

ErrorCode KORMloadPz(ModelList& models, SimCircuit& ckt, Complex s) {
    for (auto [model, device] : instancesOf<KormInstance>(models)) {
        MosAdmittances<Complex> admittances;
        admittances.addConductances(device);
        const Overlaps overlap{device.gdOverlapCap, device.gsOverlapCap, device.gbOverlapCap};
        terminalCapacitances(ckt.state0(device), overlap).addTo(admittances, s);
        admittances.stamp(device);
    }
    return Ok;
}

}  // namespace zarel
