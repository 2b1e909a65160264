// The bipolar transistor's parameters and its type record.
#include "devices/bjt/bjt.h"

#include "devices/common/device_rows.h"

namespace zarel {
namespace {

using enum ParamFlags;
using enum BJTInstance::Slot;
using enum Transistor::Terminal;

// The sign of the polarity alone decides. setPolarity<1> and setPolarity<-1> in the model table
// write it, and a value that is not positive reads as "pnp".
std::string typeName(const BJTModel& model) {
    return model.polarity > 0 ? "npn" : "pnp";
}

// The node b' behind rb, to which takeElements attaches the core. It can be asked only once
// BJTprepare has run.
int innerBaseNode(const BJTInstance& bjt) {
    return bjt.baseResistor.inner;
}

// By Kirchhoff's current law, what enters at collector and base leaves at the emitter: 1 mA and 10
// uA give -1.01 mA. Qbx and Qcs need no term, since their currents flow to c' and never reach the
// emitter. Like the slots, the result has the signs of an npn, for a pnp too.
double emitterCurrent(const BJTInstance& bjt, const SimCircuit& ckt) {
    return -(ckt.askState(bjt, Ic) + ckt.askState(bjt, Ib));
}

// Outside a transient the slot may hold a capacitance.
template <int Slot>
double chargingCurrent(const BJTInstance& bjt, const SimCircuit& ckt) {
    // BJTloadMatrix writes currents to Cqbx and Cqcs only under Mode::Tran. A small-signal load
    // leaves bjt.cbx and bjt.ccs there, and without this test 2 pF would be answered as 2e-12 A.
    return has(ckt.mode, Mode::Tran) ? ckt.askState(bjt, Slot) : 0;
}

// The currents of the two outer charges pass the core by, and leave through the collector.
double power(const BJTInstance& bjt, const SimCircuit& ckt) {
    // Voltages are taken against the outer collector terminal and not against c', so that what
    // these currents lose in rc is counted too.
    const auto aboveCollector = [&](int terminal) {
        return ckt.askSolution(bjt.terminals[terminal]) - ckt.askSolution(bjt.terminals[Output]);
    };
    // Only Qbx and Qcs are added here, because during a transient Ic and Ib already include the
    // currents of Qbe and Qbc.
    const double outer = chargingCurrent<Cqbx>(bjt, ckt) * aboveCollector(Control) +
                         chargingCurrent<Cqcs>(bjt, ckt) * aboveCollector(BJTInstance::substrateTerminal);
    // The slots have the signs of an npn but aboveCollector gives true node voltages, so the
    // polarity must be put back. For a pnp with 1 mA in Cqbx and the base 2 V below the collector,
    // 1e-3 * -2 * -1 gives 2 mW.
    return terminalPower(bjt, {.control = ckt.askState(bjt, Ib), .output = ckt.askState(bjt, Ic)}, ckt) +
           modelOf(bjt).polarity * outer;
}

// The flicker-noise exponent asks as 0 until it is given, though the noise takes 1 then.
void setFlickerExponent(BJTModel& model, double af) {
    model.af.set(af);
}
double givenFlickerExponent(const BJTModel& model) {
    // Testing the flag and not the value tells an af that was set to 1, answered as 1, from one
    // that was never set, answered as 0.
    return model.af.given ? model.af.value : 0;
}

// The substrate must stay at index 3, the value of BJTInstance::substrateTerminal.
constexpr std::array<std::string_view, 4> terminalNames{"collector", "base", "emitter", "substrate"};

// Set, "ic" is the initial condition; asked, it is the collector current.
constexpr std::array instanceParams{
    field<&BJTInstance::off>("off", 2, SetAsk | Unlisted),
    field<&BJTInstance::icInput>("icvbe", 3, SetAsk | Unlisted),
    field<&BJTInstance::icOutput>("icvce", 4, SetAsk | Unlisted),
    field<&BJTInstance::area>("area", 1, SetAsk | Unlisted),
    ruled<setInitialPair<&BJTInstance::icInput, &BJTInstance::icOutput>>("ic", 5, Set),
    terminalNode<Output>("colnode", 202, Ask | Unlisted),
    terminalNode<Control>("basenode", 203, Ask | Unlisted),
    terminalNode<Common>("emitnode", 204, Ask | Unlisted),
    terminalNode<BJTInstance::substrateTerminal>("substnode", 205, Ask | Unlisted),
    computed<innerOutputNode>("colprimenode", 206, Ask | Unlisted),
    computed<innerBaseNode>("baseprimenode", 207, Ask | Unlisted),
    computed<innerCommonNode>("emitprimenode", 208, Ask | Unlisted),
    stateSlot<Ic>("ic", 211, Ask),
    stateSlot<Ib>("ib", 212, Ask),
    computed<emitterCurrent>("ie", 236, Ask),
    computed<chargingCurrent<Cqcs>>("is", 237, Ask | Unlisted),
    stateSlot<Vbe>("vbe", 209, Ask),
    stateSlot<Vbc>("vbc", 210, Ask),
    stateSlot<Gm>("gm", 215, Ask),
    stateSlot<Gpi>("gpi", 213, Ask),
    stateSlot<Gmu>("gmu", 214, Ask),
    stateSlot<Gx>("gx", 225, Ask),
    stateSlot<Go>("go", 216, Ask),
    stateSlot<Geqcb>("geqcb", 227, Ask | Unlisted),
    stateSlot<Gccs>("gccs", 228, Ask | Unlisted),
    stateSlot<Geqbx>("geqbx", 229, Ask | Unlisted),
    field<&BJTInstance::cpi>("cpi", 239, Ask),
    field<&BJTInstance::cmu>("cmu", 240, Ask),
    field<&BJTInstance::cbx>("cbx", 241, Ask),
    field<&BJTInstance::ccs>("ccs", 242, Ask),
    stateSlot<Cqbe>("cqbe", 218, Ask | Unlisted),
    stateSlot<Cqbc>("cqbc", 220, Ask | Unlisted),
    stateSlot<Cqcs>("cqcs", 222, Ask | Unlisted),
    stateSlot<Cqbx>("cqbx", 224, Ask | Unlisted),
    stateSlot<Cexbc>("cexbc", 226, Ask | Unlisted),
    stateSlot<Qbe>("qbe", 217, Ask | Unlisted),
    stateSlot<Qbc>("qbc", 219, Ask | Unlisted),
    stateSlot<Qcs>("qcs", 221, Ask | Unlisted),
    stateSlot<Qbx>("qbx", 223, Ask | Unlisted),
    computed<power>("p", 238, Ask | Unlisted),
    celsius<&BJTInstance::temp>("temp", 7, SetAsk | Unlisted),
};

// A second name repeats the number and the field of the first: "vaf" and "va" are both 106 and
// both reach model.vaf, so the two rows must change together. Rows 301 to 308 can only be asked,
// because updateModel works them out; they read 0 before the first BJTupdateTemp, and a newly set
// vaf shows in invearlyvoltf only after the next one.
constexpr std::array modelParams{
    computed<typeName>("type", 309, Ask),
    ruled<setPolarity<1>>("npn", 101, SetAsk | Unlisted),
    ruled<setPolarity<-1>>("pnp", 102, SetAsk | Unlisted),
    field<&BJTModel::is>("is", 103, SetAsk),
    field<&BJTModel::bf>("bf", 104, SetAsk),
    field<&BJTModel::nf>("nf", 105, SetAsk),
    field<&BJTModel::vaf>("vaf", 106, SetAsk),
    field<&BJTModel::vaf>("va", 106, SetAsk | Alias),
    field<&BJTModel::ikf>("ikf", 107, SetAsk),
    field<&BJTModel::ikf>("ik", 107, SetAsk | Alias),
    field<&BJTModel::ise>("ise", 108, SetAsk),
    field<&BJTModel::ne>("ne", 110, SetAsk),
    field<&BJTModel::br>("br", 111, SetAsk),
    field<&BJTModel::nr>("nr", 112, SetAsk),
    field<&BJTModel::var>("var", 113, SetAsk),
    field<&BJTModel::var>("vb", 113, SetAsk | Alias),
    field<&BJTModel::ikr>("ikr", 114, SetAsk),
    field<&BJTModel::isc>("isc", 115, SetAsk),
    field<&BJTModel::nc>("nc", 117, SetAsk),
    field<&BJTModel::rb>("rb", 118, SetAsk),
    field<&BJTModel::irb>("irb", 119, SetAsk),
    field<&BJTModel::rbm>("rbm", 120, SetAsk),
    field<&BJTModel::re>("re", 121, SetAsk),
    field<&BJTModel::rc>("rc", 122, SetAsk),
    field<&BJTModel::cje>("cje", 123, SetAsk),
    field<&BJTModel::vje>("vje", 124, SetAsk),
    field<&BJTModel::vje>("pe", 124, SetAsk | Alias),
    field<&BJTModel::mje>("mje", 125, SetAsk),
    field<&BJTModel::mje>("me", 125, SetAsk | Alias),
    field<&BJTModel::tf>("tf", 126, SetAsk),
    field<&BJTModel::xtf>("xtf", 127, SetAsk),
    field<&BJTModel::vtf>("vtf", 128, SetAsk),
    field<&BJTModel::itf>("itf", 129, SetAsk),
    field<&BJTModel::ptf>("ptf", 130, SetAsk),
    field<&BJTModel::cjc>("cjc", 131, SetAsk),
    field<&BJTModel::vjc>("vjc", 132, SetAsk),
    field<&BJTModel::vjc>("pc", 132, SetAsk | Alias),
    field<&BJTModel::mjc>("mjc", 133, SetAsk),
    field<&BJTModel::mjc>("mc", 133, SetAsk | Alias),
    field<&BJTModel::xcjc>("xcjc", 134, SetAsk),
    field<&BJTModel::tr>("tr", 135, SetAsk),
    field<&BJTModel::cjs>("cjs", 136, SetAsk),
    field<&BJTModel::cjs>("ccs", 136, SetAsk),
    field<&BJTModel::vjs>("vjs", 137, SetAsk),
    field<&BJTModel::vjs>("ps", 137, SetAsk | Alias),
    field<&BJTModel::mjs>("mjs", 138, SetAsk),
    field<&BJTModel::mjs>("ms", 138, SetAsk | Alias),
    field<&BJTModel::xtb>("xtb", 139, SetAsk),
    field<&BJTModel::eg>("eg", 140, SetAsk),
    field<&BJTModel::xti>("xti", 141, SetAsk),
    field<&BJTModel::fc>("fc", 142, SetAsk),
    field<&BJTModel::invearlyvoltf>("invearlyvoltf", 301, Ask | Unlisted),
    field<&BJTModel::invearlyvoltr>("invearlyvoltr", 302, Ask | Unlisted),
    field<&BJTModel::invrollofff>("invrollofff", 303, Ask | Unlisted),
    field<&BJTModel::invrolloffr>("invrolloffr", 304, Ask | Unlisted),
    field<&BJTModel::collectorconduct>("collectorconduct", 305, Ask | Unlisted),
    field<&BJTModel::emitterconduct>("emitterconduct", 306, Ask | Unlisted),
    field<&BJTModel::transtimevbcfact>("transtimevbcfact", 307, Ask | Unlisted),
    field<&BJTModel::excessphasefactor>("excessphasefactor", 308, Ask | Unlisted),
    celsius<&BJTModel::tnom>("tnom", 143, SetAsk),
    field<&BJTModel::kf>("kf", 145, SetAsk),
    ruled<setFlickerExponent, givenFlickerExponent>("af", 144, SetAsk),
};

}  // namespace

// Being constinit, the record is complete before any dynamic initialization runs, so its tables
// must be compile-time constants too. The pole-zero analysis shares BJTprepare, since it needs the
// same nodes and matrix elements. The truncation error is taken from the charges Qbe, Qbc and Qcs;
// it relies on the slot order in bjt.h, where each charge is followed by its current.
constinit const DeviceType bjtType{
    .name = "BJT",
    .description = "Bipolar Junction Transistor",
    .terminalNames = terminalNames,
    .instanceParams = instanceParams,
    .modelParams = modelParams,
    .listedByDefault = true,
    .records = recordsOf<BJTInstance>,
    .prepare = BJTprepare,
    .preparePz = BJTprepare,
    .updateTemp = BJTupdateTemp,
    .takeIc = takeTransistorIc,
    .loadMatrix = BJTloadMatrix,
    .convCheck = BJTconvCheck,
    .truncError = truncErrorOfCharges<Qbe, Qbc, Qcs>,
    .loadAc = BJTloadAc,
    .loadPz = BJTloadPz,
    .loadDisto = BJTloadDisto,
    .evalNoise = BJTevalNoise,
};

}  // namespace zarel
