// The circuit database: making, finding and removing nodes, models and instances, and reaching their parameters.
// Every look-up by name takes constant time; among equal names it answers the one that a pass would meet first.
#pragma once

#include <optional>
#include <string_view>

#include "engine/circuit.h"

namespace zarel {

// A record with the code of the operation that made it. With Exists it is the one that had the name already; with
// any other error it is null.
template <class Record>
struct Made {
    Record* record;
    ErrorCode error;
};

// Stands for a device type in a look-up that searches them all, and for a type that does not exist.
inline constexpr int anyType = -1;

// Device types.
DeviceTable deviceTypes();  // the table that SIMinit was given
int CKTtypeByName(std::string_view name);
const DeviceType& typeOf(const DeviceModel& model);
bool hasModelsOf(const SimCircuit& ckt, std::string_view typeName);

// Nodes.
CircuitNode& CKTaddNode(SimCircuit& ckt, Uid name);
Made<CircuitNode> CKTgetGround(SimCircuit& ckt, Uid name);
CircuitNode* CKTlookupNode(const SimCircuit& ckt, Uid name);
CircuitNode* CKTnodeOfNumber(const SimCircuit& ckt, int number);
std::string_view CKTequationName(const SimCircuit& ckt, int number);
ParamTable nodeParamTable();
ErrorCode CKTsetNodeParam(CircuitNode& node, int id, const ParamValue& value);
std::optional<ParamValue> CKTgetNodeParam(const SimCircuit& ckt, const CircuitNode& node, int id);

// Only the newest node can go, since the others keep their numbers; any other answers Unsupported.
ErrorCode CKTremoveNode(SimCircuit& ckt, const CircuitNode& node);

// A device's own unknowns, named "instance#suffix". Each stores the new number in `equation`, and does nothing when
// that holds one already, so that a prepare operation can be repeated. Exists when another node has the name.
ErrorCode CKTaddInternalNode(SimCircuit& ckt, int& equation, Uid instance, std::string_view suffix);
ErrorCode CKTaddBranchEqn(SimCircuit& ckt, int& equation, Uid instance, std::string_view suffix);

// The equation of the named instance's branch current; 0 when there is no such instance or it can have none.
int CKTbranchOf(SimCircuit& ckt, Uid name);

// Models.
Made<DeviceModel> CKTaddModel(SimCircuit& ckt, int type, Uid name);
// Makes room for that many more models of a type, so that the cards of a large deck go in without the tables growing.
void CKTreserveModels(SimCircuit& ckt, int type, std::size_t count);
DeviceModel* CKTlookupModel(const SimCircuit& ckt, int type, Uid name);
ErrorCode CKTsetModelParam(DeviceModel& model, int id, const ParamValue& value);
ErrorCode CKTsetModelParamNamed(DeviceModel& model, std::string_view keyword, const ParamValue& value);
std::optional<ParamValue> CKTgetModelParam(const SimCircuit& ckt, const DeviceModel& model, int id);
void CKTremoveModel(SimCircuit& ckt, DeviceModel& model);

// Instances. Terminals count from 1.
Made<DeviceInstance> CKTaddInstance(SimCircuit& ckt, DeviceModel& model, Uid name);
DeviceInstance* CKTlookupInstance(const SimCircuit& ckt, int type, Uid name);
ErrorCode CKTattach(DeviceInstance& instance, int terminal, const CircuitNode& node);
CircuitNode* CKTterminalNode(const SimCircuit& ckt, const DeviceInstance& instance, int terminal);
ErrorCode CKTsetInstParam(DeviceInstance& instance, int id, const ParamValue& value);
ErrorCode CKTsetInstParamNamed(DeviceInstance& instance, std::string_view keyword, const ParamValue& value);
std::optional<ParamValue> CKTgetInstParam(const SimCircuit& ckt, const DeviceInstance& instance, int id);
ErrorCode CKTremoveInstance(SimCircuit& ckt, DeviceInstance& instance);  // always Unsupported

}  // namespace zarel
