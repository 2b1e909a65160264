/*
 * Resolves the two inductor names of a coupling, turns its coefficient into a mutual inductance,
 * and registers that with both inductors. The work is done in the prepare operation, which normal
 * and pole-zero analysis share; the type record has no load function. What it leaves behind are
 * the couplings in the inductor instances, each with its own matrix element.
 */
#include "devices/mutual/mutual.h"

#include "devices/common/device_rows.h"
#include "devices/inductor/inductor.h"

namespace zarel {
namespace {

using enum ParamFlags;

InductorInstance* findInductor(const SimCircuit& ckt, int type, const MutualInstance& mutual, Uid name) {
    if (DeviceInstance* found = CKTlookupInstance(ckt, type, name)) return &recordOf<InductorInstance>(*found);
    report(Severity::Warning, "%s: coupling to non-existant inductor %s.", mutual.name, name);
    return nullptr;
}

// The row is this inductor's branch and the column the other's, so both branch numbers must be
// assigned before this runs. The address of the other instance is kept, so that instance may not
// move while the coupling is in use.
void couple(SparseMatrix& matrix, InductorInstance& inductor, const InductorInstance& other, double inductance) {
    inductor.couplings.push_back({&other, inductance, MATelement(matrix, inductor.branch, other.branch)});
}

// "k" is given as the coefficient but asked as the mutual inductance that the last prepare made of it.
void setCoefficient(MutualInstance& mutual, double k) {
    mutual.coefficient.set(k);
}
double mutualInductance(const MutualInstance& mutual) {
    return mutual.inductance;
}

constexpr std::array ownRows{
    ruled<setCoefficient, mutualInductance>("k", 401, SetAsk | Principal),
    ruled<setCoefficient, mutualInductance>("coefficient", 401, SetAsk | Alias),
    field<&MutualInstance::inductor1>("inductor1", 402, SetAsk),
    field<&MutualInstance::inductor2>("inductor2", 403, SetAsk),
    inert<bool>("sens_coeff", 404, Set),
};
constexpr auto instanceParams = joinRows(ownRows, sensitivityOutputs(601));

}  // namespace

ErrorCode MUTprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt) {
    const int type = CKTtypeByName(inductorType.name);
    if (type == anyType) {
        report(Severity::Panic, "mutual inductor, but inductors not available!");
        return Panic;
    }
    for (auto [model, mutual] : instancesOf<MutualInstance>(models)) {
        // Both names are looked up before either result is tested, so two wrong names give two
        // warnings.
        InductorInstance* first = findInductor(ckt, type, mutual, mutual.inductor1);
        InductorInstance* second = findInductor(ckt, type, mutual, mutual.inductor2);
        if (!first || !second) return NoDevice;

        // Inductances of opposite sign would put a negative number under the root. For 1 mH and 4
        // mH with k = 0.5, the root is 2 mH and the mutual inductance 1 mH.
        const double product = first->inductance * second->inductance;
        if (product < 0) return BadValue;
        mutual.inductance = std::sqrt(product) * mutual.coefficient;
        couple(matrix, *first, *second, mutual.inductance);
        couple(matrix, *second, *first, mutual.inductance);
    }
    return Ok;
}

constinit const DeviceType mutualType{
    .name = "mutual",
    .description = "Mutual inductors",
    .instanceParams = instanceParams,
    .records = recordsOf<MutualInstance>,
    .prepare = MUTprepare,
    .preparePz = MUTprepare,
};

}  // namespace zarel
