// What every insulated-gate transistor has, whatever describes its channel and its gate charges: four terminals, two
// series resistances, two bulk junctions, and the operating point of the last load.
//
//                                  gate
//                                 ===|===
//     drain ---[ rd ]--- d' ---[ channel ]--- s' ---[ rs ]--- source
//                        '---|<|--- bulk ---|>|---'
//
// Voltages and currents are those of an n-channel device; the model's `type` turns them into the circuit's.
#pragma once

#include "devices/common/device_kit.h"
#include "devices/common/junction.h"

namespace zarel {

inline constexpr std::array<std::string_view, 4> mosTerminalNames{"Drain", "Gate", "Source", "Bulk"};

// The voltages against the inner source.
struct MosBias {
    double vgs = 0;
    double vds = 0;
    double vbs = 0;

    double vgd() const { return vgs - vds; }
    double vgb() const { return vgs - vbs; }
    double vbd() const { return vbs - vds; }

    // The channel is symmetric: whichever end is lower acts as the source.
    MosBias forward() const { return vds >= 0 ? *this : reversed(); }
    // The same bias seen from the drain.
    MosBias reversed() const { return {.vgs = vgd(), .vds = -vds, .vbs = vbd()}; }
};

// The diode from the bulk to one end of the channel.
struct BulkJunction {
    double isat = 0;         // saturation current, A
    double vcrit = 0;        // where the limiting of Newton steps begins, V
    double bottomCap = 0;    // at zero bias, F
    double sidewallCap = 0;  //

    // At the last load. The conductance includes gmin; the current does not.
    double current = 0;      // A
    double conductance = 0;  // S
    double capacitance = 0;  // F
};

struct MosDeviceModel : DeviceModel {
    int type = 1;  // +1 for an n-channel device, -1 for a p-channel one
};

// What a load reads and writes comes first and lies together.
struct MosDevice : DeviceInstance {
    using Model = MosDeviceModel;

    enum Terminal { Drain, Gate, Source, Bulk, TerminalCount };

    // The first state slots of every such device.
    enum BiasSlot { Vbd, Vbs, Vgs, Vds, BiasSlotCount };

    InnerNode dnodeprime;
    InnerNode snodeprime;
    bool off = false;              // start the operating point at 0 V
    double vt = ENGvtNominal;      // thermal voltage, V
    double drainconductance = 0;   // of the series resistances, or 0 without them, S
    double sourceconductance = 0;  //

    // The operating point. The three conductances are those of the forward orientation.
    int mode = 1;      // -1 when drain and source have changed roles
    double von = 0;    // threshold voltage times `type`, V
    double vdsat = 0;  // saturation voltage times `type`, V
    double cd = 0;     // current into the drain, A
    double gm = 0;     // S
    double gds = 0;    // S
    double gmbs = 0;   // S

    BulkJunction drainJunction;
    BulkJunction sourceJunction;
    DepletionLayer bottomLayer;
    DepletionLayer sidewallLayer;

    // By row and column, behind the series resistances.
    std::array<std::array<SparseElement*, TerminalCount>, TerminalCount> elements{};
    ConductanceElements drainElements;
    ConductanceElements sourceElements;

    Param<double> l{0};      // channel length, m
    Param<double> w{0};      // channel width, m
    Param<double> ad{0};     // drain area, m^2
    Param<double> as{0};     // source area, m^2
    Param<double> pd{0};     // drain perimeter, m
    Param<double> ps{0};     // source perimeter, m
    Param<double> nrd{1};    // drain length in squares of the sheet resistance
    Param<double> nrs{1};    // source length, likewise
    Param<double> icvds{0};  // initial voltages, V
    Param<double> icvgs{0};  //
    Param<double> icvbs{0};  //

    // The equation of a terminal behind its series resistance.
    int inner(Terminal terminal) const {
        return terminal == Drain ? dnodeprime.number : terminal == Source ? snodeprime.number : terminals[terminal];
    }
    Branch branch(Terminal pos, Terminal neg) const { return {inner(pos), inner(neg)}; }
    Branch drainSeries() const { return {terminals[Drain], dnodeprime}; }
    Branch sourceSeries() const { return {terminals[Source], snodeprime}; }

    // The depletion charge of one of the two junctions at the voltage v.
    StoredCharge depletionCharge(const BulkJunction& junction, double v) const {
        StoredCharge stored = bottomLayer.at(junction.bottomCap, v);
        return stored += sidewallLayer.at(junction.sidewallCap, v);
    }
};

// A series resistance, and the suffix of the internal node that it needs unless it is 0.
struct SeriesResistance {
    double ohms;
    std::string_view suffix;
};

// Makes the inner nodes, takes the state slots and the matrix elements, and forgets what an earlier run has left.
ErrorCode prepareMosDevice(SparseMatrix& matrix, SimCircuit& ckt, MosDevice& device, SeriesResistance drain,
                           SeriesResistance source, int slotCount);

// The setters of the instance parameter "ic" (vds, then perhaps vgs and vbs) and of the model flags "nmos" and "pmos".
ErrorCode setInitialVoltages(MosDevice& device, const std::vector<double>& voltages);
template <int Type>
void setChannelType(MosDeviceModel& model, bool chosen) {
    if (chosen) model.type = Type;
}

// These serve every type whose records extend the two above.
ErrorCode MOSpreparePz(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt);
void MOStakeIc(ModelList& models, SimCircuit& ckt);
ErrorCode MOSconvCheck(ModelList& models, SimCircuit& ckt);

}  // namespace zarel
