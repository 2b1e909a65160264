// What the bipolar transistor, the JFET and the MESFET have in common: two junctions at the control terminal, series
// resistances, and the way a Newton iteration chooses the junctions' voltages.
//
// All equations and state slots are those of the n-type device; the model's polarity turns them into the circuit's.
#pragma once

#include <optional>

#include "devices/common/device_kit.h"
#include "devices/common/junction.h"
#include "devices/common/junction_transistor/hybrid_pi.h"
#include "engine/limiting.h"
#include "engine/noise_sources.h"

namespace zarel {

struct TransistorModel : DeviceModel {
    int polarity = 1;     // +1 for an n-type device, -1 for a p-type one
    Param<double> kf{0};  // flicker-noise coefficient
    Param<double> af{1};  // flicker-noise exponent
};

// A resistance between a terminal and the core.
struct SeriesResistor {
    InnerNode inner;
    double conductance = 0;  // 0 without one, S
    Branch branch;
    ConductanceElements elements;

    ErrorCode prepare(SimCircuit& ckt, const DeviceInstance& instance, int terminal, double ohms,
                      std::string_view suffix) {
        const ErrorCode error = inner.prepare(ckt, instance, terminal, ohms != 0, suffix);
        branch = {terminal, inner};
        return error;
    }

    void takeElements(SparseMatrix& matrix) { elements = conductanceElements(matrix, branch); }

    bool exists() const { return branch.pos != branch.neg; }
    void stamp() const {
        if (exists()) stampConductance(elements, conductance);
    }
    double noiseDensity(const SimCircuit& ckt) const {
        return NOISEsourceDensity(ckt, NoiseKind::Thermal, branch, conductance);
    }
};

struct Transistor : DeviceInstance {
    using Model = TransistorModel;

    enum Terminal { Output, Control, Common };

    // The first state slots of every such device.
    enum VoltageSlot { InputVoltage, FeedbackVoltage };

    Param<double> area{1};
    Param<double> icInput{0};   // initial vbe or vgs, V
    Param<double> icOutput{0};  // initial vce or vds, V
    bool off = false;           // start the operating point at 0 V

    // At its temperature and for its area.
    double vt = 0;     // thermal voltage, V
    double csat = 0;   // saturation current, A
    double vcrit = 0;  // where the limiting of Newton steps begins, V

    TransistorCore core;
    SeriesResistor outputResistor;
    SeriesResistor commonResistor;
};

// The current csat (exp(v / vte) - 1) of a junction. Once v is 5 vtn in reverse, it stays at -csat; its slope is then
// that of the chord through the origin, which unlike the true one still ties the nodes together.
template <Taylor Number>
Number idealJunction(const Number& v, double csat, double vte, double vtn) {
    constexpr double saturatedReverse = 5;  // thermal voltages
    if (csat == 0) return 0;
    if (v <= -saturatedReverse * vtn) return TAYchain(v, {-csat, -csat / v.value, 0, 0});
    const double growth = std::exp(v.value / vte);
    const double slope = csat * growth / vte;
    return TAYchain(v, {csat * (growth - 1), slope, slope / vte, slope / (vte * vte)});
}

// The stages that choose the voltages of a load.

inline JunctionVoltages storedVoltages(const double* state) {
    return {state[Transistor::InputVoltage], state[Transistor::FeedbackVoltage]};
}

// Whether the junctions are kept at 0 V for now, whatever the solution says.
inline bool isHeldOff(const Transistor& transistor, Mode mode) {
    return transistor.off && has(mode, Mode::Fix);
}

// The voltages of a load that does not follow the solution. `start` is where an operating point begins its search.
inline std::optional<JunctionVoltages> presetVoltages(const Transistor& transistor, int polarity,
                                                      JunctionVoltages start, SimCircuit& ckt) {
    if (has(ckt.mode, Mode::SmallSignal)) return storedVoltages(ckt.state0(transistor));
    if (has(ckt.mode, Mode::InitTran)) return storedVoltages(ckt.state1(transistor));
    if (isHeldOff(transistor, ckt.mode)) return JunctionVoltages{};
    if (!has(ckt.mode, Mode::InitJunctions)) return std::nullopt;
    if (!startsFromIc(ckt.mode)) return transistor.off ? JunctionVoltages{} : start;
    return JunctionVoltages{DEVstartJunction(polarity * transistor.icInput, transistor.vcrit),
                            DEVstartJunction(polarity * (transistor.icInput - transistor.icOutput), transistor.vcrit)};
}

// The voltages that any other load heads for: a prediction or the last iterate.
inline JunctionVoltages proposedVoltages(const Transistor& transistor, int polarity, const SimCircuit& ckt) {
    if (!has(ckt.mode, Mode::Predict)) return transistor.core.voltagesIn(ckt.rhsPrev, polarity);
    return {DEVpredictState(ckt, transistor.stateBase + Transistor::InputVoltage),
            DEVpredictState(ckt, transistor.stateBase + Transistor::FeedbackVoltage)};
}

// The slots of the load that it comes from. A prediction starts at the last accepted point.
inline const double* previousState(const Transistor& transistor, SimCircuit& ckt) {
    return has(ckt.mode, Mode::Predict) ? ckt.state1(transistor) : ckt.state0(transistor);
}

struct LimitedVoltages {
    JunctionVoltages voltages;
    bool limited;  // they are not those of the solution, so the iteration must go on
};

inline LimitedVoltages limitJunctions(const Transistor& transistor, JunctionVoltages next, JunctionVoltages old) {
    const LimitedVoltage input = DEVclampJunction(next.input, old.input, transistor.vt, transistor.vcrit);
    const LimitedVoltage feedback = DEVclampJunction(next.feedback, old.feedback, transistor.vt, transistor.vcrit);
    return {{input.voltage, feedback.voltage}, input.limited || feedback.limited};
}

// `sizes`: those of the terms that the currents are summed from.
inline bool currentsAgree(TerminalCurrents a, TerminalCurrents b, TerminalCurrents sizes, const SimCircuit& ckt) {
    return ckt.currentsAgree(a.control, b.control, sizes.control) &&
           ckt.currentsAgree(a.output, b.output, sizes.output);
}

// Whether a load needs the charges: to integrate them, to start a transient from them, or for their capacitances.
inline bool needsCharges(Mode mode) {
    return has(mode, Mode::Tran | Mode::SmallSignal) || startsFromIc(mode);
}

// The takeIc slot.
void takeTransistorIc(ModelList& models, SimCircuit& ckt);

// What the parameter tables need.

// The setter of a flag such as "npn".
template <int Polarity>
void setPolarity(TransistorModel& model, bool chosen) {
    if (chosen) model.polarity = Polarity;
}

// The setter of "ic": one initial voltage, or both.
template <auto First, auto Second>
ErrorCode setInitialPair(Transistor& transistor, const std::vector<double>& voltages) {
    if (voltages.empty() || voltages.size() > 2) return BadParam;
    (transistor.*First).set(voltages[0]);
    if (voltages.size() == 2) (transistor.*Second).set(voltages[1]);
    return Ok;
}

inline int innerOutputNode(const Transistor& transistor) {
    return transistor.outputResistor.inner;
}
inline int innerCommonNode(const Transistor& transistor) {
    return transistor.commonResistor.inner;
}

// The power that the currents bring in through the three terminals, W.
double terminalPower(const Transistor& transistor, TerminalCurrents currents, const SimCircuit& ckt);

}  // namespace zarel
