// The parameters of the level-2 MOSFET and its type record.
#include "devices/mos2/mos2.h"

#include "devices/common/mosfet/mosfet_params.h"

namespace zarel {
namespace {

using enum ParamFlags;

// The 79 is again the number of names in `keywords`, one more than at level 1, which has no "cd".
constexpr auto instanceParams = mosInstanceTable<79>({
    .keywords =
        "l w ad as pd ps id cd ibd ibs is ig ib vgs vds vbs vbd nrd nrs off icvds icvgs icvbs temp ic sens_l "
        "sens_w dnode gnode snode bnode dnodeprime snodeprime von vdsat sourcevcrit drainvcrit rs "
        "sourceconductance rd drainconductance gm gds gmb gmbs gbd gbs cbd cbs cgs cgd cgb cbd0 cbdsw0 cbs0 cbssw0 "
        "cqgs cqgd cqgb cqbd cqbs qgs qgd qgb qbd qbs p sens_l_dc sens_l_real sens_l_imag sens_l_cplx sens_l_mag "
        "sens_l_ph sens_w_dc sens_w_real sens_w_imag sens_w_mag sens_w_ph sens_w_cplx",
    .unlisted = "gbd gbs cbd0 cbdsw0 cbs0 cbssw0",
    .denseIds = true,
});

// The rows hold 0 where `ids` in modelParams has the numbers by name, such as delta 129 and ucrit
// 134. `delta` is inherited; the other three members are declared in Mos2Model itself.
constexpr std::array levelModelRows{
    field<&Mos2Model::delta>("delta", 0, SetAsk),
    field<&Mos2Model::uexp>("uexp", 0, SetAsk),
    field<&Mos2Model::ucrit>("ucrit", 0, SetAsk),
    field<&Mos2Model::neff>("neff", 0, SetAsk),
};
constexpr auto ownModelRows = joinRows(mosfet::shortChannelRows, levelModelRows);

// The numbers belong to this level alone: 128 is nfs here but nmos at level 1, and type is 141
// instead of 133. The 42 names take 40 numbers, because vto and vt0 share one, as do u0 and uo;
// 138 is not used.
constexpr auto modelParams = mosModelTable<42>({
    .ownRows = ownModelRows,
    .ids = "type 141 vto 101 vt0 101 kp 102 gamma 103 phi 104 lambda 105 rd 106 rs 107 cbd 108 cbs 109 is 110 "
           "pb 111 cgso 112 cgdo 113 cgbo 114 rsh 122 cj 115 mj 116 cjsw 117 mjsw 118 js 119 tox 120 ld 121 "
           "u0 123 uo 123 fc 124 nmos 135 pmos 136 nsub 125 tpg 126 nss 127 delta 129 uexp 130 ucrit 134 "
           "vmax 131 xj 132 neff 133 nfs 128 tnom 137 kf 139 af 140",
    .unlisted = "tnom",
});

}  // namespace

// The model type is not passed, but Mos2Instance names it as its `Model`.
constinit const DeviceType mos2Type =
    mosfetType<Mos2Instance>("Mos2", "Level 2 MOSfet model with Meyer capacitance model", instanceParams, modelParams);

}  // namespace zarel
