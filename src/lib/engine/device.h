// The device interface: all that the engine knows of a kind of device.
//
// A kind is one static DeviceType. Its model and instance records extend DeviceModel and DeviceInstance, and its
// operations get at them through modelsOf and instancesOf. Every pass meets the newest model and instance first; that
// order numbers the matrix and so decides its pivots.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/params.h"

namespace zarel {

struct DeviceModel;
struct DistoTerms;
struct NoiseData;
struct SparseMatrix;

inline constexpr std::size_t maxTerminals = 4;

struct DeviceInstance : ParamOwner {
    DeviceModel* model = nullptr;
    Uid name;
    std::array<int, maxTerminals> terminals{};  // equation numbers, in the order of the type's terminal names
    int stateBase = 0;                          // its first slot in each state vector
};

struct DeviceModel : ParamOwner {
    int type = 0;  // index into the device-type table
    Uid name;
    std::vector<DeviceInstance*> instances;  // oldest first
};

// The models of one type, oldest first. A model owns its instances.
using ModelList = std::vector<std::shared_ptr<DeviceModel>>;

// How the records of a type are made; see recordsOf.
struct RecordMakers {
    std::shared_ptr<DeviceModel> (*newModel)();
    DeviceInstance& (*newInstance)(DeviceModel& model);  // not yet in the model's list
};

// A pass calls an operation only when its slot is filled and the type has models, and stops at the first error.
struct DeviceType {
    std::string_view name;
    std::string_view description;
    std::span<const std::string_view> terminalNames;
    ParamTable instanceParams;
    ParamTable modelParams;
    bool listedByDefault = false;  // whether `show` lists the type when no devices are named
    RecordMakers records;

    // Before every run: makes internal nodes and branch equations that do not exist yet, then takes state slots and
    // matrix elements anew.
    ErrorCode (*prepare)(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt);

    // Takes the elements of the pole-zero matrix. It leaves the operating point alone, so `prepare` serves when that
    // resets nothing.
    ErrorCode (*preparePz)(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt);

    // Follows every prepare: derives what depends on the temperature and on the parameters.
    ErrorCode (*updateTemp)(ModelList& models, SimCircuit& ckt);

    // Instances without an initial condition take theirs from the node values in `rhs`.
    void (*takeIc)(ModelList& models, SimCircuit& ckt);

    // One Newton iteration: adds the devices, linearised about `rhsPrev`, into the matrix and `rhs`.
    ErrorCode (*loadMatrix)(ModelList& models, SimCircuit& ckt);

    // Holds the new solution in `rhs` against the last load, and calls markUnconverged for an instance that is off.
    ErrorCode (*convCheck)(ModelList& models, SimCircuit& ckt);

    // Lowers the time step to what the truncation error of the charges allows.
    void (*truncError)(ModelList& models, SimCircuit& ckt, double& step);

    // After an accepted time point: posts breakpoints and keeps histories.
    ErrorCode (*acceptPoint)(ModelList& models, SimCircuit& ckt);

    // The equation of the instance's branch current, made when it does not exist yet; 0 when it can have none.
    int (*branchOf)(DeviceInstance& instance, SimCircuit& ckt);

    // The small-signal stamps at the circuit's `omega`, and at the complex frequency s.
    ErrorCode (*loadAc)(ModelList& models, SimCircuit& ckt);
    ErrorCode (*loadPz)(ModelList& models, SimCircuit& ckt, Complex s);

    // Lists the nonlinear currents and charges, expanded about the operating point in `rhsPrev`.
    void (*loadDisto)(ModelList& models, SimCircuit& ckt, DistoTerms& terms);

    // Hands the noise sources of every instance to NOISEcollect.
    void (*evalNoise)(ModelList& models, SimCircuit& ckt, NoiseData& noise);
};

using DeviceTable = std::span<const DeviceType* const>;

}  // namespace zarel
