// The pole-zero analysis: the complex frequencies at which the transfer function from an input port to an output port
// of the linearised circuit has its poles and its zeros.
//
// With Y(s) the circuit's admittance matrix, Cramer's rule gives the output as det(Y with the output column replaced by
// the input drive) / det(Y). The zeros are the roots of the first determinant. For a current input the poles are the
// roots of det(Y); for a voltage input they are those of det(Y with the input column replaced by the drive), which is
// the circuit with its input port shorted. A port between two nodes first has its positive column added into its
// negative one, so that the replaced column stands for the port's voltage.
//
// In this work a voltage source with an AC value is open, since the drive takes its place, and every other one is a
// short.
#include "engine/analyses/analyses.h"
#include "engine/analyses/pz_search.h"
#include "engine/error_text.h"
#include "engine/operating_point.h"
#include "engine/param_rows.h"
#include "engine/passes.h"
#include "engine/stamps.h"

namespace zarel {
namespace {

enum class InputKind { None = 0, Voltage = 1, Current = 2 };

// Bit values of what to find.
enum RootKinds { Poles = 1, Zeros = 2, PolesAndZeros = 3 };

struct PzJob : AnalysisJob {
    Branch input;   // equation numbers
    Branch output;  //
    InputKind inputType = InputKind::None;
    int whatToFind = 0;
    PzRoots poles;
    PzRoots zeros;

    // Where the matrix of the present search takes the drive.
    int driveCol = 0;    // the column replaced by it; 0 for none
    int balanceCol = 0;  // the column into which driveCol is added first; 0 for none
    SparseElement* drivePos = nullptr;
    SparseElement* driveNeg = nullptr;
};

template <Branch PzJob::*Port, int Branch::*End>
void setNode(PzJob& job, CircuitNode* node) {
    job.*Port.*End = node->number;
}

template <Branch PzJob::*Port, int Branch::*End>
CircuitNode* nodeOf(const PzJob& job, const SimCircuit& ckt) {
    return CKTnodeOfNumber(ckt, job.*Port.*End);
}

template <Branch PzJob::*Port, int Branch::*End>
constexpr ParamInfo nodeRow(std::string_view keyword, int id) {
    return ruled<setNode<Port, End>, nodeOf<Port, End>>(keyword, id, ParamFlags::SetAsk);
}

// A flag that is set only by a true value.
template <auto Member, auto Value>
void setChoice(PzJob& job, bool on) {
    if (on) job.*Member = Value;
}

template <auto Member, auto Value>
bool isChoice(const PzJob& job) {
    return job.*Member == Value;
}

template <auto Member, auto Value>
constexpr ParamInfo choiceRow(std::string_view keyword, int id) {
    return ruled<setChoice<Member, Value>, isChoice<Member, Value>>(keyword, id, ParamFlags::SetAsk);
}

constexpr std::array params{
    nodeRow<&PzJob::input, &Branch::pos>("nodei", 1),
    nodeRow<&PzJob::input, &Branch::neg>("nodeg", 2),
    nodeRow<&PzJob::output, &Branch::pos>("nodej", 3),
    nodeRow<&PzJob::output, &Branch::neg>("nodek", 4),
    choiceRow<&PzJob::inputType, InputKind::Voltage>("vol", 5),
    choiceRow<&PzJob::inputType, InputKind::Current>("cur", 6),
    choiceRow<&PzJob::whatToFind, Poles>("pol", 7),
    choiceRow<&PzJob::whatToFind, Zeros>("zer", 8),
    choiceRow<&PzJob::whatToFind, PolesAndZeros>("pz", 9),
};

// The refusals, before anything is computed.
ErrorCode PZcheck(const SimCircuit& ckt, PzJob& job) {
    if (hasModelsOf(ckt, "Tranline") || hasModelsOf(ckt, "LTRA")) {
        return failWith(LinesInPoleZero, "Transmission lines not supported");
    }
    job.poles = job.zeros = {};
    if (job.input.pos == job.input.neg) return failWith(Shorted, "Input is shorted");
    if (job.output.pos == job.output.neg) return failWith(Shorted, "Output is shorted");
    if (job.inputType == InputKind::Voltage) {
        if (job.input.pos == job.output.pos && job.input.neg == job.output.neg) {
            return failWith(UnityTransfer, "Transfer function is unity");
        }
        if (job.input.pos == job.output.neg && job.input.neg == job.output.pos) {
            return failWith(UnityTransfer, "Transfer function is -1");
        }
    }
    return Ok;
}

// The instances keep the state slots of the ordinary build, which hold the operating point.
struct StateLayout {
    std::vector<std::pair<DeviceInstance*, int>> bases;
    int count = 0;

    explicit StateLayout(SimCircuit& ckt) : count(ckt.stateCount) {
        for (const ModelList& models : ckt.models) {
            for (const auto& model : models) {
                for (DeviceInstance* instance : model->instances) bases.emplace_back(instance, instance->stateBase);
            }
        }
    }

    void restore(SimCircuit& ckt) const {
        for (const auto& [instance, base] : bases) instance->stateBase = base;
        ckt.stateCount = count;
    }
};

// Gives the circuit the matrix of the poles or the zeros, with the elements of the drive. The next job builds the
// circuit anew.
ErrorCode PZbuildMatrix(SimCircuit& ckt, PzJob& job, RootKinds kind) {
    const StateLayout kept(ckt);
    NUMcreateMatrix(ckt);
    ckt.matrixReplaced = true;
    const auto preparePz = [&](auto prepare, ModelList& models) { return prepare(*ckt.matrix, models, ckt); };
    const ErrorCode error = forEachType(ckt, &DeviceType::preparePz, preparePz);
    kept.restore(ckt);
    if (error) return error;

    // The columns of the port whose voltage the drive replaces, and the rows that the drive enters.
    const bool driven = kind == Zeros || job.inputType == InputKind::Voltage;
    const Branch columns = kind == Zeros ? job.output : driven ? job.input : Branch{};
    Branch rows = driven ? job.input : Branch{};
    job.driveCol = columns.pos != 0 ? columns.pos : columns.neg;
    job.balanceCol = columns.pos != 0 ? columns.neg : 0;
    if (columns.pos == 0) std::swap(rows.pos, rows.neg);
    job.drivePos = rows.pos != 0 ? MATelement(*ckt.matrix, rows.pos, job.driveCol) : nullptr;
    job.driveNeg = rows.neg != 0 ? MATelement(*ckt.matrix, rows.neg, job.driveCol) : nullptr;
    return Ok;
}

// Loads the matrix at the complex frequency s.
ErrorCode PZstamp(SimCircuit& ckt, const PzJob& job, Complex s) {
    MATclearComplex(*ckt.matrix);
    if (const ErrorCode error = callDevices(ckt, &DeviceType::loadPz, s)) return error;
    if (job.balanceCol != 0 && job.driveCol != 0) MATaddColumn(*ckt.matrix, job.balanceCol, job.driveCol);
    if (job.driveCol != 0) MATzeroColumn(*ckt.matrix, job.driveCol);
    if (job.drivePos) job.drivePos->real = 1;
    if (job.driveNeg) job.driveNeg->real = -1;
    return Ok;
}

ErrorCode determinantAt(SimCircuit& ckt, const PzJob& job, Complex s, Determinant& determinant) {
    if (const ErrorCode error = PZstamp(ckt, job, s)) return error;
    constexpr double pivotThreshold = 1e-30;
    if (const ErrorCode error = MATreorderComplex(*ckt.matrix, pivotThreshold, 0.0)) return error;
    determinant = MATdeterminant(*ckt.matrix);
    return Ok;
}

ErrorCode findRoots(SimCircuit& ckt, PzJob& job, RootKinds kind, PzRoots& roots) {
    if (const ErrorCode error = PZbuildMatrix(ckt, job, kind)) return error;
    const DeterminantAt determinant = [&](Complex s, Determinant& value) { return determinantAt(ckt, job, s, value); };
    return PZfindRoots(determinant, MATsize(*ckt.matrix), roots);
}

// One point of "pole(1)", "pole(2)", ..., then "zero(1)", ...: each root as often as it counts, a complex one followed
// by its conjugate.
ErrorCode PZoutput(SimCircuit& ckt, PzJob& job) {
    std::vector<Uid> names;
    std::vector<Complex> values;
    const auto add = [&](const PzRoots& found, std::string_view kind) {
        const std::size_t first = values.size();
        for (const PzRoot& root : found.roots) {
            for (int k = 0; k < root.multiplicity; ++k) {
                values.push_back(root.s);
                if (root.s.imag() != 0) values.push_back(std::conj(root.s));
            }
        }
        for (std::size_t k = 1; k <= values.size() - first; ++k) {
            names.push_back(outputName(ckt, txt_format("%s(%d)", kind, static_cast<int>(k))));
        }
    };
    add(job.poles, "pole");
    add(job.zeros, "zero");
    if (const ErrorCode error = job.plot.open(ckt, job.name.text(), "", names, ValueKind::Complex)) return error;
    return job.plot.send(0, std::span<const Complex>(values));
}

ErrorCode PZrun(SimCircuit& ckt, bool) {
    auto& job = currentJobOf<PzJob>(ckt);
    if (const ErrorCode error = PZcheck(ckt, job)) return error;
    if (const ErrorCode error = lineariseAndKeep(ckt, "Distortion Operating Point")) return error;
    if (job.whatToFind & Poles) {
        if (const ErrorCode error = findRoots(ckt, job, Poles, job.poles)) return error;
    }
    if (job.whatToFind & Zeros) {
        if (const ErrorCode error = findRoots(ckt, job, Zeros, job.zeros)) return error;
    }
    return PZoutput(ckt, job);
}

}  // namespace

constinit const AnalysisType pzType{
    .name = "PZ",
    .description = "pole-zero analysis",
    .params = params,
    .newJob = newJobOf<PzJob>,
    .run = PZrun,
};

}  // namespace zarel
