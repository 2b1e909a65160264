/*
 * Turns save requests into the ordered list of items that one analysis records. selectOutputs
 * drops the requests meant for other analyses, puts the reference first, and then adds plain
 * outputs, either wholesale or one by one as OutputIndex matches them. Requests that match nothing
 * wait until that pass is over and are then parsed as device parameters. A Selection gathers the
 * items and remembers which engine outputs already have one. The index and the parsed requests
 * hold views of the caller's text, so they must not outlive it.
 */
#include "data/output_items.h"

#include <algorithm>
#include <unordered_map>

#include "data/lookup.h"
#include "util/streams.h"

namespace zarel {
namespace {

// The text in the first pair of parentheses, or the whole of a name without any; none when the ")" is missing.
std::optional<std::string_view> innerName(std::string_view name) {
    // For "v(1)" the "(" is at 1 and the ")" at 3, which leaves the one character "1".
    const std::size_t open = name.find('(');
    if (open == name.npos) return name;
    const std::size_t close = name.find(')', open);
    if (close == name.npos) return std::nullopt;
    return name.substr(open + 1, close - open - 1);
}

// The engine indices of the offered outputs, by the names that a request may give them.
class OutputIndex {
public:
    explicit OutputIndex(const OfferedOutputs& offered) {
        // emplace keeps the first entry for a name, so the reference, added first, wins over an
        // output of the same name. Of two outputs with equal names the one with the lower index is
        // found.
        if (offered.reference) add(*offered.reference, referenceIndex);
        int index = 0;
        for (const std::string_view name : offered.names) add(name, index++);
    }

    // An equal name comes first. Failing that i(n) means n#branch, and v(n) or any other x(n) means n: so zero(1)
    // never stands for pole(1), nor i(v1) for the node v1.
    std::optional<int> OUTnameMatch(std::string_view request) const {
        if (const std::optional<int> index = find(request)) return index;
        if (const std::optional<std::string> branch = branchNameOf(request)) return find(*branch);
        const std::optional<std::string_view> inner = innerName(request);
        // Without parentheses the inner name is the request itself, which has already been looked
        // up in vain.
        return inner && *inner != request ? find(*inner) : std::nullopt;
    }

private:
    void add(std::string_view name, int index) { byName_.emplace(name, index); }

    std::optional<int> find(std::string_view name) const {
        const auto entry = byName_.find(name);
        return entry == byName_.end() ? std::nullopt : std::optional(entry->second);
    }

    std::unordered_map<std::string_view, int> byName_;
};

struct Selection {
    const OfferedOutputs& offered;
    std::vector<OutputItem> items;
    // Its size comes from `offered`, so it must stay declared after it. The reference has no place
    // here, its index being -1.
    std::vector<bool> recorded = std::vector<bool>(offered.names.size());  // by engine index

    void addPlain(int index) {
        items.push_back({.name = std::string(offered.names[index]), .engineIndex = index});
        recorded[index] = true;
    }

    // An output that bears the reference's name would hide the reference, and is left out.
    void addAllPlain() {
        const std::optional<std::string_view> taken = offered.reference ? innerName(*offered.reference) : std::nullopt;
        for (std::size_t i = 0; i < offered.names.size(); ++i) {
            // With the reference "time", both "time" and "v(time)" are left out. A reference with
            // an unclosed parenthesis has no inner name, and then every output is added.
            if (!taken || innerName(offered.names[i]) != taken) addPlain(static_cast<int>(i));
        }
    }
};

struct ParameterRequest {
    std::string_view device;
    std::string_view parameter;
    std::string_view output;
};

std::optional<ParameterRequest> OUTscanDevParam(std::string_view text) {
    if (!text.starts_with('@')) return std::nullopt;
    const std::size_t open = text.find('[');
    if (open == text.npos) return ParameterRequest{.device = text.substr(1)};
    // The first "]" after the "[" must end the text, so "@r1[a" and "@r1[a]b" are both refused.
    if (text.find(']', open) != text.size() - 1) return std::nullopt;

    // In "@q1[ic,2]" the "[" is at 3 and the length is 9, which gives the 4 characters "ic,2": the
    // parameter "ic" and the output "2".
    const std::string_view inside = text.substr(open + 1, text.size() - open - 2);
    const std::size_t comma = inside.find(',');
    return ParameterRequest{.device = text.substr(1, open - 1),
                            .parameter = inside.substr(0, comma),
                            .output = comma == inside.npos ? "" : inside.substr(comma + 1)};
}

void addDeviceParameter(Selection& selection, const OutputIndex& index, const SaveRequest& request) {
    const std::optional<ParameterRequest> parts = OUTscanDevParam(request.name);
    if (!parts) {
        // A plain name that matched no output also ends up here. It is reported only if it was
        // meant for this analysis by name; a request for every analysis is dropped silently.
        if (!request.analysis.empty()) printErr("Warning: can't parse '%s': ignored\n", request.name);
        return;
    }
    DeviceParameter wanted{.device = std::string(parts->device), .parameter = std::string(parts->parameter)};
    if (!parts->output.empty()) {
        const std::optional<int> other = index.OUTnameMatch(parts->output);
        if (!other) {
            printErr("Warning: can't find '%s': value '%s' ignored\n", parts->output, request.name);
            return;
        }
        // The output after the comma gets an item of its own, ahead of the parameter's, unless it
        // has one. The reference must be ruled out first, because -1 is no index into `recorded`.
        if (*other != referenceIndex && !selection.recorded[*other]) selection.addPlain(*other);
        wanted.selector = *other;
    }
    selection.items.push_back(
        {.name = request.name, .deviceParameter = std::make_unique<DeviceParameter>(std::move(wanted))});
}

}  // namespace

std::string vectorNameOf(std::string_view output) {
    // A node "1" becomes "V(1)", while "out" stays as it is.
    return !output.empty() && isDigit(output.front()) ? txt_format("V(%s)", output) : std::string(output);
}

VectorType vectorTypeOf(std::string_view output) {
    if (txt_contains("#branch", output)) return VectorType::Current;
    if (txt_ciequal(output, "time")) return VectorType::Time;
    if (txt_ciequal(output, "frequency")) return VectorType::Frequency;
    return VectorType::Voltage;
}

std::vector<OutputItem> selectOutputs(const OfferedOutputs& offered, std::span<const SaveRequest> requests) {
    // The requests that count for this analysis.
    bool everything = requests.empty();
    std::vector<const SaveRequest*> named;
    for (const SaveRequest& request : requests) {
        if (!request.analysis.empty() && !txt_ciequal(request.analysis, offered.analysis)) continue;
        if (txt_ciequal(request.name, "all")) {
            everything = true;
        } else {
            named.push_back(&request);
        }
    }

    Selection selection{offered};
    if (offered.reference) selection.items.push_back({.name = std::string(*offered.reference)});
    if (everything) selection.addAllPlain();
    // When there are requests but none counts for this analysis, only the reference is returned,
    // which OUTsetup takes to mean that there is nothing to save.
    if (named.empty()) return std::move(selection.items);

    // Requests for the engine's outputs; what is left over may be device parameters.
    const OutputIndex index(offered);
    std::vector<const SaveRequest*> unmatched;
    for (const SaveRequest* request : named) {
        const std::optional<int> match = index.OUTnameMatch(request->name);
        if (!match) {
            unmatched.push_back(request);
        } else if (!everything && *match != referenceIndex) {
            // Plain outputs follow the order of the requests, not that of the engine. The
            // reference is already at the front, so asking for it by name adds nothing.
            selection.addPlain(*match);
        }
    }
    // This waits until `recorded` is complete. Otherwise "@q1[ic,2]" requested before "v(2)" would
    // add output 2 by itself, and "v(2)" would then add it again.
    for (const SaveRequest* request : unmatched) addDeviceParameter(selection, index, *request);
    return std::move(selection.items);
}

}  // namespace zarel
