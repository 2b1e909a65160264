// The parameters of the level-1 MOSFET and its type record.
#include "devices/mos1/mos1.h"

#include "devices/common/mosfet/mosfet_params.h"

namespace zarel {
namespace {

// The 78 is the number of names in `keywords`, so adding or dropping a name changes both.
constexpr auto instanceParams = mosInstanceTable<78>({
    .keywords =
        "l w ad as pd ps nrd nrs off icvds icvgs icvbs temp ic sens_l sens_w id is ig ib ibd ibs vgs vds vbs vbd "
        "dnode gnode snode bnode dnodeprime snodeprime von vdsat sourcevcrit drainvcrit rs sourceconductance rd "
        "drainconductance gm gds gmb gmbs gbd gbs cbd cbs cgs cgd cgb cqgs cqgd cqgb cqbd cqbs cbd0 cbdsw0 cbs0 "
        "cbssw0 qgs qgd qgb qbd qbs p sens_l_dc sens_l_real sens_l_imag sens_l_mag sens_l_ph sens_l_cplx sens_w_dc "
        "sens_w_real sens_w_imag sens_w_mag sens_w_ph sens_w_cplx",
    .unlisted = "ibs ibd gbd gbs",
});

// The 35 counts names, not numbers: vto and vt0 share 101, and u0 and uo share 123, which leaves
// 33 numbers, 101 to 133 without a gap.
constexpr auto modelParams = mosModelTable<35>({
    .ids = "type 133 vto 101 vt0 101 kp 102 gamma 103 phi 104 lambda 105 rd 106 rs 107 cbd 108 cbs 109 is 110 "
           "pb 111 cgso 112 cgdo 113 cgbo 114 rsh 122 cj 115 mj 116 cjsw 117 mjsw 118 js 119 tox 120 ld 121 "
           "u0 123 uo 123 fc 124 nmos 128 pmos 129 nsub 125 tpg 126 nss 127 tnom 130 kf 131 af 132",
});

}  // namespace

// With constinit the compiler refuses an initializer that is not constant, so the record is
// complete before any dynamic initialization runs.
constinit const DeviceType mos1Type =
    mosfetType<Mos1Instance>("Mos1", "Level 1 MOSfet model with Meyer capacitance model", instanceParams, modelParams);

}  // namespace zarel
