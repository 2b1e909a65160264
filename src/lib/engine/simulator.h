// The simulator record, through which the front end reaches the engine, and the start-up that joins the two.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "engine/database.h"
#include "engine/error_text.h"
#include "engine/front_end.h"
#include "engine/task.h"

namespace zarel {

// Abandons a paused job and frees the circuit with its tasks. The names stay with the front end.
void CKTfree(SimCircuit* ckt);

struct CircuitDeleter {
    void operator()(SimCircuit* ckt) const { CKTfree(ckt); }
};
using CircuitHandle = std::unique_ptr<SimCircuit, CircuitDeleter>;

// A circuit with nothing but its unnamed ground, and room to find by name what a deck of that many lines makes.
CircuitHandle CKTinit(std::size_t lineCount);

// Each slot holds the operation of its name; see database.h and task.h.
struct SimulatorInfo {
    std::string_view name = "Zarel+";
    std::string_view description = "Zarel3 circuit level simulation program";
    std::string_view version = "0.4";

    decltype(&zarel::CKTinit) CKTinit = zarel::CKTinit;
    decltype(&zarel::CKTfree) CKTfree = zarel::CKTfree;

    decltype(&zarel::CKTaddNode) CKTaddNode = zarel::CKTaddNode;
    decltype(&zarel::CKTgetGround) CKTgetGround = zarel::CKTgetGround;
    decltype(&zarel::CKTattach) CKTattach = zarel::CKTattach;
    decltype(&zarel::CKTlookupNode) CKTlookupNode = zarel::CKTlookupNode;
    decltype(&zarel::CKTterminalNode) CKTterminalNode = zarel::CKTterminalNode;
    decltype(&zarel::CKTsetNodeParam) CKTsetNodeParam = zarel::CKTsetNodeParam;
    decltype(&zarel::CKTgetNodeParam) CKTgetNodeParam = zarel::CKTgetNodeParam;
    decltype(&zarel::CKTremoveNode) CKTremoveNode = zarel::CKTremoveNode;

    decltype(&zarel::CKTaddInstance) CKTaddInstance = zarel::CKTaddInstance;
    decltype(&zarel::CKTsetInstParam) CKTsetInstParam = zarel::CKTsetInstParam;
    decltype(&zarel::CKTgetInstParam) CKTgetInstParam = zarel::CKTgetInstParam;
    decltype(&zarel::CKTlookupInstance) CKTlookupInstance = zarel::CKTlookupInstance;
    decltype(&zarel::CKTremoveInstance) CKTremoveInstance = zarel::CKTremoveInstance;

    decltype(&zarel::CKTaddModel) CKTaddModel = zarel::CKTaddModel;
    decltype(&zarel::CKTreserveModels) CKTreserveModels = zarel::CKTreserveModels;
    decltype(&zarel::CKTsetModelParam) CKTsetModelParam = zarel::CKTsetModelParam;
    decltype(&zarel::CKTgetModelParam) CKTgetModelParam = zarel::CKTgetModelParam;
    decltype(&zarel::CKTlookupModel) CKTlookupModel = zarel::CKTlookupModel;
    decltype(&zarel::CKTremoveModel) CKTremoveModel = zarel::CKTremoveModel;

    decltype(&zarel::newTask) newTask = zarel::newTask;
    decltype(&zarel::CKTaddJob) CKTaddJob = zarel::CKTaddJob;
    decltype(&zarel::setAnalysisParm) setAnalysisParm = zarel::setAnalysisParm;
    decltype(&zarel::CKTgetJobParam) CKTgetJobParam = zarel::CKTgetJobParam;
    decltype(&zarel::CKTlookupJob) CKTlookupJob = zarel::CKTlookupJob;
    decltype(&zarel::CKTlookupTask) CKTlookupTask = zarel::CKTlookupTask;
    decltype(&zarel::deleteTask) deleteTask = zarel::deleteTask;
    decltype(&zarel::doAnalyses) doAnalyses = zarel::doAnalyses;
    decltype(&zarel::CKTfailureText) CKTfailureText = zarel::CKTfailureText;

    DeviceTable devices;
    AnalysisTable analyses;
    ParamTable nodeParams;
    std::span<const std::string_view> specialSignals;
};

// Comes before any other operation of the engine. The callbacks are copied; the table must outlive every circuit.
const SimulatorInfo& SIMinit(const FrontEndCallbacks& callbacks, DeviceTable devices);

// The record that SIMinit answered.
const SimulatorInfo& simulator();

}  // namespace zarel
