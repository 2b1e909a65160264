#include "engine/source.h"

#include "engine/database.h"

namespace zarel {

SourceInstance* findSource(const SimCircuit& ckt, Uid name) {
    for (const std::string_view typeName : {"Vsource", "Isource"}) {
        const int type = CKTtypeByName(typeName);
        if (type == anyType) continue;
        if (DeviceInstance* found = CKTlookupInstance(ckt, type, name)) return static_cast<SourceInstance*>(found);
    }
    return nullptr;
}

}  // namespace zarel
