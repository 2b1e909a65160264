// The frame of the JFET and the MESFET: a channel between two series resistances, with a gate junction to each end.
//
//     drain ---[ rd ]--- d' ---[ channel ]--- s' ---[ rs ]--- source
//                        '---|<|--- gate ---|>|---'
//
// A type adds the channel's current and the gate's charges (see fet_load.h).
#pragma once

#include "devices/common/junction_transistor/transistor.h"

namespace zarel {

inline constexpr std::array<std::string_view, 3> fetTerminalNames{"Drain", "Gate", "Source"};

struct FetModel : TransistorModel {
    Param<double> vt0{-2};    // threshold voltage, V
    Param<double> lambda{0};  // channel-length modulation, 1/V
    Param<double> rd{0};      // ohm
    Param<double> rs{0};      // ohm
    Param<double> cgs{0};     // zero-bias capacitance, F
    Param<double> cgd{0};     // zero-bias capacitance, F
    Param<double> pb{1};      // potential of the gate junctions, V
    Param<double> is{1e-14};  // their saturation current, A
    Param<double> fc{0.5};    // fraction of pb from which a depletion capacitance is linear

    double gd = 0;  // 1 / rd, or 0 without one, S
    double gs = 0;  // 1 / rs, likewise
};

struct Fet : Transistor {
    using Model = FetModel;

    // During a transient the currents, Ggs and Ggd include the share of the charges. Each charge is followed by its
    // current; the small-signal load leaves the capacitances in place of the charges.
    // clang-format off
    enum Slot {
        Vgs = InputVoltage, Vgd = FeedbackVoltage,
        Ig, Id, Igd, Gm, Gds, Ggs, Ggd,
        Qgs, Cqgs, Qgd, Cqgd,
        SlotCount
    };
    // clang-format on

    // Zero-bias capacitances at its temperature and for its area, F.
    double czgs = 0;
    double czgd = 0;
};

// The point that a load has left in an instance's slots.
inline TransistorPoint storedFetPoint(const double* state) {
    using enum Fet::Slot;
    return {.voltages = storedVoltages(state),
            .currents = {.control = state[Ig], .output = state[Id]},
            .slopes = {.gpi = state[Ggs], .gmu = state[Ggd], .gm = state[Gm], .go = state[Gds]}};
}

// Operations that serve both types as they are.
ErrorCode prepareFets(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt);
ErrorCode loadFetsPz(ModelList& models, SimCircuit& ckt, Complex s);
void evalFetNoise(ModelList& models, SimCircuit& ckt, NoiseData& noise);

// Getters for the parameter tables.
double fetSourceCurrent(const Fet& fet, const SimCircuit& ckt);
double fetPower(const Fet& fet, const SimCircuit& ckt);

// Adds to a type's record the terminals and the operations that both types share. A type gives its name, its tables,
// its temperature update and its loads.
template <class Instance>
constexpr DeviceType withFetOperations(DeviceType type) {
    using enum Fet::Slot;
    type.terminalNames = fetTerminalNames;
    type.listedByDefault = true;
    type.records = recordsOf<Instance>;
    type.prepare = prepareFets;
    type.preparePz = prepareFets;
    type.takeIc = takeTransistorIc;
    type.truncError = truncErrorOfCharges<Qgs, Qgd>;
    type.loadAc = loadAcFromPz<loadFetsPz>;
    type.loadPz = loadFetsPz;
    type.evalNoise = evalFetNoise;
    return type;
}

}  // namespace zarel
