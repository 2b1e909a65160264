/*
 * Holds the table of graphs by id. The table shares ownership with its callers, so erasing an
 * entry frees the graph only when the last GraphRef is gone.
 */
#include "graphics/graph.h"

#include <unordered_map>

#include "data/debug_record.h"
#include "shell/errors.h"

namespace zarel {

namespace {

struct GraphTable {
    std::unordered_map<int, GraphRef> byId;
    int nextId = 1;
};

GraphTable graphs;

}  // namespace

GraphRef gr_allocgraph(Graph graph) {
    graph.id = graphs.nextId++;
    auto entry = std::make_shared<Graph>(std::move(graph));
    // The id is read from the entry, since the argument has been moved from.
    graphs.byId.emplace(entry->id, entry);
    return entry;
}

GraphRef gr_graphbyid(int id) {
    const auto found = graphs.byId.find(id);
    return found == graphs.byId.end() ? nullptr : found->second;
}

bool gr_dropgraph(int id) {
    const auto found = graphs.byId.find(id);
    if (found == graphs.byId.end()) {
        ft_internalerr("tried to destroy non-existent graph");
        return false;
    }
    for (DebugRecord& record : debugRecords) {
        if (record.graph != id || record.kind != DebugKind::Iplot) continue;
        // Once marked as ended, the record no longer matches, so it will not hold back a later
        // call.
        record.kind = DebugKind::EndedIplot;
        return false;
    }
    graphs.byId.erase(found);
    return true;
}

void disp_keepText(Graph& graph, std::string_view text, Pixel place, int colour) {
    graph.texts.push_back({std::string(text), place, colour});
}

}  // namespace zarel
