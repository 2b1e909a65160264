// The frame of the MOSFET levels 1, 2, 3 and 6: a MosDevice with Meyer's gate capacitances and one scheme for process
// parameters and temperature.
//
// A level extends the two records, gives its instance record a constant `MosLevel level`, and supplies
//
//     void deriveModel(Model&);                        what follows from the completed card
//     void deriveInstance(const Model&, Instance&);    `beta`, and the other constants of its current
//     Channel<Number> drainCurrent(const Model&, const Instance&, const ChannelVoltages<Number>&, const SimOptions&);
//
// The operations are instantiated for each level, so that its current is inlined into the load; the file that defines
// the current instantiates the loads that evaluate it, and mosfetType makes the level's type record.
#pragma once

#include "devices/common/mosfet/mos_device.h"

namespace zarel {

inline constexpr double oxidePermittivity = 3.45314379969e-11;         // F/m
inline constexpr double siliconPermittivity = 1.0359431399069999e-10;  // F/m
inline constexpr double squareCentimetre = 1e-4;                       // m^2
inline constexpr double cubicCentimetre = 1e-6;                        // m^3

inline constexpr double defaultMobility = 600;  // cm^2/Vs
inline constexpr double defaultTox = 1e-7;      // m
inline constexpr double defaultKp = 2e-5;       // A/V^2
inline constexpr double defaultPhi = 0.6;       // V

// Where the levels differ outside their equations.
struct MosLevel {
    enum class NoChannel { WarnOfModel, WarnOfInstance, Refuse };

    std::string_view drainNode = "drain";  // the suffixes of the internal nodes
    std::string_view sourceNode = "source";
    bool alwaysHasOxide = false;  // otherwise a card without `tox` has no gate capacitance and derives nothing
    NoChannel noChannel = NoChannel::WarnOfModel;  // what an effective length of 0 or less leads to
    std::string_view lowDoping = "Nsub < Ni";      // the complaint
    bool smallSignal = true;  // otherwise the level takes no part in the AC, pole-zero, noise and distortion analyses
};

struct MosModel : MosDeviceModel {
    Param<double> vto{0};           // zero-bias threshold voltage, V
    Param<double> kp{defaultKp};    // transconductance parameter, A/V^2
    Param<double> gamma{0};         // bulk threshold parameter, V^1/2
    Param<double> phi{defaultPhi};  // surface potential, V
    Param<double> lambda{0};        // channel-length modulation, 1/V
    Param<double> ld{0};            // lateral diffusion, m

    // The process, from which the values above follow unless they are given.
    Param<double> tox{0};   // oxide thickness, m
    Param<double> u0{0};    // surface mobility, cm^2/Vs
    Param<double> nsub{0};  // substrate doping, 1/cm^3
    Param<double> nss{0};   // surface state density, 1/cm^2
    Param<int> tpg{0};      // gate material: +1 doped against the substrate, -1 like it, 0 aluminium

    Param<double> rd{0};   // drain resistance, ohm
    Param<double> rs{0};   // source resistance, ohm
    Param<double> rsh{0};  // sheet resistance of the diffusions, ohm

    Param<double> cgso{0};  // gate-source overlap capacitance per width, F/m
    Param<double> cgdo{0};  // gate-drain overlap capacitance per width, F/m
    Param<double> cgbo{0};  // gate-bulk overlap capacitance per length, F/m

    // The bulk junctions.
    Param<double> is{1e-14};  // saturation current, A
    Param<double> js{0};      // its density, A/m^2
    Param<double> cbd{0};     // zero-bias drain capacitance, F
    Param<double> cbs{0};     // zero-bias source capacitance, F
    Param<double> cj{0};      // zero-bias bottom capacitance, F/m^2
    Param<double> cjsw{0};    // zero-bias sidewall capacitance, F/m
    Param<double> mj{0.5};    // bottom grading coefficient
    Param<double> mjsw{0.5};  // sidewall grading coefficient
    Param<double> pb{0.8};    // junction potential, V
    Param<double> fc{0.5};    // fraction of pb from which the capacitance is linear

    Param<double> tnom{referenceTemp};  // temperature of these values, K
    Param<double> kf{0};                // flicker-noise coefficient
    Param<double> af{1};                // flicker-noise exponent

    double cox = 0;  // oxide capacitance, F/m^2
};

// What levels 2 and 3 have in common: the physics of a small device.
struct ShortChannelMosModel : MosModel {
    ShortChannelMosModel() { mjsw.value = 0.33; }

    Param<double> delta{0};  // width effect on the threshold
    Param<double> xj{0};     // junction depth, m
    Param<double> vmax{0};   // largest drift velocity, m/s; none unless positive
    Param<double> nfs{0};    // fast surface state density, 1/cm^2; no weak inversion when it is 0

    double alpha = 0;          // square of the width of a depletion layer per volt across it, m^2/V; 0 without `nsub`
    double xd = 0;             // its root
    double surfaceStates = 0;  // the capacitance of the fast surface states against that of the oxide
};

struct MosInstance : MosDevice {
    using Model = MosModel;

    // A gate charge takes three slots: half its Meyer capacitance, the charge and its current.
    // clang-format off
    enum Slot {
        Capgs = BiasSlotCount, Qgs, Cqgs,
        Capgd, Qgd, Cqgd,
        Capgb, Qgb, Cqgb,
        Qbd, Cqbd,
        Qbs, Cqbs,
        SlotCount
    };
    // clang-format on

    Param<double> temp{referenceTemp};  // K

    // For its size and at its temperature.
    double mobilityScale = 1;  // the mobility against that at `tnom`
    double tVto = 0;           // threshold voltage, with the sign that it has on the card, V
    double tPb = 0;            // junction potential, V
    double leff = 0;           // effective channel length, m
    double beta = 0;           // gain factor, A/V^2
    double tPhi = 0;           // surface potential, V
    double sqrtPhi = 0;        // V^1/2
    double vbi = 0;            // the threshold without its body term, for an n-channel device, V
    double coxt = 0;           // oxide capacitance of the whole gate, F
    double covs = 0;           // overlap capacitances to source, drain and bulk, F
    double covd = 0;           //
    double covb = 0;           //

    // The direction that the Meyer split of the gate charge takes at this time point, as `mode`, and whether it has
    // turned once since the point's first iterate.
    int chargeMode = 1;
    bool chargeModeTurned = false;

    // What the iterates of this time point have done at the edges where a gate capacitance reaches zero: the edges
    // where one has been stopped, and whether the channel has gone back from the linear region into saturation.
    unsigned edgeStops = 0;
    bool reenteredSaturation = false;

    // `beta` for a transconductance parameter that was measured at `tnom`.
    double gainFactor(double transconductance) const { return transconductance * mobilityScale * w / leff; }
};

// The square root of the potential phi - v across a depletion layer, which measures its width and its charge. A forward
// bias would soon make that potential negative, so there the root is continued: by its tangent down to 0...
template <class Number>
Number linearDepletionRoot(const MosInstance& mos, const Number& v) {
    if (v <= 0) return TAYsqrt(mos.tPhi - v);
    const Number root = mos.sqrtPhi - v / (2 * mos.sqrtPhi);
    return root > 0 ? root : Number(0);
}

// ...or by a hyperbola with that tangent.
template <class Number>
Number depletionRoot(const MosInstance& mos, const Number& v) {
    return v <= 0 ? TAYsqrt(mos.tPhi - v) : mos.sqrtPhi / (1 + v / (2 * mos.tPhi));
}

// The steps of the set-up that are alike for all levels.
ErrorCode prepareMosfets(const MosLevel& level, SparseMatrix& matrix, ModelList& models, SimCircuit& ckt);
ErrorCode completeModel(const MosLevel& level, MosModel& model, const SimCircuit& ckt);
ErrorCode updateInstance(const MosLevel& level, const MosModel& model, MosInstance& mos, const SimCircuit& ckt);
void deriveShortChannelModel(ShortChannelMosModel& model);

// A transconductance parameter that the card leaves open follows from the mobility when the card gives an oxide, and is
// the fallback otherwise. `share` is the part of u0 cox that it stands for.
void deriveTransconductance(MosModel& model, Param<double>& transconductance, double fallback, double share = 1);

// Sets the critical voltages of the junctions from a saturation current and its density.
void setCriticalVoltages(MosInstance& mos, double is, double js);

template <class Instance>
ErrorCode MOSprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt) {
    return prepareMosfets(Instance::level, matrix, models, ckt);
}

template <class Instance>
ErrorCode MOSupdateTemp(ModelList& models, SimCircuit& ckt) {
    for (auto& model : modelsOf<typename Instance::Model>(models)) {
        if (const ErrorCode error = completeModel(Instance::level, model, ckt)) return error;
        deriveModel(model);
        for (Instance& mos : instancesOf<Instance>(model)) {
            if (const ErrorCode error = updateInstance(Instance::level, model, mos, ckt)) return error;
            deriveInstance(model, mos);
        }
    }
    return Ok;
}

// Defined in mosfet_load.h.
template <class Instance>
ErrorCode MOSloadMatrix(ModelList& models, SimCircuit& ckt);
template <class Instance>
void MOSloadDisto(ModelList& models, SimCircuit& ckt, DistoTerms& terms);

// The junction charges do not limit the time step.
inline constexpr auto MOStruncError = truncErrorOfCharges<MosInstance::Qgs, MosInstance::Qgd, MosInstance::Qgb>;

ErrorCode MOSloadPz(ModelList& models, SimCircuit& ckt, Complex s);
void MOSevalNoise(ModelList& models, SimCircuit& ckt, NoiseData& noise);

}  // namespace zarel
