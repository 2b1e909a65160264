// The models and instances of the circuit database. Its nodes are in nodes.cpp.
#include "engine/database.h"

#include "engine/front_end.h"
#include "engine/task.h"

namespace zarel {
namespace {

// Passes go through the types in table order, and through the models of a type from the newest on.
bool comesBefore(const SimCircuit& ckt, const DeviceModel& a, const DeviceModel& b) {
    // A lower table index wins before the age of a model counts.
    if (a.type != b.type) return a.type < b.type;
    const ModelList& models = ckt.models[a.type];
    const auto isEither = [&](const auto& model) { return model.get() == &a || model.get() == &b; };
    // Scanning from the newest end, whichever model turns up first wins: with models A, B, C,
    // oldest first, C comes before A. One of the two must be in this circuit's list, because the
    // result is dereferenced without a check against the end.
    return std::find_if(models.rbegin(), models.rend(), isEither)->get() == &a;
}

bool comesBefore(const SimCircuit& ckt, const DeviceInstance& a, const DeviceInstance& b) {
    // Two instances of one model would each come before the other, but CKTaddInstance allows a
    // name once per model, so findFirst meets no such pair.
    return comesBefore(ckt, *a.model, *b.model);
}

// Of the records with this name that are wanted, the one that a pass meets first.
template <class Record, class Wanted>
Record* findFirst(const SimCircuit& ckt, const UidIndex<Record>& index, Uid name, Wanted wanted) {
    Record* first = nullptr;
    index.forEachNamed(name, [&](Record& record) {
        // The order in which the index yields its records does not matter, since each wanted one
        // is compared with the best so far.
        if (wanted(record) && (!first || comesBefore(ckt, record, *first))) first = &record;
    });
    return first;
}

// Takes a record out of its index, and gives its name back to the front end unless another record still bears it.
template <class Record>
void dropName(SimCircuit& ckt, UidIndex<Record>& index, const Record& record, UidKind kind) {
    // The record must leave the index first, or the test below would find the record itself and
    // never release the name.
    index.erase(record.name, &record);
    if (ckt.byName.models.contains(record.name) || ckt.byName.instances.contains(record.name)) return;
    frontEnd().dropUid(ckt, record.name, kind);
}

bool isOfType(const DeviceModel& model, int type) {
    return type == anyType || model.type == type;
}

ErrorCode setByKeyword(ParamTable table, ParamOwner& record, std::string_view keyword, const ParamValue& value) {
    const ParamInfo* row = findParam(table, keyword);
    return row ? setParam(table, record, row->id, value) : BadParam;
}

bool hasTerminal(const DeviceInstance& instance, int terminal) {
    // With two terminal names, 1 and 2 pass while 0 and 3 fail.
    return terminal >= 1 && terminal <= std::ssize(typeOf(*instance.model).terminalNames);
}

}  // namespace

int CKTtypeByName(std::string_view name) {
    const DeviceTable types = deviceTypes();
    const auto found = std::find_if(types.begin(), types.end(), [&](const auto* type) { return type->name == name; });
    // The position in the table is the type number, which also indexes the circuit's model lists.
    return found == types.end() ? anyType : static_cast<int>(found - types.begin());
}

const DeviceType& typeOf(const DeviceModel& model) {
    return *deviceTypes()[model.type];
}

bool hasModelsOf(const SimCircuit& ckt, std::string_view typeName) {
    const int type = CKTtypeByName(typeName);
    // The test for anyType must come first, as -1 would index outside the lists.
    return type != anyType && !ckt.models[type].empty();
}

Made<DeviceModel> CKTaddModel(SimCircuit& ckt, int type, Uid name) {
    // This also refuses anyType, so an unknown name from CKTtypeByName ends here as BadParam.
    if (type < 0 || type >= std::ssize(ckt.models)) return {nullptr, BadParam};
    // Names clash only within a type; a model of another type may bear the same one.
    if (DeviceModel* existing = CKTlookupModel(ckt, type, name)) return {existing, Exists};
    // The reference is to the record and not to its slot in the list, so it stays valid when the
    // list grows.
    DeviceModel& model = *ckt.models[type].emplace_back(deviceTypes()[type]->records.newModel());
    model.type = type;
    model.name = name;
    ckt.byName.models.add(name, &model);
    return {&model, Ok};
}

void CKTreserveModels(SimCircuit& ckt, int type, std::size_t count) {
    if (type < 0 || type >= std::ssize(ckt.models)) return;
    ModelList& models = ckt.models[type];
    // A reservation is a total, not an increment: 10 models and a count of 500 ask for 510.
    models.reserve(models.size() + count);
    ckt.byName.models.reserve(ckt.byName.models.size() + count);
}

DeviceModel* CKTlookupModel(const SimCircuit& ckt, int type, Uid name) {
    return findFirst(ckt, ckt.byName.models, name, [&](const DeviceModel& model) { return isOfType(model, type); });
}

ErrorCode CKTsetModelParam(DeviceModel& model, int id, const ParamValue& value) {
    return setParam(typeOf(model).modelParams, model, id, value);
}

ErrorCode CKTsetModelParamNamed(DeviceModel& model, std::string_view keyword, const ParamValue& value) {
    return setByKeyword(typeOf(model).modelParams, model, keyword, value);
}

std::optional<ParamValue> CKTgetModelParam(const SimCircuit& ckt, const DeviceModel& model, int id) {
    return askParam(typeOf(model).modelParams, model, id, ckt);
}

void CKTremoveModel(SimCircuit& ckt, DeviceModel& model) {
    ModelList& models = ckt.models[model.type];
    const auto place = std::find_if(models.begin(), models.end(), [&](const auto& m) { return m.get() == &model; });
    // A model that is not in this circuit leaves everything as it was, including a paused job.
    if (place == models.end()) return;

    abandonPausedJob(ckt);
    // The failed instance may belong to this model and would then dangle.
    ckt.failedInstance = nullptr;
    // Instances go before their model. If both are named d1, the model's entry keeps the name
    // alive here, and dropping the model then gives it back once.
    for (const DeviceInstance* instance : model.instances) {
        dropName(ckt, ckt.byName.instances, *instance, UidKind::Instance);
    }
    dropName(ckt, ckt.byName.models, model, UidKind::Model);
    // This comes last because it may destroy the model and its instances, whose names are read
    // above.
    models.erase(place);
}

Made<DeviceInstance> CKTaddInstance(SimCircuit& ckt, DeviceModel& model, Uid name) {
    const auto isOfModel = [&](const DeviceInstance& instance) { return instance.model == &model; };
    if (DeviceInstance* existing = findFirst(ckt, ckt.byName.instances, name, isOfModel)) return {existing, Exists};
    // The maker sizes a new block by the length of the model's instance list, which this instance
    // joins only afterwards.
    DeviceInstance& instance = typeOf(model).records.newInstance(model);
    instance.model = &model;
    instance.name = name;
    model.instances.push_back(&instance);
    ckt.byName.instances.add(name, &instance);
    return {&instance, Ok};
}

DeviceInstance* CKTlookupInstance(const SimCircuit& ckt, int type, Uid name) {
    return findFirst(ckt, ckt.byName.instances, name,
                     [&](const DeviceInstance& instance) { return isOfType(*instance.model, type); });
}

int CKTbranchOf(SimCircuit& ckt, Uid name) {
    DeviceInstance* owner = findFirst(ckt, ckt.byName.instances, name, [](const DeviceInstance& instance) {
        // Instances of types without a branch operation are passed over, so they cannot hide a
        // namesake that has one.
        return typeOf(*instance.model).branchOf != nullptr;
    });
    // The operation may create the equation, which is why this look-up needs a circuit it can
    // change.
    return owner ? typeOf(*owner->model).branchOf(*owner, ckt) : 0;
}

ErrorCode CKTattach(DeviceInstance& instance, int terminal, const CircuitNode& node) {
    if (!hasTerminal(instance, terminal)) return NoTerminal;
    // Terminal 1 is stored in slot 0, and what is kept is the node's equation number, not a
    // pointer to the node.
    instance.terminals[terminal - 1] = node.number;
    return Ok;
}

CircuitNode* CKTterminalNode(const SimCircuit& ckt, const DeviceInstance& instance, int terminal) {
    return hasTerminal(instance, terminal) ? CKTnodeOfNumber(ckt, instance.terminals[terminal - 1]) : nullptr;
}

ErrorCode CKTsetInstParam(DeviceInstance& instance, int id, const ParamValue& value) {
    return setParam(typeOf(*instance.model).instanceParams, instance, id, value);
}

ErrorCode CKTsetInstParamNamed(DeviceInstance& instance, std::string_view keyword, const ParamValue& value) {
    return setByKeyword(typeOf(*instance.model).instanceParams, instance, keyword, value);
}

std::optional<ParamValue> CKTgetInstParam(const SimCircuit& ckt, const DeviceInstance& instance, int id) {
    return askParam(typeOf(*instance.model).instanceParams, instance, id, ckt);
}

ErrorCode CKTremoveInstance(SimCircuit&, DeviceInstance&) {
    return Unsupported;
}

}  // namespace zarel
