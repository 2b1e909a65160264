// The bipolar transistor, by the Gummel-Poon charge-control model.
//
//                     collector ---[ rc ]--- c' ---||--- substrate
//                                           /
//                  base ---[ rb ]--- b' ---|
//                                           '>
//                       emitter ---[ re ]--- e'
//
// The share 1 - xcjc of the collector's depletion capacitance lies outside rb, from the base to c'.
#pragma once

#include "devices/common/junction_transistor/transistor.h"

namespace zarel {

// An Early voltage, a roll-off current, irb or vtf of 0 means that there is no such effect.
struct BJTModel : TransistorModel {
    // Currents.
    Param<double> is{1e-16};  // transport saturation current, A
    Param<double> bf{100};    // ideal forward beta
    Param<double> nf{1};      // forward emission coefficient
    Param<double> vaf{0};     // forward Early voltage, V
    Param<double> ikf{0};     // corner of the forward beta's roll-off, A
    Param<double> ise{0};     // base-emitter leakage saturation current, A
    Param<double> ne{1.5};    // its emission coefficient
    Param<double> br{1};      // ideal reverse beta
    Param<double> nr{1};      // reverse emission coefficient
    Param<double> var{0};     // reverse Early voltage, V
    Param<double> ikr{0};     // corner of the reverse beta's roll-off, A
    Param<double> isc{0};     // base-collector leakage saturation current, A
    Param<double> nc{2};      // its emission coefficient

    // Resistances.
    Param<double> rb{0};   // of the base at zero bias, ohm
    Param<double> rbm{0};  // of the base at high currents, ohm; rb unless given
    Param<double> irb{0};  // the base current at which it is half-way between the two, A
    Param<double> re{0};   // ohm
    Param<double> rc{0};   // ohm

    // Depletion layers: zero-bias capacitance in F, built-in potential in V, and grading coefficient.
    Param<double> cje{0}, vje{0.75}, mje{0.33};  // base to emitter
    Param<double> cjc{0}, vjc{0.75}, mjc{0.33};  // base to collector
    Param<double> cjs{0}, vjs{0.75}, mjs{0};     // substrate to collector
    Param<double> xcjc{1};                       // the share of cjc that lies behind rb
    Param<double> fc{0.5};                       // fraction of the potential from which a capacitance is linear

    // Transit times.
    Param<double> tf{0};   // forward, s
    Param<double> xtf{0};  // how much it grows with the bias
    Param<double> vtf{0};  // the scale of vbc in that growth, V
    Param<double> itf{0};  // the scale of the current in it, A
    Param<double> ptf{0};  // excess phase at the frequency 1 / (2 pi tf), degrees
    Param<double> tr{0};   // reverse, s

    // Temperature.
    Param<double> tnom{referenceTemp};  // of the values above, K
    Param<double> eg{1.11};             // energy gap, eV
    Param<double> xti{3};               // exponent of the saturation current
    Param<double> xtb{0};               // exponent of the betas

    // Derived.
    double invearlyvoltf = 0;      // 1 / vaf
    double invearlyvoltr = 0;      // 1 / var
    double invrollofff = 0;        // 1 / ikf
    double invrolloffr = 0;        // 1 / ikr
    double collectorconduct = 0;   // 1 / rc
    double emitterconduct = 0;     // 1 / re
    double transtimevbcfact = 0;   // 1 / (1.44 vtf)
    double excessphasefactor = 0;  // the excess phase as a delay, s
    DepletionLayer substrateLayer;
};

struct BJTInstance : Transistor {
    using Model = BJTModel;

    static constexpr int substrateTerminal = 3;

    // During a transient Ic, Ib, Gpi and Gmu include the share of Qbe and Qbc. Each charge is followed by its current;
    // the small-signal load leaves the capacitance there, and in Cexbc the slope of Qbe by vbc.
    // clang-format off
    enum Slot {
        Vbe = InputVoltage, Vbc = FeedbackVoltage,
        Ic, Ib, Gpi, Gmu, Gm, Go,
        Qbe, Cqbe, Qbc, Cqbc, Qcs, Cqcs, Qbx, Cqbx,
        Gx,                  // of the base resistance
        Cexbc,               // the forward transport current, delayed by the excess phase
        Geqcb, Gccs, Geqbx,  // over the time step: the slopes of Cqbe by vbc, of Cqcs and of Cqbx
        SlotCount
    };
    // clang-format on

    Param<double> temp{referenceTemp};  // K

    // At its temperature and for its area.
    double bfT = 0;
    double brT = 0;
    double c2 = 0;    // base-emitter leakage saturation current, A
    double c4 = 0;    // base-collector leakage saturation current, A
    double oik = 0;   // 1 / ikf
    double oikr = 0;  // 1 / ikr
    double rbpr = 0;  // the fixed part of the base resistance, ohm
    double rbpi = 0;  // the part that falls with the current, ohm
    double xjrb = 0;  // irb, A
    double czbe = 0;  // zero-bias capacitances, F
    double czbc = 0;  //
    double czbx = 0;  //
    double czcs = 0;  //
    DepletionLayer emitterLayer;
    DepletionLayer collectorLayer;

    // At the last load that needed the charges, F.
    double cpi = 0;
    double cmu = 0;
    double cbx = 0;
    double ccs = 0;

    SeriesResistor baseResistor;  // its conductance is that of the last load
    ConductanceElements outerBaseElements;
    ConductanceElements substrateElements;

    Branch outerBase() const { return {terminals[Control], outputResistor.inner}; }
    Branch substrate() const { return {terminals[substrateTerminal], outputResistor.inner}; }

    void stampResistors() const {
        outputResistor.stamp();
        baseResistor.stamp();
        commonResistor.stamp();
    }
};

// The point that a load has left in an instance's slots, without the slope Geqcb.
TransistorPoint storedBjtPoint(const double* state);

ErrorCode BJTprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt);
ErrorCode BJTupdateTemp(ModelList& models, SimCircuit& ckt);
ErrorCode BJTloadMatrix(ModelList& models, SimCircuit& ckt);
ErrorCode BJTconvCheck(ModelList& models, SimCircuit& ckt);
ErrorCode BJTloadAc(ModelList& models, SimCircuit& ckt);
ErrorCode BJTloadPz(ModelList& models, SimCircuit& ckt, Complex s);
void BJTloadDisto(ModelList& models, SimCircuit& ckt, DistoTerms& terms);
void BJTevalNoise(ModelList& models, SimCircuit& ckt, NoiseData& noise);

extern const DeviceType bjtType;

}  // namespace zarel
