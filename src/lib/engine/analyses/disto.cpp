// The distortion analysis: the harmonics of one small tone f1, or its intermodulation with a second tone f2.
//
// The linearised circuit answers the sources' tones. The devices' curvature turns those responses into currents at the
// sums of their frequencies, which the same linear circuit answers in turn, and so on to the third order.
#include "engine/analyses/analyses.h"
#include "engine/analyses/disto_products.h"
#include "engine/analyses/frequency_sweep.h"
#include "engine/error_text.h"
#include "engine/operating_point.h"
#include "engine/passes.h"
#include "engine/small_signal.h"
#include "engine/source.h"

namespace zarel {
namespace {

struct DistoJob : FrequencyJob {
    Param<double> f2overf1;  // f2 is this times the first f1, for the whole sweep; without it there is one tone
};

constexpr std::array ownRows{field<&DistoJob::f2overf1>("f2overf1", 7, ParamFlags::SetAsk, "ratio of F2 to F1")};
constexpr auto params = joinRows(sweepRows(1), ownRows);

// The products that become plots, each after those that it is made of.
constexpr std::array harmonics{&secondHarmonic, &thirdHarmonic};
constexpr std::array intermodulation{&sumOfTones, &differenceOfTones, &mixOfTones};

// What a source or a term adds to the right-hand side: the value in the equation `pos`, its negative in `neg`.
struct Drive {
    Branch equations;
    Complex value;
};

// The amplitudes of one product over the sweep. They wait here because only one plot can be open at a time.
struct ProductList {
    const DistoProduct& product;
    std::vector<std::vector<Complex>> points;
};

struct DistoRun {
    DistoTerms terms;
    std::vector<Drive> firstTone;
    DistoResponses responses;
    std::vector<double> frequencies;  // f1 of each point, Hz
    std::vector<ProductList> lists;
};

std::vector<Drive> sourceDrives(const SimCircuit& ckt, std::optional<DistoInput> SourceInstance::*tone) {
    std::vector<Drive> drives;
    for (const SourceInstance* source : allSources(ckt)) {
        if (const std::optional<DistoInput>& input = source->*tone) {
            drives.push_back({source->drive(), phasorOf(input->magnitude / 2, input->phase)});
        }
    }
    return drives;
}

ErrorCode NUMdistoSolve(SimCircuit& ckt, double omega, std::span<const Drive> drives, DistoResponse& response) {
    ckt.omega = omega;
    ckt.enterMode(Mode::Ac);
    if (const ErrorCode error = NUMacFactor(ckt)) return error;

    clearExcitation(ckt);
    for (const auto& [equations, value] : drives) {
        stampCurrent(ckt.rhs, equations, -value.real());
        stampCurrent(ckt.irhs, equations, -value.imag());
    }
    if (const ErrorCode error = NUMacBacksolve(ckt)) return error;

    response.omega = omega;
    response.values.resize(ckt.rhsPrev.size());
    for (std::size_t i = 0; i < response.values.size(); ++i) response.values[i] = {ckt.rhsPrev[i], ckt.irhsPrev[i]};
    return Ok;
}

ErrorCode solveProduct(SimCircuit& ckt, DistoRun& run, const DistoProduct& product) {
    std::vector<Drive> drives;
    drives.reserve(run.terms.size());
    for (const DistoTerm& term : run.terms) drives.push_back({term.output, -product.current(term, run.responses)});
    return NUMdistoSolve(ckt, product.omega(run.responses), drives, run.responses.*product.response);
}

ErrorCode solveSecondTone(SimCircuit& ckt, DistoResponses& responses, double f2) {
    const std::vector<Drive> drives = sourceDrives(ckt, &SourceInstance::distof2);
    if (drives.empty()) return failWith(NoF2Source, "No source with f2 distortion input");
    if (const ErrorCode error = NUMdistoSolve(ckt, twoPi * f2, drives, responses.f2)) return error;
    responses.minusF2 = responses.f2.conjugate();
    return Ok;
}

// Every third-order product needs the second harmonic, whether or not that becomes a plot.
ErrorCode solvePoint(SimCircuit& ckt, DistoRun& run, double f1) {
    if (const ErrorCode error = NUMdistoSolve(ckt, twoPi * f1, run.firstTone, run.responses.f1)) return error;
    if (const ErrorCode error = solveProduct(ckt, run, secondHarmonic)) return error;
    for (auto& [product, points] : run.lists) {
        if (const ErrorCode error = &product == &secondHarmonic ? Ok : solveProduct(ckt, run, product)) return error;
        for (Complex& value : points.emplace_back((run.responses.*product.response).values)) value *= product.scale;
    }
    run.frequencies.push_back(f1);
    return Ok;
}

// Each point passes through the circuit's solution, where the front end asks the devices for saved parameters.
ErrorCode sendList(SimCircuit& ckt, const ProductList& list, std::span<const double> frequencies) {
    auto& job = currentJobOf<DistoJob>(ckt);
    if (const ErrorCode error =
            job.plot.open(ckt, list.product.plotName, "frequency", CKToutputNames(ckt), ValueKind::Complex)) {
        return error;
    }
    if (&list.product == &secondHarmonic && job.sweep.kind != SweepKind::Linear) job.plot.useLogarithmicGrid();

    for (std::size_t point = 0; point < frequencies.size(); ++point) {
        for (std::size_t i = 0; i < ckt.rhsPrev.size(); ++i) {
            ckt.rhsPrev[i] = list.points[point][i].real();
            ckt.irhsPrev[i] = list.points[point][i].imag();
        }
        if (const ErrorCode error = CKTsendComplex(ckt, frequencies[point], job.plot)) return error;
    }
    return job.plot.close();
}

ErrorCode DISTOrun(SimCircuit& ckt, bool) {
    auto& job = currentJobOf<DistoJob>(ckt);
    if (const ErrorCode error = job.sweep.begin(LinearCount::InnerPoints)) return error;
    if (const ErrorCode error = lineariseAndKeep(ckt, "Distortion Operating Point")) return error;

    // What stays the same over the sweep.
    DistoRun run{.firstTone = sourceDrives(ckt, &SourceInstance::distof1)};
    callDevices(ckt, &DeviceType::loadDisto, run.terms);
    if (job.f2overf1.given) {
        if (const ErrorCode error = solveSecondTone(ckt, run.responses, job.f2overf1 * job.sweep.start)) return error;
        for (const DistoProduct* product : intermodulation) run.lists.push_back({*product});
    } else {
        for (const DistoProduct* product : harmonics) run.lists.push_back({*product});
    }

    for (; job.sweep.hasPoint(ckt); job.sweep.advance()) {
        if (const ErrorCode error = solvePoint(ckt, run, job.sweep.frequency())) return error;
    }
    for (const ProductList& list : run.lists) {
        if (const ErrorCode error = sendList(ckt, list, run.frequencies)) return error;
    }
    return Ok;
}

}  // namespace

constinit const AnalysisType distoType{
    .name = "DISTO",
    .description = "Small signal distortion analysis",
    .params = params,
    .newJob = newJobOf<DistoJob>,
    .run = DISTOrun,
    .describePoint = describeFrequency,
};

}  // namespace zarel
