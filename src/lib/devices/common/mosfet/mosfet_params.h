// The parameters of the MOSFET levels. A keyword means the same on all of them, so its row is written once here; each
// level then builds its tables from these rows, in its own order and with its own ids.
#pragma once

#include <stdexcept>

#include "devices/common/device_kit.h"
#include "devices/common/device_rows.h"
#include "devices/common/mosfet/mosfet.h"

namespace zarel {

namespace mosfet {

using enum ParamFlags;
using enum MosDevice::BiasSlot;
using enum MosDevice::Terminal;
using enum MosInstance::Slot;

// The currents into the terminals, beside `cd`.
double gateCurrent(const MosInstance& mos, const SimCircuit& ckt);
double sourceCurrent(const MosInstance& mos, const SimCircuit& ckt);
double bulkCurrent(const MosInstance& mos, const SimCircuit& ckt);

double power(const MosInstance& mos, const SimCircuit& ckt);
std::string channelName(const MosModel& model);

template <double MosDevice::*Conductance>
double resistance(const MosDevice& device) {
    return inverseOrZero(device.*Conductance);
}

inline constexpr auto drainJunction = &MosDevice::drainJunction;
inline constexpr auto sourceJunction = &MosDevice::sourceJunction;

inline constexpr std::array instanceRows{
    field<&MosDevice::w>("w", 1, SetAsk | Unlisted),
    field<&MosDevice::l>("l", 2, SetAsk | Unlisted),
    field<&MosDevice::as>("as", 3, SetAsk | Unlisted),
    field<&MosDevice::ad>("ad", 4, SetAsk | Unlisted),
    field<&MosDevice::ps>("ps", 5, SetAsk | Unlisted),
    field<&MosDevice::pd>("pd", 6, SetAsk | Unlisted),
    field<&MosDevice::nrs>("nrs", 7, SetAsk | Unlisted),
    field<&MosDevice::nrd>("nrd", 8, SetAsk | Unlisted),
    field<&MosDevice::off>("off", 9, Set),
    ruled<setInitialVoltages>("ic", 10, Set),
    field<&MosDevice::icvbs>("icvbs", 11, SetAsk | Unlisted),
    field<&MosDevice::icvds>("icvds", 12, SetAsk | Unlisted),
    field<&MosDevice::icvgs>("icvgs", 13, SetAsk | Unlisted),
    inert<bool>("sens_w", 14, Set),
    inert<bool>("sens_l", 15, Set),
    computed<bulkCurrent>("ib", 16, Ask),
    computed<gateCurrent>("ig", 17, Ask),
    computed<sourceCurrent>("is", 18, Ask),
    computed<power>("p", 19, Ask | Unlisted),
    celsius<&MosInstance::temp>("temp", 20, SetAsk | Unlisted),
    terminalNode<Drain>("dnode", 203, Ask | Unlisted),
    terminalNode<Gate>("gnode", 204, Ask | Unlisted),
    terminalNode<Source>("snode", 205, Ask | Unlisted),
    terminalNode<Bulk>("bnode", 206, Ask | Unlisted),
    field<&MosDevice::dnodeprime, &InnerNode::number>("dnodeprime", 207, Ask | Unlisted),
    field<&MosDevice::snodeprime, &InnerNode::number>("snodeprime", 208, Ask | Unlisted),
    field<&MosDevice::sourceconductance>("sourceconductance", 209, Ask | Unlisted),
    field<&MosDevice::drainconductance>("drainconductance", 210, Ask | Unlisted),
    field<&MosDevice::von>("von", 211, Ask),
    field<&MosDevice::vdsat>("vdsat", 212, Ask),
    field<sourceJunction, &BulkJunction::vcrit>("sourcevcrit", 213, Ask | Unlisted),
    field<drainJunction, &BulkJunction::vcrit>("drainvcrit", 214, Ask | Unlisted),
    field<&MosDevice::cd>("id", 215, Ask),
    field<&MosDevice::cd>("cd", 215, Ask | Alias),
    field<sourceJunction, &BulkJunction::current>("ibs", 216, Ask),
    field<drainJunction, &BulkJunction::current>("ibd", 217, Ask),
    field<&MosDevice::gmbs>("gmb", 218, Ask),
    field<&MosDevice::gmbs>("gmbs", 218, Ask | Alias),
    field<&MosDevice::gm>("gm", 219, Ask),
    field<&MosDevice::gds>("gds", 220, Ask),
    field<drainJunction, &BulkJunction::conductance>("gbd", 221, Ask),
    field<sourceJunction, &BulkJunction::conductance>("gbs", 222, Ask),
    field<drainJunction, &BulkJunction::capacitance>("cbd", 223, Ask),
    field<sourceJunction, &BulkJunction::capacitance>("cbs", 224, Ask),
    field<drainJunction, &BulkJunction::bottomCap>("cbd0", 225, Ask),
    field<drainJunction, &BulkJunction::sidewallCap>("cbdsw0", 226, Ask),
    field<sourceJunction, &BulkJunction::bottomCap>("cbs0", 227, Ask),
    field<sourceJunction, &BulkJunction::sidewallCap>("cbssw0", 228, Ask),
    stateSlot<Vbd>("vbd", 229, Ask | Unlisted),
    stateSlot<Vbs>("vbs", 230, Ask),
    stateSlot<Vgs>("vgs", 231, Ask),
    stateSlot<Vds>("vds", 232, Ask),
    stateSlot<Capgs>("cgs", 233, Ask),
    stateSlot<Qgs>("qgs", 234, Ask | Unlisted),
    stateSlot<Cqgs>("cqgs", 235, Ask | Unlisted),
    stateSlot<Capgd>("cgd", 236, Ask),
    stateSlot<Qgd>("qgd", 237, Ask | Unlisted),
    stateSlot<Cqgd>("cqgd", 238, Ask | Unlisted),
    stateSlot<Capgb>("cgb", 239, Ask),
    stateSlot<Qgb>("qgb", 240, Ask | Unlisted),
    stateSlot<Cqgb>("cqgb", 241, Ask | Unlisted),
    stateSlot<Qbd>("qbd", 242, Ask | Unlisted),
    stateSlot<Cqbd>("cqbd", 243, Ask | Unlisted),
    stateSlot<Qbs>("qbs", 244, Ask | Unlisted),
    stateSlot<Cqbs>("cqbs", 245, Ask | Unlisted),
    inert<double>("sens_l_real", 246, Ask | Unlisted),
    inert<double>("sens_l_imag", 247, Ask | Unlisted),
    inert<double>("sens_l_mag", 248, Ask | Unlisted),
    inert<double>("sens_l_ph", 249, Ask | Unlisted),
    inert<Complex>("sens_l_cplx", 250, Ask | Unlisted),
    inert<double>("sens_w_real", 251, Ask | Unlisted),
    inert<double>("sens_w_imag", 252, Ask | Unlisted),
    inert<double>("sens_w_mag", 253, Ask | Unlisted),
    inert<double>("sens_w_ph", 254, Ask | Unlisted),
    inert<Complex>("sens_w_cplx", 255, Ask | Unlisted),
    inert<double>("sens_l_dc", 256, Ask | Unlisted),
    inert<double>("sens_w_dc", 257, Ask | Unlisted),
    computed<resistance<&MosDevice::sourceconductance>>("rs", 258, Ask),
    computed<resistance<&MosDevice::drainconductance>>("rd", 259, Ask),
};

// Each level gives these their ids.
inline constexpr std::array modelRows{
    computed<channelName>("type", 0, Ask),           ruled<setChannelType<1>>("nmos", 0, Set),
    ruled<setChannelType<-1>>("pmos", 0, Set),       field<&MosModel::vto>("vto", 0, SetAsk),
    field<&MosModel::vto>("vt0", 0, SetAsk | Alias), field<&MosModel::kp>("kp", 0, SetAsk),
    field<&MosModel::gamma>("gamma", 0, SetAsk),     field<&MosModel::phi>("phi", 0, SetAsk),
    field<&MosModel::lambda>("lambda", 0, SetAsk),   field<&MosModel::ld>("ld", 0, SetAsk),
    field<&MosModel::tox>("tox", 0, SetAsk),         field<&MosModel::u0>("u0", 0, SetAsk),
    field<&MosModel::u0>("uo", 0, SetAsk | Alias),   field<&MosModel::nsub>("nsub", 0, SetAsk),
    field<&MosModel::nss>("nss", 0, SetAsk),         field<&MosModel::tpg>("tpg", 0, SetAsk),
    field<&MosModel::rd>("rd", 0, SetAsk),           field<&MosModel::rs>("rs", 0, SetAsk),
    field<&MosModel::rsh>("rsh", 0, SetAsk),         field<&MosModel::cgso>("cgso", 0, SetAsk),
    field<&MosModel::cgdo>("cgdo", 0, SetAsk),       field<&MosModel::cgbo>("cgbo", 0, SetAsk),
    field<&MosModel::is>("is", 0, SetAsk),           field<&MosModel::js>("js", 0, SetAsk),
    field<&MosModel::cbd>("cbd", 0, SetAsk),         field<&MosModel::cbs>("cbs", 0, SetAsk),
    field<&MosModel::cj>("cj", 0, SetAsk),           field<&MosModel::cjsw>("cjsw", 0, SetAsk),
    field<&MosModel::mj>("mj", 0, SetAsk),           field<&MosModel::mjsw>("mjsw", 0, SetAsk),
    field<&MosModel::pb>("pb", 0, SetAsk),           field<&MosModel::fc>("fc", 0, SetAsk),
    celsius<&MosModel::tnom>("tnom", 0, SetAsk),     field<&MosModel::kf>("kf", 0, SetAsk),
    field<&MosModel::af>("af", 0, SetAsk),
};

// Those of levels 2 and 3.
inline constexpr std::array shortChannelRows{
    field<&ShortChannelMosModel::vmax>("vmax", 0, SetAsk),
    field<&ShortChannelMosModel::xj>("xj", 0, SetAsk),
    field<&ShortChannelMosModel::nfs>("nfs", 0, SetAsk),
};

// A keyword that is not among the rows stops the compilation.
consteval const ParamInfo& rowNamed(ParamTable rows, std::string_view keyword) {
    for (const ParamInfo& row : rows) {
        if (row.keyword == keyword) return row;
    }
    throw std::logic_error("no such keyword");
}

// Takes the first word off a text in which single blanks divide the words.
constexpr std::string_view takeWord(std::string_view& words) {
    const std::string_view word = words.substr(0, words.find(' '));
    words.remove_prefix(std::min(word.size() + 1, words.size()));
    return word;
}

constexpr bool isAmong(std::string_view word, std::string_view words) {
    while (!words.empty()) {
        if (takeWord(words) == word) return true;
    }
    return false;
}

// Takes a word of decimal digits off a text of words.
consteval int takeNumber(std::string_view& words) {
    const std::string_view digits = takeWord(words);
    if (digits.empty()) throw std::logic_error("no number");
    int number = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9') throw std::logic_error("not a number");
        number = 10 * number + (digit - '0');
    }
    return number;
}

// The id that follows the keyword in a text of keywords and ids, or `id` when the keyword is not there.
consteval int idAfter(std::string_view keyword, std::string_view keywordsAndIds, int id) {
    while (!keywordsAndIds.empty()) {
        const std::string_view word = takeWord(keywordsAndIds);
        const int number = takeNumber(keywordsAndIds);
        if (word == keyword) return number;
    }
    return id;
}

// The ids of levels 2 and 3, from those of levels 1 and 6: runs of them have moved.
constexpr int denseId(int id) {
    constexpr struct {
        int first, last, to;
    } runs[] = {{20, 20, 77}, {203, 245, 22}, {246, 250, 70}, {251, 255, 65}, {256, 257, 75}, {258, 259, 78}};
    for (const auto& [first, last, to] : runs) {
        if (id >= first && id <= last) return id - first + to;
    }
    return id;
}

}  // namespace mosfet

// How a level orders, numbers and lists its instance parameters.
struct MosInstanceLayout {
    std::string_view keywords;  // in the order of the table
    std::string_view unlisted;  // those that only this level leaves out of its listings
    std::string_view askable;   // settable rows that this level lists among the askable ones, though none answers
    bool denseIds = false;
    std::string_view ids;  // keywords, each followed by the id that only this level gives it
};

template <std::size_t Size>
consteval std::array<ParamInfo, Size> mosInstanceTable(const MosInstanceLayout& layout) {
    using namespace mosfet;
    std::array<ParamInfo, Size> table{};
    std::string_view keywords = layout.keywords;
    int lastId = 0;
    for (ParamInfo& row : table) {
        row = rowNamed(instanceRows, takeWord(keywords));
        if (layout.denseIds) row.id = denseId(row.id);
        row.id = idAfter(row.keyword, layout.ids, row.id);
        if (isAmong(row.keyword, layout.unlisted)) row.flags |= Unlisted;
        if (isAmong(row.keyword, layout.askable)) row.flags |= Ask | Unlisted;
        if (row.id != lastId) row.flags &= ~Alias;  // a level may have only the second name
        lastId = row.id;
    }
    if (!keywords.empty()) throw std::logic_error("more keywords than rows");
    return table;
}

// The type record of a level.
template <class Instance>
constexpr DeviceType mosfetType(std::string_view name, std::string_view description, ParamTable instanceParams,
                                ParamTable modelParams) {
    DeviceType type{
        .name = name,
        .description = description,
        .terminalNames = mosTerminalNames,
        .instanceParams = instanceParams,
        .modelParams = modelParams,
        .listedByDefault = true,
        .records = recordsOf<Instance>,
        .prepare = MOSprepare<Instance>,
        .updateTemp = MOSupdateTemp<Instance>,
        .takeIc = MOStakeIc,
        .loadMatrix = MOSloadMatrix<Instance>,
        .convCheck = MOSconvCheck,
        .truncError = MOStruncError,
    };
    if constexpr (Instance::level.smallSignal) {
        type.preparePz = MOSpreparePz;
        type.loadAc = loadAcFromPz<MOSloadPz>;
        type.loadPz = MOSloadPz;
        type.loadDisto = MOSloadDisto<Instance>;
        type.evalNoise = MOSevalNoise;
    }
    return type;
}

// How a level orders and numbers its model parameters.
struct MosModelLayout {
    ParamTable ownRows;         // of the parameters that only this level has, with the id 0
    std::string_view ids;       // the keywords in the order of the table, each followed by its id
    std::string_view unlisted;  // those that this level leaves out of its listings
};

template <std::size_t Size>
consteval std::array<ParamInfo, Size> mosModelTable(const MosModelLayout& layout) {
    using namespace mosfet;
    std::array<ParamInfo, Size> table{};
    std::string_view ids = layout.ids;
    for (ParamInfo& row : table) {
        const std::string_view keyword = takeWord(ids);
        const auto isOwn = [&](const ParamInfo& own) { return own.keyword == keyword; };
        row = rowNamed(std::ranges::any_of(layout.ownRows, isOwn) ? layout.ownRows : ParamTable(modelRows), keyword);
        row.id = takeNumber(ids);
        if (isAmong(keyword, layout.unlisted)) row.flags |= Unlisted;
    }
    if (!ids.empty()) throw std::logic_error("more keywords than rows");
    return table;
}

}  // namespace zarel
