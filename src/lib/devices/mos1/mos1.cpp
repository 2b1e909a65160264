// The parameters of the level-1 MOSFET and its type record.
#include "devices/mos1/mos1.h"

#include "devices/common/mosfet/mosfet_params.h"

namespace zarel {
namespace {

constexpr auto instanceParams = mosInstanceTable<78>({
    .keywords =
        "l w ad as pd ps nrd nrs off icvds icvgs icvbs temp ic sens_l sens_w id is ig ib ibd ibs vgs vds vbs vbd "
        "dnode gnode snode bnode dnodeprime snodeprime von vdsat sourcevcrit drainvcrit rs sourceconductance rd "
        "drainconductance gm gds gmb gmbs gbd gbs cbd cbs cgs cgd cgb cqgs cqgd cqgb cqbd cqbs cbd0 cbdsw0 cbs0 "
        "cbssw0 qgs qgd qgb qbd qbs p sens_l_dc sens_l_real sens_l_imag sens_l_mag sens_l_ph sens_l_cplx sens_w_dc "
        "sens_w_real sens_w_imag sens_w_mag sens_w_ph sens_w_cplx",
    .unlisted = "ibs ibd gbd gbs",
});

constexpr std::array modelParams{
    mosRow("type", 133), mosRow("vto", 101),    mosRow("vt0", 101),  mosRow("kp", 102),   mosRow("gamma", 103),
    mosRow("phi", 104),  mosRow("lambda", 105), mosRow("rd", 106),   mosRow("rs", 107),   mosRow("cbd", 108),
    mosRow("cbs", 109),  mosRow("is", 110),     mosRow("pb", 111),   mosRow("cgso", 112), mosRow("cgdo", 113),
    mosRow("cgbo", 114), mosRow("rsh", 122),    mosRow("cj", 115),   mosRow("mj", 116),   mosRow("cjsw", 117),
    mosRow("mjsw", 118), mosRow("js", 119),     mosRow("tox", 120),  mosRow("ld", 121),   mosRow("u0", 123),
    mosRow("uo", 123),   mosRow("fc", 124),     mosRow("nmos", 128), mosRow("pmos", 129), mosRow("nsub", 125),
    mosRow("tpg", 126),  mosRow("nss", 127),    mosRow("tnom", 130), mosRow("kf", 131),   mosRow("af", 132),
};

}  // namespace

constinit const DeviceType mos1Type =
    mosfetType<Mos1Instance>("Mos1", "Level 1 MOSfet model with Meyer capacitance model", instanceParams, modelParams);

}  // namespace zarel
