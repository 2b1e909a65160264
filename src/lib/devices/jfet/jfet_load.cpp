// The JFET's equations, and its values at its temperature.
#include "devices/common/junction_transistor/fet_load.h"
#include "devices/jfet/jfet.h"
#include "engine/error_text.h"

namespace zarel {
namespace {

struct JfetPhysics {
    using Instance = JfetInstance;

    // With F(u) = u^2 (b + bSlope u) the current is beta (1 + lambda vds) (F(vgst) - F(vgst - vds)), where the second
    // term ends as the drain's end pinches off. The difference is multiplied out, so that a small vds cancels nothing.
    template <Taylor Number>
    static Number forwardCurrent(const JfetInstance& fet, const Number& vgst, const Number& vds) {
        const JfetModel& model = modelOf(fet);
        const double b = model.b;
        const Number gain = model.beta * fet.area * (1 + model.lambda.value * vds);
        if (vgst <= vds) return gain * vgst * vgst * (b + model.bSlope * vgst);
        return gain * vds * (vds * (model.bSlope * vds - b) + vgst * (2 * b + 3 * model.bSlope * (vgst - vds)));
    }

    static GateCharges gateCharges(const JfetInstance& fet, JunctionVoltages bias, SimCircuit&) {
        return {fet.gateLayer.at(fet.czgs, bias.input), fet.gateLayer.at(fet.czgd, bias.feedback)};
    }

    static void addChargeTerms(const JfetInstance& fet, JunctionVoltages bias, DistoTerms& terms) {
        const auto add = [&](Branch branch, double zeroBiasCapacitance, double voltage) {
            terms.add(DistoQuantity::Charge, branch, fet.gateLayer.at(zeroBiasCapacitance, variableP<Taylor3>(voltage)),
                      modelOf(fet).polarity);
        };
        add(fet.core.input(), fet.czgs, bias.input);
        add(fet.core.feedback(), fet.czgd, bias.feedback);
    }
};

void updateInstance(const JfetModel& model, JfetInstance& fet, const SimCircuit& ckt) {
    constexpr double activationEnergy = 1.11;  // of silicon, eV
    constexpr double growthExponent = 0;       // the saturation current has no power of the temperature
    constexpr double grading = 0.5;            // of an abrupt junction

    fet.temp.defaultTo(ckt.temp);
    fet.vt = ENGkOverQ * fet.temp;
    const double isT =
        model.is * std::exp(saturationLogGrowth(fet.temp / model.tnom, activationEnergy, fet.vt, growthExponent));
    fet.csat = isT * fet.area;
    fet.vcrit = criticalVoltage(fet.vt, isT);

    const double capacitanceScale = capacitanceFactor(model.pb, grading, model.tnom, fet.temp) * fet.area;
    fet.czgs = model.cgs * capacitanceScale;
    fet.czgd = model.cgd * capacitanceScale;
    fet.gateLayer = DepletionLayer(potentialAt(model.pb, model.tnom, fet.temp), grading, model.fc);
}

}  // namespace

ErrorCode JFETupdateTemp(ModelList& models, SimCircuit& ckt) {
    constexpr double largestFc = 0.95;
    for (JfetModel& model : modelsOf<JfetModel>(models)) {
        model.tnom.defaultTo(ckt.tnom);
        if (model.fc > largestFc) {
            report(Severity::Warning, "%s: Depletion cap. coefficient too large, limited to .95", model.name);
            model.fc.set(largestFc);
        }
        model.bSlope = model.b == 1 ? 0 : (1 - model.b) / (model.pb - model.vt0);
        if (std::isinf(model.bSlope)) {
            return failWith(BadValue, txt_format("%s: pb must differ from vt0 unless b is 1", model.name));
        }
        for (JfetInstance& fet : instancesOf<JfetInstance>(model)) updateInstance(model, fet, ckt);
    }
    return Ok;
}

ErrorCode JFETloadMatrix(ModelList& models, SimCircuit& ckt) {
    return loadFets<JfetPhysics>(models, ckt);
}

void JFETloadDisto(ModelList& models, SimCircuit& ckt, DistoTerms& terms) {
    loadFetsDisto<JfetPhysics>(models, ckt, terms);
}

}  // namespace zarel
