/*
 * Turns a resistor's given or drawn value into a conductance at its temperature, and describes the
 * device to the simulator. RESprepare reserves the matrix elements and RESupdateTemp computes the
 * conductance; the shared conductor functions then do the loading and the noise. Both steps must
 * therefore come before a load, and a changed parameter takes effect only through another
 * RESupdateTemp.
 */
#include "devices/resistor/resistor.h"

#include "devices/common/device_rows.h"

namespace zarel {
namespace {

using enum ParamFlags;

// The value of a resistor that was given none.
double drawnResistance(const ResistorModel& model, const ResistorInstance& resistor) {
    // Without a sheet resistance or a length there is nothing to compute from, and the fallback
    // applies. With rsh = 50, length 21 um, width 3 um and narrow 1 um, the result is 50 * 20 / 2
    // = 500 ohm.
    if (model.rsh != 0 && resistor.length != 0) {
        return model.rsh * (resistor.length - model.narrow) / (resistor.width - model.narrow);
    }
    constexpr double fallback = 1000;
    report(Severity::Warning, "%s: resistance=0, set to %g", resistor.name, fallback);
    return fallback;
}

constexpr std::array<std::string_view, 2> terminalNames{"R+", "R-"};

constexpr std::array ownRows{
    field<&ResistorInstance::resistance>("resistance", 1, SetAsk | Principal),
    celsius<&ResistorInstance::temp>("temp", 8, SetAsk | Unlisted),
    field<&ResistorInstance::length>("l", 3, SetAsk | Unlisted),
    field<&ResistorInstance::width>("w", 2, SetAsk | Unlisted),
    inert<bool>("sens_resist", 5, Set),
    computed<conductorCurrent>("i", 6, Ask),
    computed<conductorPower>("p", 7, Ask),
};
constexpr auto instanceParams = joinRows(ownRows, sensitivityOutputs(201));

constexpr std::array modelParams{
    field<&ResistorModel::rsh>("rsh", 103, SetAsk),
    field<&ResistorModel::narrow>("narrow", 105, SetAsk),
    field<&ResistorModel::tc1>("tc1", 101, SetAsk),
    field<&ResistorModel::tc2>("tc2", 102, SetAsk),
    field<&ResistorModel::defw>("defw", 104, SetAsk),
    celsius<&ResistorModel::tnom>("tnom", 107, SetAsk | Unlisted),
    inert<bool>("r", 106, Set),
};

}  // namespace

ErrorCode RESprepare(SparseMatrix& matrix, ModelList& models, SimCircuit&) {
    for (auto [model, resistor] : instancesOf<ResistorInstance>(models)) {
        resistor.elements = conductanceElements(matrix, portOf(resistor));
    }
    return Ok;
}

ErrorCode RESupdateTemp(ModelList& models, SimCircuit& ckt) {
    // The models come first, because the temperature rise below is measured from tnom.
    for (ResistorModel& model : modelsOf<ResistorModel>(models)) model.tnom.defaultTo(ckt.tnom);

    for (auto [model, resistor] : instancesOf<ResistorInstance>(models)) {
        resistor.temp.defaultTo(ckt.temp);
        resistor.width.defaultTo(model.defw);
        // The width must have its default by now, since drawnResistance divides by it. Only the
        // value is written and given stays false, so a later call works the resistance out again
        // from the geometry of that time.
        if (!resistor.resistance.given) resistor.resistance.value = drawnResistance(model, resistor);

        const double rise = resistor.temp - model.tnom;
        // For 1000 ohm, tc1 = 0.001, tc2 = 0 and a rise of 50 K this is 1 / 1050 S.
        const double conductance = 1 / (resistor.resistance * (1 + model.tc1 * rise + model.tc2 * rise * rise));
        // Testing the quotient catches a resistance of 0 as well as a temperature factor that
        // comes out as 0.
        if (!std::isfinite(conductance)) return refuseZeroResistance(resistor.name);
        resistor.conductance = conductance;
    }
    return Ok;
}

constinit const DeviceType resistorType{
    .name = "Resistor",
    .description = "Simple linear resistor",
    .terminalNames = terminalNames,
    .instanceParams = instanceParams,
    .modelParams = modelParams,
    .records = recordsOf<ResistorInstance>,
    .prepare = RESprepare,
    .preparePz = RESprepare,
    .updateTemp = RESupdateTemp,
    .loadMatrix = loadConductors,
    .loadAc = loadConductors,
    .loadPz = loadPzFromAc<loadConductors>,
    .evalNoise = evalConductorNoise,
};

}  // namespace zarel
