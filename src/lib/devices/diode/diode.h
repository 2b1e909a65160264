// The junction diode: a pn junction behind an optional series resistance.
//
//     anode ---[ rs ]--- innerAnode ---|>|--- cathode
#pragma once

#include "devices/common/device_kit.h"
#include "devices/common/junction.h"

namespace zarel {

struct DiodeModel : DeviceModel {
    Param<double> is{1e-14};            // saturation current, A
    Param<double> n{1};                 // emission coefficient
    Param<double> rs{0};                // series resistance, ohm
    Param<double> bv{0};                // reverse breakdown voltage, V; no breakdown unless given
    Param<double> ibv{1e-3};            // current at that voltage, A
    Param<double> tt{0};                // transit time, s
    Param<double> cjo{0};               // zero-bias junction capacitance, F
    Param<double> vj{1};                // junction potential, V
    Param<double> m{0.5};               // grading coefficient
    Param<double> fc{0.5};              // fraction of vj from which the capacitance is linear
    Param<double> eg{1.11};             // activation energy, eV
    Param<double> xti{3};               // temperature exponent of the saturation current
    Param<double> tnom{referenceTemp};  // temperature of these values, K
    Param<double> kf{0};                // flicker-noise coefficient
    Param<double> af{1};                // flicker-noise exponent

    double cond = 0;  // 1 / rs, or 0 without one, S
    DepletionLayer depletion;
};

struct DiodeInstance : DeviceInstance {
    using Model = DiodeModel;

    // Current and Conductance include the charge's share during a transient.
    enum Slot { Voltage, Current, Conductance, Charge, ChargeCurrent, SlotCount };

    Param<double> area{1};
    Param<double> ic{0};                // initial junction voltage, V
    Param<double> temp{referenceTemp};  // K
    bool off = false;                   // start the operating point at 0 V

    // At its temperature and for its area.
    double vte = 0;    // thermal voltage times n, V
    double csat = 0;   // saturation current, A
    double gspr = 0;   // series conductance, S
    double czero = 0;  // zero-bias capacitance, F
    double vcrit = 0;  // where the limiting of Newton steps begins, V
    double tbv = 0;    // where breakdown begins, V; 0 without breakdown

    double cap = 0;  // depletion and diffusion capacitance at the last load that stored a charge, F

    InnerNode innerAnode;
    ConductanceElements seriesElements;
    ConductanceElements junctionElements;

    int anode() const { return terminals[0]; }
    int cathode() const { return terminals[1]; }
    Branch series() const { return {anode(), innerAnode}; }
    Branch junction() const { return {innerAnode, cathode()}; }
};

// The junction's current at the voltage vd, with gmin across it.
Linearised junctionCurrent(const DiodeInstance& diode, double vd, double gmin);

// Its depletion charge, and the charge in transit that goes with the given current.
StoredCharge junctionCharge(const DiodeModel& model, const DiodeInstance& diode, double vd, Linearised current);

ErrorCode DIOprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt);
ErrorCode DIOupdateTemp(ModelList& models, SimCircuit& ckt);
void DIOtakeIc(ModelList& models, SimCircuit& ckt);
ErrorCode DIOloadMatrix(ModelList& models, SimCircuit& ckt);
ErrorCode DIOconvCheck(ModelList& models, SimCircuit& ckt);
ErrorCode DIOloadPz(ModelList& models, SimCircuit& ckt, Complex s);
void DIOloadDisto(ModelList& models, SimCircuit& ckt, DistoTerms& terms);
void DIOevalNoise(ModelList& models, SimCircuit& ckt, NoiseData& noise);

extern const DeviceType diodeType;

}  // namespace zarel
