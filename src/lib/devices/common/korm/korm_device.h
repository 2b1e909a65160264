// The frame of the two short-channel models, KORM1 and KORM2: a MosDevice whose channel holds charges of its own, and
// whose parameters are mostly triples that the size of each instance folds into one value.
//
// A model type extends the two records and supplies
//
//     ErrorCode updateModel(Model&);                     what follows from its card, for every run
//     ErrorCode updateInstance(Model&, Instance&);       the size-dependent values of one instance
//     KormChannel<Taylor1> channelAt(const Model&, const Instance&, const MosBias& forward, bool withCharges);
//
// Each terminal charge is a function of the voltages, so the four terminals carry the charges' currents in a
// transient and their capacitances in a small-signal analysis; the charges of the two models differ only in form.
#pragma once

#include "devices/common/mosfet/mos_iteration.h"
#include "devices/common/mosfet/mos_stamp.h"

namespace zarel {

inline constexpr double kormLeastPotential = 0.1;  // V; of the surface and of the junctions

// A parameter that has a part for the channel length and one for its width.
struct SizeTriple {
    Param<double> base;
    Param<double> byLength;  // times 1/Leff in microns
    Param<double> byWidth;   // times 1/Weff in microns

    double at(double leffMicrons, double weffMicrons) const {
        return base + byLength / leffMicrons + byWidth / weffMicrons;
    }
};

// One triple of a model, and the size-dependent value that it gives.
template <class Model, class Sized>
struct TripleField {
    std::string_view keyword;
    SizeTriple Model::*triple;
    double Sized::*value;
};

template <class Model, class Sized, std::size_t Count>
void foldTriples(const std::array<TripleField<Model, Sized>, Count>& fields, const Model& model, Sized& sized,
                 double leffMicrons, double weffMicrons) {
    for (const auto& field : fields) sized.*field.value = (model.*field.triple).at(leffMicrons, weffMicrons);
}

struct KormModel : MosDeviceModel {
    Param<double> dl{0};    // reduction of the channel length, um
    Param<double> dw{0};    // reduction of the channel width, um
    Param<double> tox{0};   // oxide thickness, um
    Param<double> temp{0};  // degrees Celsius
    Param<double> vdd{0};   // drain supply voltage, V

    Param<double> cgso{0};   // overlap capacitances per width and per length, F/m
    Param<double> cgdo{0};   //
    Param<double> cgbo{0};   //
    Param<double> xpart{0};  // how the channel charge is shared between drain and source; see the model
    Param<double> rsh{0};    // sheet resistance of drain and source, ohm

    // The bulk junctions.
    Param<double> js{0};    // saturation current density, A/m^2
    Param<double> pb{0};    // bottom potential, V
    Param<double> mj{0};    // bottom grading coefficient
    Param<double> pbsw{0};  // sidewall potential, V
    Param<double> mjsw{0};  // sidewall grading coefficient
    Param<double> cj{0};    // bottom capacitance at zero bias, F/m^2
    Param<double> cjsw{0};  // sidewall capacitance at zero bias, F/m
    Param<double> wdf{0};   // these two are only kept
    Param<double> dell{0};  //

    double cox = 0;  // oxide capacitance, F/cm^2; 0 without an oxide

    double leff(double l) const { return l - dl * 1e-6; }  // m
    double weff(double w) const { return w - dw * 1e-6; }  // m
};

struct KormInstance : MosDevice {
    using Model = KormModel;

    // The terminal charges take the slots of their currents after them. The transcapacitances are those of the gate,
    // bulk and drain charges to the gate, drain and source with the bulk held; the small-signal loads read them and
    // the capacitances of the junctions.
    // clang-format off
    enum Slot {
        Qb = BiasSlotCount, Cqb, Qg, Cqg, Qd, Cqd,
        Cggb, Cgdb, Cgsb, Cbgb, Cbdb, Cbsb, Cdgb, Cddb, Cdsb,
        Capbd, Capbs,
        Qs, Cqs,
        SlotCount
    };
    // clang-format on

    double vt0 = 0;  // zero-bias threshold of an n-channel device, V

    // Overlap capacitances: those of the drawn width, which the Newton load uses, and those of the effective width,
    // which the small-signal loads use.
    double covd = 0;          // F
    double covs = 0;          //
    double covb = 0;          //
    double gdOverlapCap = 0;  //
    double gsOverlapCap = 0;  //
    double gbOverlapCap = 0;  //
};

// The channel in the orientation that it is evaluated in: p is vgs, q is vbs and r is vds. The charges are those of
// the gate, the bulk and the acting drain, and the acting source's, the rest, which the equations form from the
// channel's own terms: the gate and the bulk also hold a depletion charge between them, and their sum would leave its
// round-off on the source.
template <class Number>
struct KormChannel {
    Number ids = 0;
    Number qg = 0;
    Number qb = 0;
    Number qd = 0;
    Number qs = 0;
    double von = 0;    // V
    double vdsat = 0;  // V
};

// log(1 + exp(-|x|)), what log(1 + exp(x)) adds to max(x, 0), with its derivatives. With x the overdrive in
// subthreshold slopes, it gives the charge of weak inversion, which a channel holds near and below its threshold.
// Beyond `weakChargeReach` slopes from the threshold that charge is below e^-40 of the rest, and left out.
constexpr double weakChargeReach = 40;

template <class Number>
Number softPlusExcess(const Number& x) {
    const double at = valueOf(x);
    const double e = std::exp(-std::abs(at));
    const double tail = e / (1 + e);
    const double bend = tail * (1 - tail);
    const double sign = at >= 0 ? -1 : 1;
    return TAYchain(x, {std::log1p(e), sign * tail, bend, sign * bend * (1 - 2 * tail)});
}

// Whether a load needs the charges: to integrate them, to keep their capacitances, or to start from them.
constexpr bool kormNeedsCharges(Mode mode) {
    return has(mode, Mode::Tran | Mode::Ac | Mode::SmallSignal) || startsFromIc(mode);
}

// The parts of a set-up and an update that both models share.
ErrorCode KORMprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt);
void completeKormModel(KormModel& model);

// The effective size of an instance in m, or an error after the message; `tag` names the model type in it.
struct EffectiveSize {
    double leff, weff;
};
std::optional<EffectiveSize> effectiveSize(std::string_view tag, const KormModel& model, const KormInstance& device);
void updateKormJunctions(const KormModel& model, KormInstance& device);

namespace korm {

// Makes the channel the instance's operating point and stamps it, with the charges when the load needs them. The
// junctions must have been evaluated.
void stampChannel(KormInstance& device, int type, const MosBias& bias, const KormChannel<Taylor1>& channel,
                  bool needsCharges, SimCircuit& ckt);

}  // namespace korm

template <class Instance>
[[gnu::flatten]] ErrorCode KORMloadMatrix(ModelList& models, SimCircuit& ckt) {
    const bool needsCharges = kormNeedsCharges(ckt.mode);
    for (auto [model, device] : instancesOf<Instance>(models)) {
        const auto [bias, limited] = chooseBias(device, model.type, device.vt0, ckt);
        if (limited) ckt.markUnconverged(device);
        storeBias(ckt.state0(device), bias);

        evaluateJunctions(device, bias, ckt.gmin);
        const KormChannel<Taylor1> channel = channelAt(model, device, bias.forward(), needsCharges);
        korm::stampChannel(device, model.type, bias, channel, needsCharges, ckt);
    }
    return Ok;
}

template <class Instance>
ErrorCode KORMupdateTemp(ModelList& models, SimCircuit&) {
    for (auto& model : modelsOf<typename Instance::Model>(models)) {
        completeKormModel(model);
        if (const ErrorCode error = updateModel(model)) return error;
        for (Instance& device : instancesOf<Instance>(model)) {
            if (const ErrorCode error = updateInstance(model, device)) return error;
            updateKormJunctions(model, device);
            device.von = device.vt0;
        }
    }
    return Ok;
}

ErrorCode KORMloadPz(ModelList& models, SimCircuit& ckt, Complex s);

inline constexpr auto KORMtruncError = truncErrorOfCharges<KormInstance::Qb, KormInstance::Qg, KormInstance::Qd>;

}  // namespace zarel
