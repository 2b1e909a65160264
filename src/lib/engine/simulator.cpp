/*
 * Keeps the records that join front end and engine, and makes and frees circuits. SIMinit fills
 * both records, and CKTinit sizes the model lists by the device table, so SIMinit has to come
 * first.
 */
#include "engine/simulator.h"

#include <array>

namespace zarel {
namespace {

constexpr std::array<std::string_view, 1> specialSignals{"time"};

SimulatorInfo simulatorRecord;
FrontEndCallbacks frontEndRecord;

}  // namespace

const SimulatorInfo& SIMinit(const FrontEndCallbacks& callbacks, DeviceTable devices) {
    frontEndRecord = callbacks;
    simulatorRecord = {.devices = devices,
                       .analyses = analysisTable(),
                       .nodeParams = nodeParamTable(),
                       .specialSignals = specialSignals};
    return simulatorRecord;
}

const SimulatorInfo& simulator() {
    return simulatorRecord;
}

const FrontEndCallbacks& frontEnd() {
    return frontEndRecord;
}

DeviceTable deviceTypes() {
    return simulatorRecord.devices;
}

CircuitHandle CKTinit(std::size_t lineCount) {
    CircuitHandle ckt(new SimCircuit);
    ckt->models.resize(deviceTypes().size());
    // Index 0 is the ground, so the other equations start at 1.
    ckt->nodes.emplace_back();
    ckt->byName.instances.reserve(lineCount);  // a line seldom brings more than one
    return ckt;
}

void CKTfree(SimCircuit* ckt) {
    // Owning the circuit from here frees it on return, after the paused job is abandoned; null
    // does nothing.
    const std::unique_ptr<SimCircuit> owner(ckt);
    if (ckt) abandonPausedJob(*ckt);
}

}  // namespace zarel
