// The parameter rows of the KORM models. A triple takes three consecutive ids: its base keyword, then the keyword with
// the prefix "l" for its length part, then with "w" for its width part.
#pragma once

#include <stdexcept>
#include <utility>

#include "devices/common/korm/korm_device.h"
#include "engine/param_rows.h"

namespace zarel {

namespace korm {

using enum ParamFlags;

// The keywords of the length and width parts, one after the other without separators.
template <auto& Triples>
inline constexpr std::size_t prefixedLength = [] {
    std::size_t length = 0;
    for (const auto& triple : Triples) length += 2 * (triple.keyword.size() + 1);
    return length;
}();

template <auto& Triples>
inline constexpr auto prefixedKeywords = [] {
    std::array<char, prefixedLength<Triples>> text{};
    std::size_t at = 0;
    for (const auto& triple : Triples) {
        for (const char prefix : {'l', 'w'}) {
            text[at++] = prefix;
            for (const char c : triple.keyword) text[at++] = c;
        }
    }
    return text;
}();

// The keyword of part 1 (length) or 2 (width) of a triple.
template <auto& Triples>
consteval std::string_view prefixedKeyword(std::size_t index, std::size_t part) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < index; ++i) at += 2 * (Triples[i].keyword.size() + 1);
    const std::size_t length = Triples[index].keyword.size() + 1;
    return {prefixedKeywords<Triples>.data() + at + (part - 1) * length, length};
}

template <auto& Triples, std::size_t First, std::size_t... I>
consteval auto tripleRowsOf(int firstId, std::index_sequence<I...>) {
    std::array<ParamInfo, 3 * sizeof...(I)> rows{};
    std::size_t at = 0;
    ((rows[at++] =
          field<Triples[First + I].triple, &SizeTriple::base>(Triples[First + I].keyword, firstId + 3 * I, SetAsk),
      rows[at++] = field<Triples[First + I].triple, &SizeTriple::byLength>(prefixedKeyword<Triples>(First + I, 1),
                                                                           firstId + 3 * I + 1, SetAsk),
      rows[at++] = field<Triples[First + I].triple, &SizeTriple::byWidth>(prefixedKeyword<Triples>(First + I, 2),
                                                                          firstId + 3 * I + 2, SetAsk)),
     ...);
    return rows;
}

}  // namespace korm

// The rows of `Count` triples from the one at `First`, with ids from `firstId` on.
template <auto& Triples, std::size_t First, std::size_t Count>
consteval auto tripleRows(int firstId) {
    return korm::tripleRowsOf<Triples, First>(firstId, std::make_index_sequence<Count>{});
}

// Both models have these instance parameters.
inline constexpr std::array kormInstanceParams{
    field<&MosDevice::l>("l", 2, ParamFlags::SetAsk),        field<&MosDevice::w>("w", 1, ParamFlags::SetAsk),
    field<&MosDevice::ad>("ad", 4, ParamFlags::SetAsk),      field<&MosDevice::as>("as", 3, ParamFlags::SetAsk),
    field<&MosDevice::pd>("pd", 6, ParamFlags::SetAsk),      field<&MosDevice::ps>("ps", 5, ParamFlags::SetAsk),
    field<&MosDevice::nrd>("nrd", 8, ParamFlags::SetAsk),    field<&MosDevice::nrs>("nrs", 7, ParamFlags::SetAsk),
    field<&MosDevice::off>("off", 9, ParamFlags::SetAsk),    field<&MosDevice::icvds>("vds", 11, ParamFlags::SetAsk),
    field<&MosDevice::icvgs>("vgs", 12, ParamFlags::SetAsk), field<&MosDevice::icvbs>("vbs", 10, ParamFlags::SetAsk),
    ruled<setInitialVoltages>("ic", 13, ParamFlags::Set),
};

// The rows of the model values that follow the triples, from `tox` to `pmos`. KORM2 has `vgg` and `vbb` after `vdd`,
// and its own rule for `xpart`.
template <std::size_t Size>
consteval std::array<ParamInfo, Size> kormModelTail(int firstId, std::span<const ParamInfo> supplies,
                                                    const ParamInfo& xpart) {
    using enum ParamFlags;
    const std::array head{
        field<&KormModel::tox>("tox", 0, SetAsk),
        field<&KormModel::temp>("temp", 0, SetAsk),
        field<&KormModel::vdd>("vdd", 0, SetAsk),
    };
    const std::array tail{
        field<&KormModel::cgso>("cgso", 0, SetAsk), field<&KormModel::cgdo>("cgdo", 0, SetAsk),
        field<&KormModel::cgbo>("cgbo", 0, SetAsk), xpart,
        field<&KormModel::rsh>("rsh", 0, SetAsk),   field<&KormModel::js>("js", 0, SetAsk),
        field<&KormModel::pb>("pb", 0, SetAsk),     field<&KormModel::mj>("mj", 0, SetAsk),
        field<&KormModel::pbsw>("pbsw", 0, SetAsk), field<&KormModel::mjsw>("mjsw", 0, SetAsk),
        field<&KormModel::cj>("cj", 0, SetAsk),     field<&KormModel::cjsw>("cjsw", 0, SetAsk),
        field<&KormModel::wdf>("wdf", 0, SetAsk),   field<&KormModel::dell>("dell", 0, SetAsk),
        ruled<setChannelType<1>>("nmos", 0, Set),   ruled<setChannelType<-1>>("pmos", 0, Set),
    };
    std::array<ParamInfo, Size> rows{};
    std::size_t at = 0;
    for (const ParamInfo& row : head) rows[at++] = row;
    for (const ParamInfo& row : supplies) rows[at++] = row;
    for (const ParamInfo& row : tail) rows[at++] = row;
    if (at != Size) throw std::logic_error("the tail has another size");
    for (std::size_t i = 0; i < Size; ++i) rows[i].id = firstId + static_cast<int>(i);
    return rows;
}

// The rows of the values before the second run of triples: the two reductions and the zero-field mobility.
template <auto Mobility>
consteval std::array<ParamInfo, 3> kormReductions(int firstId, std::string_view mobility) {
    using enum ParamFlags;
    return {field<&KormModel::dl>("dl", firstId, SetAsk), field<&KormModel::dw>("dw", firstId + 1, SetAsk),
            field<Mobility>(mobility, firstId + 2, SetAsk)};
}

// The type record of a model whose instance record this is.
template <class Instance>
constexpr DeviceType kormDeviceType(std::string_view name, ParamTable modelParams) {
    return {
        .name = name,
        .description = "Valdane Short Channel IGFET Model",
        .terminalNames = mosTerminalNames,
        .instanceParams = kormInstanceParams,
        .modelParams = modelParams,
        .listedByDefault = true,
        .records = recordsOf<Instance>,
        .prepare = KORMprepare,
        .preparePz = MOSpreparePz,
        .updateTemp = KORMupdateTemp<Instance>,
        .takeIc = MOStakeIc,
        .loadMatrix = KORMloadMatrix<Instance>,
        .convCheck = MOSconvCheck,
        .truncError = KORMtruncError,
        .loadAc = loadAcFromPz<KORMloadPz>,
        .loadPz = KORMloadPz,
    };
}

}  // namespace zarel
