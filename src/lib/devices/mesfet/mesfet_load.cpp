// The MESFET's equations.
#include "devices/common/junction_transistor/fet_load.h"
#include "devices/mesfet/mesfet.h"
#include "engine/error_text.h"

namespace zarel {
namespace {

using enum Fet::Slot;

// The larger of two voltages, with the corner rounded over the given width.
template <class Number>
Number smoothMax(const Number& a, const Number& b, double width) {
    return 0.5 * (a + b + TAYsqrt((a - b) * (a - b) + width * width));
}

// The whole charge of the gate. The end that acts as the source has a depletion layer, which stops changing below the
// pinch-off voltage and is linear above vmax; the other end has the fixed capacitance cgd.
template <class Number>
Number MESgateCharge(const MesfetInstance& fet, const Number& vgs, const Number& vgd) {
    constexpr double pinchOffWidth = 0.2;  // V
    const MesfetModel& model = modelOf(fet);
    const double pb = model.pb;
    const Number toSource = smoothMax(vgs, vgd, 1 / model.alpha);
    const Number toDrain = vgs + vgd - toSource;
    const Number v = smoothMax(toSource, Number(model.vt0.value), pinchOffWidth);

    const bool linear = v >= model.vmax;
    const Number root = TAYsqrt(1 - (linear ? Number(model.vmax) : v) / pb);
    const Number beyond = linear ? (v - model.vmax) / root : Number(0);
    return fet.czgs * (2 * pb * (1 - root) + beyond) + fet.czgd * toDrain;
}

template <Taylor Number>
Number gateChargeAt(const MesfetInstance& fet, JunctionVoltages bias) {
    return MESgateCharge(fet, variableP<Number>(bias.input), variableQ<Number>(bias.feedback));
}

// A derivative by p or by q as a function of both, to second order.
Taylor3 slopeByP(const Taylor3& f) {
    Taylor3 slope(f.d1_p, f.d2_pp, f.d2_pq, 0);
    std::tie(slope.d2_pp, slope.d2_pq, slope.d2_qq) = std::tie(f.d3_ppp, f.d3_ppq, f.d3_pqq);
    return slope;
}

Taylor3 slopeByQ(const Taylor3& f) {
    Taylor3 slope(f.d1_q, f.d2_pq, f.d2_qq, 0);
    std::tie(slope.d2_pp, slope.d2_pq, slope.d2_qq) = std::tie(f.d3_ppq, f.d3_pqq, f.d3_qqq);
    return slope;
}

struct MesfetPhysics {
    using Instance = MesfetInstance;

    // Below saturation a cubic stands for tanh(alpha vds).
    template <Taylor Number>
    static Number forwardCurrent(const MesfetInstance& fet, const Number& vgst, const Number& vds) {
        const MesfetModel& model = modelOf(fet);
        const Number saturated =
            model.beta * fet.area * (1 + model.lambda.value * vds) * vgst * vgst / (1 + model.b.value * vgst);
        return vds < 3 / model.alpha ? saturated * (1 - TAYcube(1 - model.alpha / 3 * vds)) : saturated;
    }

    // The charge has no part that belongs to one end; only its changes have. Over a time step each end takes the
    // change that its own voltage causes, averaged over the old and the new voltage of the other end.
    static GateCharges gateCharges(const MesfetInstance& fet, JunctionVoltages bias, SimCircuit& ckt) {
        const auto charge = gateChargeAt<Taylor1>(fet, bias);
        GateCharges charges{.toSource = {charge.value, charge.d1_p}, .toDrain = {charge.value, charge.d1_q}};
        if (!has(ckt.mode, Mode::Tran) || has(ckt.mode, Mode::InitTran)) return charges;

        const double* last = ckt.state1(fet);
        const double whole = charge.value - MESgateCharge(fet, last[Vgs], last[Vgd]);
        const double imbalance =
            MESgateCharge(fet, bias.input, last[Vgd]) - MESgateCharge(fet, last[Vgs], bias.feedback);
        charges.toSource.charge = last[Qgs] + (whole + imbalance) / 2;
        charges.toDrain.charge = last[Qgd] + (whole - imbalance) / 2;
        return charges;
    }

    // So each end's current is a capacitance of both voltages times the rate of its own, the variable r.
    static void addChargeTerms(const MesfetInstance& fet, JunctionVoltages bias, DistoTerms& terms) {
        const auto add = [&](Branch branch, const Taylor3& capacitance) {
            DistoControl change(branch);
            change.rate = true;
            terms.add(DistoQuantity::Current, branch, capacitance * variableR<Taylor3>(0),
                      {fet.core.input(), fet.core.feedback(), change}, modelOf(fet).polarity);
        };
        const auto charge = gateChargeAt<Taylor3>(fet, bias);
        add(fet.core.input(), slopeByP(charge));
        add(fet.core.feedback(), slopeByQ(charge));
    }
};

}  // namespace

ErrorCode MESupdateTemp(ModelList& models, SimCircuit&) {
    constexpr double usualVmax = 0.5;   // V
    constexpr double shareOfPb = 0.95;  // in its place when the capacitance would be infinite by then
    for (MesfetModel& model : modelsOf<MesfetModel>(models)) {
        if (!(model.alpha > 0)) return failWith(BadValue, txt_format("%s: alpha must be positive", model.name));
        model.depl_cap = model.fc * model.pb;
        model.vcrit = criticalVoltage(ENGvtNominal, model.is);
        model.vmax = model.pb > usualVmax ? usualVmax : shareOfPb * model.pb;
        for (MesfetInstance& fet : instancesOf<MesfetInstance>(model)) {
            fet.vt = ENGvtNominal;
            fet.vcrit = model.vcrit;
            fet.csat = model.is * fet.area;
            fet.czgs = model.cgs * fet.area;
            fet.czgd = model.cgd * fet.area;
        }
    }
    return Ok;
}

ErrorCode MESloadMatrix(ModelList& models, SimCircuit& ckt) {
    return loadFets<MesfetPhysics>(models, ckt);
}

void MESloadDisto(ModelList& models, SimCircuit& ckt, DistoTerms& terms) {
    loadFetsDisto<MesfetPhysics>(models, ckt, terms);
}

}  // namespace zarel
