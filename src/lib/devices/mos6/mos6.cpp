// The parameters of the level-6 MOSFET and its type record.
#include "devices/mos6/mos6.h"

#include "devices/common/mosfet/mosfet_params.h"

namespace zarel {
namespace {

using enum ParamFlags;

// The template argument is the number of keywords in the string, 78, so a keyword added or removed
// here changes that number too.
constexpr auto instanceParams = mosInstanceTable<78>({
    .keywords =
        "l w ad as pd ps id cd is ig ib ibs ibd vgs vds vbs vbd nrd nrs off icvds icvgs icvbs temp ic sens_l "
        "sens_w dnode gnode snode bnode dnodeprime snodeprime rs sourceconductance rd drainconductance von vdsat "
        "sourcevcrit drainvcrit gmbs gm gds gbd gbs cgs cgd cgb cbd cbs cbd0 cbdsw0 cbs0 cbssw0 cqgs cqgd cqgb "
        "cqbd cqbs qgs qgd qgb qbd qbs p sens_l_dc sens_l_real sens_l_imag sens_l_mag sens_l_ph sens_l_cplx "
        "sens_w_dc sens_w_real sens_w_imag sens_w_mag sens_w_ph sens_w_cplx",
});

// These rows carry 0 in the place of an id. The numbers stand in the .ids list of modelParams, as
// kv 102 or lambda1 114, so a keyword added here needs an entry there as well.
constexpr std::array ownModelRows{
    field<&Mos6Model::kv>("kv", 0, SetAsk),           field<&Mos6Model::nv>("nv", 0, SetAsk),
    field<&Mos6Model::kc>("kc", 0, SetAsk),           field<&Mos6Model::nc>("nc", 0, SetAsk),
    field<&Mos6Model::nvth>("nvth", 0, SetAsk),       field<&Mos6Model::ps>("ps", 0, SetAsk),
    field<&Mos6Model::gamma1>("gamma1", 0, SetAsk),   field<&Mos6Model::sigma>("sigma", 0, SetAsk),
    field<&Mos6Model::lambda0>("lambda0", 0, SetAsk), field<&Mos6Model::lambda1>("lambda1", 0, SetAsk),
};

// The 42 counts keywords, not ids: vto and vt0 share 101, and u0 and uo share 132, which leaves 40
// different numbers, 101 to 140.
constexpr auto modelParams = mosModelTable<42>({
    .ownRows = ownModelRows,
    .ids = "type 140 vto 101 vt0 101 kv 102 nv 103 kc 104 nc 105 nvth 106 ps 107 gamma 108 gamma1 109 sigma 110 "
           "phi 111 lambda 112 lambda0 113 lambda1 114 rd 115 rs 116 cbd 117 cbs 118 is 119 pb 120 cgso 121 "
           "cgdo 122 cgbo 123 rsh 131 cj 124 mj 125 cjsw 126 mjsw 127 js 128 ld 130 tox 129 u0 132 uo 132 fc 133 "
           "nmos 137 pmos 138 tpg 135 nsub 134 nss 136 tnom 139",
});

}  // namespace

// constinit makes the build fail if this record ever needs work at run time, so code that runs
// before main can already read it.
constinit const DeviceType mos6Type =
    mosfetType<Mos6Instance>("Mos6", "Level 6 MOSfet model with Meyer capacitance model", instanceParams, modelParams);

}  // namespace zarel
