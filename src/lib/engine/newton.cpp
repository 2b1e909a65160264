#include "engine/newton.h"

#include "engine/passes.h"
#include "engine/stopwatch.h"

namespace zarel {
namespace {

Mode phaseOf(const SimCircuit& ckt) {
    return ckt.mode & Mode::AnyPhase;
}

void enterPhase(SimCircuit& ckt, Mode phase) {
    ckt.mode = (ckt.mode & ~Mode::AnyPhase) | phase;
}

void blameEquation(SimCircuit& ckt, int equation) {
    ckt.failedEquation = equation;
    ckt.failedInstance = nullptr;
}

// The conductance that Gmin stepping adds to each diagonal as it factors runs from the node to ground; with an anchor,
// these currents move its other end to the anchor's voltage. (A branch equation's diagonal, where it has one, stays
// tied to zero current.)
void tieToAnchor(SimCircuit& ckt) {
    if (ckt.diagonalGmin == 0 || ckt.gminAnchor.empty()) return;
    for (int equation = 1; equation < std::ssize(ckt.rhs); ++equation) {
        if (ckt.nodes[equation].kind != NodeKind::Voltage) continue;
        ckt.rhs[equation] += ckt.diagonalGmin * ckt.gminAnchor[equation];
    }
}

ErrorCode load(SimCircuit& ckt) {
    ckt.nonConverged = 0;
    if (const ErrorCode error = CKTstamp(ckt)) return error;
    tieToAnchor(ckt);
    return checkEmptyEquations(ckt, ckt.rhs);
}

ErrorCode factorWithNewPivots(SimCircuit& ckt) {
    const Stopwatch stopwatch(ckt.stats.reordertime);
    if (ckt.iterState.preorder) MATpreorder(*ckt.matrix);
    ckt.iterState.preorder = false;
    if (MATreorderGmin(*ckt.matrix, ckt.pivtol, ckt.pivrel, ckt.diagonalGmin) != Ok) {
        return reportSingular(ckt, MATsingularAt(*ckt.matrix));
    }
    ckt.iterState.reorderReal = false;
    return Ok;
}

ErrorCode factorWithOldPivots(SimCircuit& ckt) {
    const Stopwatch stopwatch(ckt.stats.lutime);
    return MATfactorGmin(*ckt.matrix, ckt.diagonalGmin);
}

void solve(SimCircuit& ckt) {
    const Stopwatch stopwatch(ckt.stats.solvetime);
    MATsolve(*ckt.matrix, ckt.rhs);
    ckt.rhs[0] = ckt.rhsPrev[0] = 0;
}

bool solutionIsFinite(SimCircuit& ckt) {
    const auto wild = std::find_if_not(ckt.rhs.begin(), ckt.rhs.end(), [](double x) { return std::isfinite(x); });
    if (wild == ckt.rhs.end()) return true;
    blameEquation(ckt, static_cast<int>(wild - ckt.rhs.begin()));
    return false;
}

// The size of the terms that hold an unknown in place. Equation i holds only to within the round-off of its terms,
// s_i = sum over k of |a_ik x_k|, and so holds unknown j only to within s_i / |a_ij|; of the equations that unknown j
// takes part in, the tightest rules. For a node voltage that is about the voltage itself, since the diagonal of its
// equation outweighs the rest. A branch current, with its coefficient of 1 in the equation of its node, is held no
// better than that node's whole current balance, however large its terms. The equations that unknown j takes part in
// are sought among those of the unknowns in row j: the pattern is symmetric but for controlled sources, and one that
// is missed can only leave the floor higher. The matrix still holds the load that the new solution came from.
double termsHolding(SimCircuit& ckt, int unknown) {
    SparseMatrix& matrix = *ckt.matrix;
    const auto termsOf = [&](int row) {
        double sum = 0;
        for (const auto [column, element] : MATrow(matrix, row)) sum += std::abs(element->real * ckt.rhs[column]);
        return sum;
    };
    double tightest = std::numeric_limits<double>::infinity();
    const auto consider = [&](int row) {
        const SparseElement* coefficient = MATfindElement(matrix, row, unknown);
        if (coefficient != nullptr && coefficient->real != 0) {
            tightest = std::min(tightest, termsOf(row) / std::abs(coefficient->real));
        }
    };
    consider(unknown);
    for (const auto [column, element] : MATrow(matrix, unknown)) {
        if (column != unknown) consider(column);
    }
    return std::isinf(tightest) ? 0 : tightest;
}

bool hasSettled(SimCircuit& ckt, int equation, double size) {
    const double next = ckt.rhs[equation];
    const double last = ckt.rhsPrev[equation];
    return ckt.nodes[equation].kind == NodeKind::Voltage ? ckt.voltagesAgree(next, last, size)
                                                         : ckt.currentsAgree(next, last, size);
}

bool unknownsHaveSettled(SimCircuit& ckt) {
    for (int equation = 1; equation < std::ssize(ckt.rhs); ++equation) {
        // Most pass without a look at their equations.
        if (hasSettled(ckt, equation, 0) || hasSettled(ckt, equation, termsHolding(ckt, equation))) continue;
        blameEquation(ckt, equation);
        return false;
    }
    return true;
}

// The first type that objects ends the pass.
bool CKTdevConverged(SimCircuit& ckt) {
    const auto check = [&](auto convCheck, ModelList& models) {
        const ErrorCode error = convCheck(models, ckt);
        return ckt.nonConverged != 0 ? IterationLimit : error;
    };
    if (forEachType(ckt, &DeviceType::convCheck, check) == Ok) return true;
    ckt.failedEquation = 0;
    return false;
}

bool NUMconverged(SimCircuit& ckt) {
    return unknownsHaveSettled(ckt) && CKTdevConverged(ckt);
}

// How far one Newton iteration moved a node voltage.
struct VoltageStep {
    int equation = 0;   // 0 for none
    double change = 0;  // V
};

// The node voltage that changed most from the iterate that was loaded to the new solution.
VoltageStep largestVoltageStep(const SimCircuit& ckt) {
    VoltageStep largest;
    for (int equation = 1; equation < std::ssize(ckt.rhs); ++equation) {
        if (ckt.nodes[equation].kind != NodeKind::Voltage) continue;
        const double change = ckt.rhs[equation] - ckt.rhsPrev[equation];
        if (std::abs(change) > std::abs(largest.change)) largest = {equation, change};
    }
    return largest;
}

// Watches the last iterations before the limit, to tell an iteration that is still on its way to a solution from one
// that cycles or wanders: on its way, no device had to limit its voltages, and the node that moved most in one
// iteration moved on the same way in the next.
class Approach {
public:
    static constexpr int watched = 3;

    void note(const SimCircuit& ckt, int iteration, int limit, bool limited) {
        if (iteration <= limit + 1 - watched) return;
        const bool first = iteration == limit + 2 - watched;
        const double followed = ckt.rhs[last_.equation] - ckt.rhsPrev[last_.equation];
        steady_ = !limited && (first || (steady_ && followed * last_.change > 0));
        last_ = largestVoltageStep(ckt);
    }
    bool onItsWay() const { return steady_; }

private:
    VoltageStep last_;
    bool steady_ = false;
};

// The first loads of an operating point or a transient can differ so much from the next that pivots suit only them.
bool isStartingLoad(const SimCircuit& ckt, int iteration) {
    return phaseOf(ckt) == Mode::InitJunctions || (phaseOf(ckt) == Mode::InitTran && iteration == 1);
}

}  // namespace

ErrorCode NUMnewton(SimCircuit& ckt, int limit) {
    // The initial conditions that CKTapplyIc left in rhs are taken as they are.
    if (startsFromIc(ckt.mode)) {
        ckt.rhs.swap(ckt.rhsPrev);
        return CKTstamp(ckt);
    }

    bool nodesetsJustReleased = false;
    Approach approach;
    ckt.onItsWay = false;
    for (int iteration = 1;; ++iteration) {
        ++ckt.stats.totiter;
        if (const ErrorCode error = load(ckt)) return error;
        const bool limited = ckt.nonConverged != 0;

        // Factor. Pivots that have become zero spoil the values, so new ones are chosen on a fresh load.
        const bool starting = isStartingLoad(ckt, iteration);
        if (starting || ckt.iterState.reorderReal) {
            ckt.iterState.reorderReal = true;
            if (const ErrorCode error = factorWithNewPivots(ckt)) return error;
        } else if (factorWithOldPivots(ckt) != Ok) {
            ckt.iterState.reorderReal = true;
            continue;
        }

        // Solve and judge. A failure leaves the last iterate, which is finite, for the next attempt to start from.
        solve(ckt);
        if (!solutionIsFinite(ckt)) return IterationLimit;
        approach.note(ckt, iteration, limit, limited);
        if (iteration > limit) {
            ckt.onItsWay = approach.onItsWay();
            return IterationLimit;
        }
        const bool converged = iteration > 1 && ckt.nonConverged == 0 && NUMconverged(ckt);
        if (starting) ckt.iterState.reorderReal = true;

        switch (phaseOf(ckt)) {
            case Mode::Float:
                if (converged && !nodesetsJustReleased) return Ok;
                nodesetsJustReleased = false;
                break;
            case Mode::InitJunctions: enterPhase(ckt, Mode::Fix); break;
            case Mode::Fix:
                if (!converged) break;
                enterPhase(ckt, Mode::Float);
                nodesetsJustReleased = has(ckt.mode, Mode::AnyDc) && !ckt.nodesets.empty();
                break;
            case Mode::SmallSignal:
            case Mode::InitTran:
            case Mode::Predict: enterPhase(ckt, Mode::Float); break;
            default: return Panic;
        }
        ckt.rhs.swap(ckt.rhsPrev);
    }
}

}  // namespace zarel
