// The lossy line's parameters and its type record.
#include "devices/ltra/ltra.h"

namespace zarel {
namespace {

using enum ParamFlags;

// The bool is never read, so a call with false stores Choice just as true does. An option is
// undone only by storing another choice in the same field.
template <auto Option, auto Choice>
void choose(LtraModel& model, bool) {
    model.*Option = Choice;
}

template <auto Option>
int chosen(const LtraModel& model) {
    // An enum answers with the id of the choice in force: with Quadratic interpolation the result
    // is 35, whichever of the three interpolation rows is asked. A bool field answers 0 or 1, not
    // its row's id.
    return static_cast<int>(model.*Option);
}

// A flag that makes one choice for an option, and answers whichever is in force.
template <auto Option, auto Choice>
constexpr ParamInfo option(std::string_view keyword, int id = static_cast<int>(Choice)) {
    // The default id is the numeric value of Choice, so changing a value in the enums of ltra.h
    // also changes a parameter id. A bool would default to 1 or 0, the ids of r and ltra, so rows
    // for bool fields must pass their own.
    return ruled<choose<Option, Choice>, chosen<Option>>(keyword, id, SetAsk | Unlisted);
}

// Parameters without a keyword. No card and no listing meets them; a program reaches them by their ids.
template <std::size_t Size>
constexpr auto byIdOnly(std::array<ParamInfo, Size> rows) {
    // This replaces the flags instead of adding to them: of those a row was built with, only what
    // type() returns remains.
    for (ParamInfo& row : rows) row.flags = row.type() | Unlisted;
    return rows;
}

bool isLossyLine(const LtraModel&) {
    return true;
}

// Path is a chain of member pointers starting at the model, so cornerTest followed by rel reads
// model.cornerTest.rel. All instances of one model give the same answer.
template <auto... Path>
double ofModel(const LtraInstance& line) {
    return rows::FieldAccess<Path...>::get(modelOf(line));
}

// The number is the index of the port's equation, where LTRAloadMatrix adds the port's input to
// the right side.
template <int Port>
double branchNumber(const LtraInstance& line) {
    return line.branches[Port];
}

constexpr std::array unnamedInstanceRows{
    computed<ofModel<&LtraModel::cornerTest, &CornerTest::rel>>("", 11, Ask),
    computed<ofModel<&LtraModel::cornerTest, &CornerTest::abs>>("", 12, Ask),
    inert<double>("", 19, Ask),
    computed<branchNumber<0>>("", 20, Ask),
    computed<branchNumber<1>>("", 21, Ask),
    computed<ofModel<&LtraModel::spare22>>("", 22, Ask),
    computed<ofModel<&LtraModel::spare23>>("", 23, Ask),
    computed<ofModel<&LtraModel::z0>>("", 24, Ask),
    computed<ofModel<&LtraModel::td>>("", 25, Ask),
};
constexpr auto instanceParams =
    joinRows(line_rows::initialConditions(6), line_rows::nodes(13), byIdOnly(unnamedInstanceRows));

constexpr std::array valueRows{
    ruled<rows::ignore<bool>, isLossyLine>("ltra", 0, SetAsk), field<&LtraModel::r>("r", 1, SetAsk | Unlisted),
    field<&LtraModel::l>("l", 2, SetAsk | Unlisted),           field<&LtraModel::g>("g", 3, SetAsk | Unlisted),
    field<&LtraModel::c>("c", 4, SetAsk | Unlisted),           field<&LtraModel::len>("len", 5, SetAsk | Unlisted),
};
// Rows that share a field displace one another: nosteplimit after steplimit turns 32 into 33, and
// both rows then answer 33.
constexpr std::array optionRows{
    option<&LtraModel::controlMode, LineControl::None>("nocontrol"),
    option<&LtraModel::stepLimit, LineStepLimit::Always>("steplimit"),
    option<&LtraModel::stepLimit, LineStepLimit::AtCorners>("nosteplimit"),
    option<&LtraModel::interpolation, LineInterpolation::Linear>("lininterp"),
    option<&LtraModel::interpolation, LineInterpolation::Quadratic>("quadinterp"),
    option<&LtraModel::interpolation, LineInterpolation::Mixed>("mixedinterp"),
    option<&LtraModel::truncnr, true>("truncnr", 46),
    option<&LtraModel::truncdontcut, true>("truncdontcut", 47),
    field<&LtraModel::compactrel>("compactrel", 42, SetAsk | Unlisted),
    field<&LtraModel::compactabs>("compactabs", 43, SetAsk | Unlisted),
};
// Full and Half take their ids 26 and 27 from the enum.
constexpr std::array unnamedModelRows{
    field<&LtraModel::spare22>("", 22, SetAsk),
    field<&LtraModel::spare23>("", 23, SetAsk),
    option<&LtraModel::controlMode, LineControl::Full>(""),
    option<&LtraModel::controlMode, LineControl::Half>(""),
    option<&LtraModel::spareFlag29, true>("", 29),
    option<&LtraModel::spareFlag29, false>("", 30),
    field<&LtraModel::chopReltol>("", 44, SetAsk),
    field<&LtraModel::spare45>("", 45, SetAsk),
};
constexpr auto modelParams = joinRows(valueRows, line_rows::cornerTolerances<&LtraModel::cornerTest>(11), optionRows,
                                      byIdOnly(unnamedModelRows));

}  // namespace

// The extern declaration in ltra.h gives this const object external linkage. One loadMatrix serves
// both DC and transient analysis, choosing by the circuit's mode.
constinit const DeviceType ltraType{
    .name = "LTRA",
    .description = "Lossy transmission line",
    .terminalNames = lineTerminalNames,
    .instanceParams = instanceParams,
    .modelParams = modelParams,
    .records = recordsOf<LtraInstance>,
    .prepare = LTRAprepare,
    .preparePz = LTRAprepare,
    .updateTemp = LTRAupdateTemp,
    .loadMatrix = LTRAloadMatrix,
    .truncError = LTRAtruncError,
    .acceptPoint = LTRAacceptPoint,
    .loadAc = LTRAloadAc,
};

}  // namespace zarel
