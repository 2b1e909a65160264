/*
 * Finds the devices of one type that fit at least one of the given patterns. Each pattern text is
 * taken apart once by parsePattern, and matches then tests the parts against the names of instance
 * and model. The walk follows the circuit's models in stored order, and the result is reversed at
 * the end.
 */
#include "control/selection.h"

#include <algorithm>

namespace zarel {
namespace {

// The views point into the pattern text, which must outlive them. An empty part sets no condition,
// so a default Pattern fits everything.
struct Pattern {
    std::string_view letter;
    std::string_view path;  // with which an instance's name begins after its letter
    bool topLevelOnly = false;
    std::string_view instanceName;  // after the letter and the path
    std::string_view modelName;
};

Pattern parsePattern(std::string_view text) {
    constexpr std::string_view separators = ":#";
    Pattern pattern;
    if (text.find_first_of(separators) != 0) pattern.letter = text.substr(0, 1);
    text.remove_prefix(pattern.letter.size());

    const std::size_t last = text.find_last_of(separators);
    if (last == text.npos) {
        pattern.instanceName = text;
        return pattern;
    }
    const bool namesModel = text[last] == '#';
    (namesModel ? pattern.modelName : pattern.instanceName) = text.substr(last + 1);
    pattern.topLevelOnly = last == 0;
    // "r:amp:1" leaves ":amp:1" after the letter: `last` is 4, the path is ":amp:" and the name
    // "1". In "r:amp#fast" the path is ":amp", without the "#", which only introduces the model.
    // "r::" sets neither a path nor topLevelOnly.
    if (last > 0 && text.substr(0, last + 1) != "::") pattern.path = text.substr(0, namesModel ? last : last + 1);
    return pattern;
}

// A model without instances is tried with the empty name.
bool matches(const Pattern& pattern, std::string_view instance, std::string_view model) {
    if (!instance.starts_with(pattern.letter)) return false;
    if (!instance.empty()) instance.remove_prefix(1);
    if (pattern.topLevelOnly && instance.starts_with(':')) return false;
    if (!txt_ciprefix(pattern.path, instance)) return false;
    instance.remove_prefix(pattern.path.size());
    return (pattern.instanceName.empty() || pattern.instanceName == instance) &&
           (pattern.modelName.empty() || pattern.modelName == model);
}

}  // namespace

std::vector<DeviceRef> selectDevices(const SimCircuit& ckt, std::size_t type, const Selection& selection,
                                     ShowKind kind) {
    std::vector<Pattern> patterns;
    for (const std::string& text : selection.patterns) patterns.push_back(parsePattern(text));
    // One empty pattern selects everything; with no pattern at all, any_of is false and the result
    // is empty.
    if (patterns.empty() && (selection.everyType || simulator().devices[type]->listedByDefault))
        patterns.emplace_back();

    std::vector<DeviceRef> selected;
    for (const auto& model : ckt.models[type]) {
        const auto isSelected = [&](const DeviceInstance* instance) {
            const Uid name = instance ? instance->name : Uid();
            return std::ranges::any_of(patterns, [&](const Pattern& each) { return matches(each, name, model->name); });
        };
        if (kind == ShowKind::Instances) {
            for (DeviceInstance* instance : model->instances) {
                if (isSelected(instance)) selected.push_back({model.get(), instance});
            }
        } else if (model->instances.empty() ? isSelected(nullptr) : std::ranges::any_of(model->instances, isSelected)) {
            // Without an instance the entry stands for the model itself. A model that has no
            // instances is out of reach of a pattern with a letter, because the empty name does
            // not start with one.
            selected.push_back({model.get()});
        }
    }
    std::ranges::reverse(selected);
    return selected;
}

}  // namespace zarel
