/*
 * Searches a parameter table from the top; setting and asking stop at the first row with both the
 * id and the needed function.
 */
#include "engine/params.h"

namespace zarel {

const ParamInfo* findParam(ParamTable table, std::string_view keyword, ParamFlags wanted) {
    for (const ParamInfo& row : table) {
        if (row.keyword == keyword && hasAll(row.flags, wanted)) return &row;
    }
    return nullptr;
}

ErrorCode setParam(ParamTable table, ParamOwner& record, int id, const ParamValue& value) {
    for (const ParamInfo& row : table) {
        // A row without a setter is passed over, so a later one with the same id can still serve.
        if (row.id == id && row.set) return row.set(record, value);
    }
    return BadParam;
}

std::optional<ParamValue> askParam(ParamTable table, const ParamOwner& record, int id, const SimCircuit& ckt) {
    for (const ParamInfo& row : table) {
        if (row.id == id && row.ask) return row.ask(record, ckt);
    }
    return std::nullopt;
}

}  // namespace zarel
