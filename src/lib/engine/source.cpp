/*
 * Finds independent sources by going through the voltage and current source types in that order,
 * one lookup for a name and one sweep over the models for the full list.
 */
#include "engine/source.h"

#include "engine/database.h"

namespace zarel {
namespace {

constexpr std::string_view sourceTypeNames[]{"Vsource", "Isource"};

}  // namespace

SourceInstance* findSource(const SimCircuit& ckt, Uid name) {
    for (const std::string_view typeName : sourceTypeNames) {
        const int type = CKTtypeByName(typeName);
        // The type indexes ckt.models in allSources, so anyType has to be skipped before it gets
        // that far.
        if (type == anyType) continue;
        // When both types have an instance of this name, the voltage source wins.
        if (DeviceInstance* found = CKTlookupInstance(ckt, type, name)) return static_cast<SourceInstance*>(found);
    }
    return nullptr;
}

std::vector<const SourceInstance*> allSources(const SimCircuit& ckt) {
    std::vector<const SourceInstance*> sources;
    for (const std::string_view typeName : sourceTypeNames) {
        const int type = CKTtypeByName(typeName);
        if (type == anyType) continue;
        for (const auto& model : ckt.models[type]) {
            for (const DeviceInstance* each : model->instances)
                sources.push_back(static_cast<const SourceInstance*>(each));
        }
    }
    return sources;
}

}  // namespace zarel
