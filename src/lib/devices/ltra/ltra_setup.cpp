// What a lossy line works out before a run: its kind, its matrix elements and its constants.
#include "devices/common/branch_current.h"
#include "devices/ltra/ltra.h"
#include "devices/ltra/responses.h"

namespace zarel {
namespace {

// Has to run before classify and LTRAupdateTemp, since straightSpan uses the two compaction
// tolerances settled here.
void fillDefaults(LtraModel& model, const SimCircuit& ckt) {
    const auto assumeZero = [&](const Param<double>& value, Severity severity, std::string_view what) {
        if (!value.given) report(severity, "%s: lossy line %s not given, assumed zero", model.name, what);
    };

    assumeZero(model.r, Severity::Warning, "series resistance");
    // Zero counts as unset, so an explicit 0 is replaced too. LTRAcollinear compares with a strict
    // less-than: with both tolerances at zero even a perfectly straight curve would fail it.
    if (model.compactrel == 0) model.compactrel = ckt.reltol;
    if (model.compactabs == 0) model.compactabs = ckt.abstol;
    if (model.interpolation == LineInterpolation::Unchosen) {
        // A parabola through the far-apart points of a compacted history can swing widely.
        model.interpolation = ckt.trytocompact ? LineInterpolation::Linear : LineInterpolation::Quadratic;
        if (ckt.trytocompact) {
            report(Severity::Warning, "%s: using linear interpolation because trytocompact option specified",
                   model.name);
        }
    }
    assumeZero(model.l, Severity::Warning, "series inductance");
    assumeZero(model.c, Severity::Fatal, "parallel capacitance");
}

ErrorCode classify(LtraModel& model) {
    const auto refuse = [&](std::string_view reason) {
        report(Severity::Fatal, "%s: %s", model.name, reason);
        return BadParam;
    };
    // The values decide, not whether they were given: an explicit r = 0 counts as absent.
    const bool r = model.r != 0;
    const bool l = model.l != 0;
    const bool g = model.g != 0;
    const bool c = model.c != 0;

    if (!model.len.given) return refuse("lossy line length must be given");
    if (g && (l || c)) return refuse("Nonzero G (except RG) line not supported yet");
    if (r && l && !c) return refuse("RL line not supported yet");
    if (r + l + g + c < 2) return refuse("At least two of R,L,G,C must be specified and nonzero");
    // L implies C here: L with G and L with R alone were refused, and L by itself fails the count.
    // So deriveWaveLine never divides by a zero c.
    if (l) {
        model.lineKind = r ? LineKind::Rlc : LineKind::Lc;
    } else {
        // G excludes C, so two nonzero values without L mean R with C or R with G. R is nonzero
        // either way, which deriveRcLine needs for its division.
        model.lineKind = c ? LineKind::Rc : LineKind::Rg;
    }
    return Ok;
}

void takeElements(SparseMatrix& matrix, LtraInstance& line, int port) {
    LtraInstance::End& end = line.ends[port];
    const int branch = line.branches[port];
    const Branch terminals = line.port(port);
    end.ownVoltage = conductanceElements(matrix, unknownAt(branch), terminals);
    end.farVoltage = conductanceElements(matrix, unknownAt(branch), line.port(farPort(port)));
    end.ownCurrent = MATelement(matrix, branch, branch);
    end.farCurrent = MATelement(matrix, branch, line.branches[farPort(port)]);
    end.current = conductanceElements(matrix, terminals, unknownAt(branch));

    // Never loaded, but they give Gmin stepping a place at a node that only lines meet.
    MATelement(matrix, terminals.pos, terminals.pos);
    MATelement(matrix, terminals.neg, terminals.neg);
}

// The delayed responses bend most where they begin. Halves a span from there until both are straight over it.
double straightSpan(const LtraModel& model) {
    constexpr double longestInDelays = 9;
    // Ends the search even if the terms never pass; by then the span is about 8e-15 delays.
    constexpr int mostHalvings = 50;
    const auto straightOver = [&](double span, auto term) {
        const auto at = [&](double t) { return CurvePoint{t, term(t, model.td, model.beta)}; };
        return LTRAcollinear(at(model.td + span), at(model.td + span / 2), at(model.td), model.compactrel,
                             model.compactabs);
    };

    double span = longestInDelays * model.td;
    // With td = 1 ns the first test takes the ages 10, 5.5 and 1 ns; if either term bends, the
    // next takes 5.5, 3.25 and 1 ns.
    for (int i = 0; i < mostHalvings && !(straightOver(span, LTRArlcTerm2) && straightOver(span, LTRArlcTerm3)); ++i) {
        span /= 2;
    }
    return span;
}

// Each of these three tells whether the values make a line at all.
bool deriveWaveLine(LtraModel& model) {
    // For l = 250 nH/m, c = 100 pF/m and len = 2 m, z0 is 50 ohms and td is 10 ns; r = 10 ohms/m
    // then gives beta = 2e7 per second and an attenuation of exp(-0.2) = 0.819.
    model.z0 = std::sqrt(model.l / model.c);
    model.y0 = 1 / model.z0;
    model.td = std::sqrt(model.l * model.c) * model.len;
    model.beta = model.r / model.l / 2;
    model.attenuation = std::exp(-model.beta * model.td);
    if (model.beta > 0) {
        // What each term adds up to over all ages, without its impulse. At an attenuation of
        // 0.819, term 2 keeps 0.181 and term 3 keeps -0.819, which cancels its impulse.
        model.h1.steady = -1;
        model.h2.steady = 1 - model.attenuation;
        model.h3.steady = -model.attenuation;
    }
    if (model.lineKind == LineKind::Rlc) model.maxSafeStep = straightSpan(model);
    // False for NaN as well, which the square roots give when l and c differ in sign.
    return model.td >= 0;
}

bool deriveRcLine(LtraModel& model) {
    model.cByR = model.c / model.r;
    model.rclsqr = model.r * model.c * model.len * model.len;
    model.h2.steady = 1;
    return model.cByR > 0;
}

bool deriveRgLine(LtraModel& model) {
    const double x = std::sqrt(model.r * model.g) * model.len;
    // The quotient tends to 1 at zero length, where dividing would give NaN. For r = 2, g = 0.5
    // and len = 1, x is 1 and the two products below are 2.35 and 0.588.
    const double sinhByX = x == 0 ? 1 : std::sinh(x) / x;
    model.rgCosh = std::cosh(x);
    model.rgZsinh = model.r * model.len * sinhByX;
    model.rgYsinh = model.g * model.len * sinhByX;
    // Fails when cosh overflows, for x beyond about 710, and when a negative r * g makes x NaN.
    return std::isfinite(model.rgCosh);
}

}  // namespace

ErrorCode LTRAprepare(SparseMatrix& matrix, ModelList& models, SimCircuit& ckt) {
    for (LtraModel& model : modelsOf<LtraModel>(models)) {
        fillDefaults(model, ckt);
        if (const ErrorCode error = classify(model)) return error;
        for (LtraInstance& line : instancesOf<LtraInstance>(model)) {
            // Both branches must exist before the first port is taken, because takeElements also
            // reads the far port's branch number.
            if (const ErrorCode error = line.prepareBranches(ckt)) return error;
            for (const int port : linePorts) takeElements(matrix, line, port);
        }
    }
    return Ok;
}

ErrorCode LTRAupdateTemp(ModelList& models, SimCircuit&) {
    for (LtraModel& model : modelsOf<LtraModel>(models)) {
        // The derive functions set only the steady values that are not zero for their kind, so
        // those of an earlier pass must go first.
        model.h1 = model.h2 = model.h3 = {};
        const auto derive = model.carriesWaves()             ? deriveWaveLine
                            : model.lineKind == LineKind::Rc ? deriveRcLine
                                                             : deriveRgLine;
        if (!derive(model)) return BadValue;
    }
    return Ok;
}

}  // namespace zarel
