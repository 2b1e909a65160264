#include "devices/urc/urc.h"

#include <limits>

#include "devices/common/device_rows.h"

namespace zarel {
namespace {

using enum ParamFlags;

// Enough lumps for the outermost to be short at fmax.
double neededLumps(const URCModel& model, double length) {
    constexpr double fewest = 3;
    constexpr double leastDistributed = 35;  // omega R C below which the fewest will do
    const double omegaRc = twoPi * model.fmax * (length * model.rperl) * (length * model.cperl);
    if (omegaRc < leastDistributed || model.k == 1) return fewest;
    return std::max(fewest, std::trunc(std::log(square((model.k - 1) / model.k) * omegaRc) / std::log(model.k)));
}

// The shares of the whole line that the outermost resistor and capacitor have, so that n lumps add up to it:
//
//     2 series (1 + k + ... + k^(n-1)) = 1        shunt (2 (1 + k + ... + k^(n-2)) + k^(n-1)) = 1
struct Shares {
    double series;
    double shunt;
};

Shares outermostShares(double k, double n) {
    if (k == 1) return {1 / (2 * n), 1 / (2 * n - 1)};
    return {(k - 1) / (2 * std::pow(k, n) - 2), (k - 1) / (std::pow(k, n - 1) * (k + 1) - 2)};
}

// One kind of element in the ladder.
struct ElementKind {
    char letter;
    std::string_view keyword;  // the parameter that grows from lump to lump
    double outermost;          // its value in the first
    DeviceModel* model = nullptr;
};

// One expansion of a line. It meets again whatever an earlier one has made, and keeps the first error.
class Expansion {
public:
    Expansion(URCInstance& line, SimCircuit& ckt) : line_(line), ckt_(ckt) {}

    ErrorCode run(const URCModel& model) {
        if (line_.lumps <= 0) {
            // A line of no lumps leaves its ends unconnected, and makes no models whose values it cannot fill.
            retireElements();
            return Ok;
        }
        const Shares shares = outermostShares(model.k, line_.lumps);
        const double resistance = shares.series * line_.length * model.rperl;
        if (resistance == 0 || !std::isfinite(resistance)) return BadValue;

        const ElementKind shunt = shuntKind(model, shares.shunt * line_.length);
        const ElementKind series{'r', "resistance", resistance, addModel("Resistor", "resmod")};
        retireElements();
        addLumps(series, shunt, model.k);
        return error_;
    }

private:
    ElementKind shuntKind(const URCModel& model, double length) {
        if (!model.isperl.given) return {'c', "capacitance", length * model.cperl, addModel("Capacitor", "capmod")};
        DeviceModel* diodes = addModel("Diode", "diodemod");
        if (diodes) {
            note(CKTsetModelParamNamed(*diodes, "cjo", length * model.cperl));
            note(CKTsetModelParamNamed(*diodes, "rs", line_.lumps * line_.length * model.rsperl));
            note(CKTsetModelParamNamed(*diodes, "is", length * model.isperl));
        }
        return {'d', "area", 1, diodes};
    }

    // Instances cannot be removed. One that is no longer needed stays between ground and ground, where it adds
    // nothing, and a node that is left without elements takes no part in the matrix.
    void retireElements() {
        for (DeviceInstance* element : line_.elements) element->terminals = {};
        line_.elements.clear();
    }

    void addLumps(const ElementKind& series, const ElementKind& shunt, double k) {
        const int count = static_cast<int>(line_.lumps);
        const int reference = line_.terminals[2];
        URCInstance::LumpNodes outer{.lo = line_.terminals[0], .hi = line_.terminals[1]};
        double scale = 1;
        for (int lump = 1; lump <= count && error_ == Ok; ++lump, scale *= k) {
            const bool middle = lump == count;
            const URCInstance::LumpNodes inner = addNodes(lump, middle);
            addElement(series, "lo", lump, scale, {outer.lo, inner.lo});
            addElement(series, "hi", lump, scale, {inner.hi, outer.hi});
            addElement(shunt, "lo", lump, scale, {inner.lo, reference});
            if (!middle) addElement(shunt, "hi", lump, scale, {inner.hi, reference});
            outer = inner;
        }
    }

    // In the middle lump the two halves meet in one node.
    URCInstance::LumpNodes addNodes(int lump, bool middle) {
        if (std::ssize(line_.nodes) < lump) line_.nodes.emplace_back();
        auto& [lo, hi] = line_.nodes[lump - 1];
        note(CKTaddInternalNode(ckt_, hi, line_.name, txt_format("hi%d", lump)));
        if (!middle) note(CKTaddInternalNode(ckt_, lo, line_.name, txt_format("lo%d", lump)));
        return {middle ? hi : lo, hi};
    }

    void addElement(const ElementKind& kind, std::string_view side, int lump, double scale, Branch between) {
        const Uid name = nameFor(txt_format("%c%s%d", kind.letter, side, lump), UidKind::Instance);
        const auto [element, error] = CKTaddInstance(ckt_, *kind.model, name);
        if (!element) return note(error);
        note(CKTsetInstParamNamed(*element, kind.keyword, scale * kind.outermost));
        if (error_ != Ok) return;
        element->terminals = {between.pos, between.neg};
        line_.elements.push_back(element);
    }

    DeviceModel* addModel(std::string_view type, std::string_view suffix) {
        const auto [model, error] = CKTaddModel(ckt_, CKTtypeByName(type), nameFor(suffix, UidKind::Model));
        if (!model) note(error);
        return model;
    }

    Uid nameFor(std::string_view suffix, UidKind kind) {
        return frontEnd().newUid(ckt_, line_.name, suffix, kind, nullptr);
    }

    void note(ErrorCode error) {
        if (error_ == Ok) error_ = error;
    }

    URCInstance& line_;
    SimCircuit& ckt_;
    ErrorCode error_ = Ok;
};

void setLumps(URCInstance& line, double count) {
    line.lumps.set(std::trunc(count));
}

double lumps(const URCInstance& line) {
    return line.lumps;
}

constexpr std::array<std::string_view, 3> terminalNames{"P1", "P2", "Ref"};

constexpr std::array instanceParams{
    field<&URCInstance::length>("l", 1, SetAsk | Unlisted),
    ruled<setLumps, lumps>("n", 2, SetAsk | Unlisted),
    terminalNode<0>("pos_node", 3, Ask | Unlisted),
    terminalNode<1>("neg_node", 4, Ask | Unlisted),
    terminalNode<2>("gnd", 5, Ask | Unlisted),
};

constexpr std::array modelParams{
    field<&URCModel::k>("k", 101, SetAsk),
    field<&URCModel::fmax>("fmax", 102, SetAsk),
    field<&URCModel::rperl>("rperl", 103, SetAsk),
    field<&URCModel::cperl>("cperl", 104, SetAsk),
    field<&URCModel::isperl>("isperl", 105, SetAsk),
    field<&URCModel::rsperl>("rsperl", 106, SetAsk),
    inert<bool>("urc", 107, Set),
};

}  // namespace

ErrorCode URCprepare(SparseMatrix&, ModelList& models, SimCircuit& ckt) {
    for (auto [model, line] : instancesOf<URCInstance>(models)) {
        if (model.k <= 0) return BadValue;
        line.lumps.defaultTo(neededLumps(model, line.length));
        if (!(line.lumps < std::numeric_limits<int>::max())) return BadValue;
        if (const ErrorCode error = Expansion(line, ckt).run(model)) return error;
    }
    return Ok;
}

constinit const DeviceType urcType{
    .name = "URC",
    .description = "Uniform R.C. line",
    .terminalNames = terminalNames,
    .instanceParams = instanceParams,
    .modelParams = modelParams,
    .records = recordsOf<URCInstance>,
    .prepare = URCprepare,
    .preparePz = URCprepare,
};

}  // namespace zarel
