// The parameters of the level-6 MOSFET and its type record.
#include "devices/mos6/mos6.h"

#include "devices/common/mosfet/mosfet_params.h"

namespace zarel {
namespace {

using enum ParamFlags;

constexpr auto instanceParams = mosInstanceTable<78>({
    .keywords =
        "l w ad as pd ps id cd is ig ib ibs ibd vgs vds vbs vbd nrd nrs off icvds icvgs icvbs temp ic sens_l "
        "sens_w dnode gnode snode bnode dnodeprime snodeprime rs sourceconductance rd drainconductance von vdsat "
        "sourcevcrit drainvcrit gmbs gm gds gbd gbs cgs cgd cgb cbd cbs cbd0 cbdsw0 cbs0 cbssw0 cqgs cqgd cqgb "
        "cqbd cqbs qgs qgd qgb qbd qbs p sens_l_dc sens_l_real sens_l_imag sens_l_mag sens_l_ph sens_l_cplx "
        "sens_w_dc sens_w_real sens_w_imag sens_w_mag sens_w_ph sens_w_cplx",
});

constexpr std::array modelParams{
    mosRow("type", 140),
    mosRow("vto", 101),
    mosRow("vt0", 101),
    field<&Mos6Model::kv>("kv", 102, SetAsk),
    field<&Mos6Model::nv>("nv", 103, SetAsk),
    field<&Mos6Model::kc>("kc", 104, SetAsk),
    field<&Mos6Model::nc>("nc", 105, SetAsk),
    field<&Mos6Model::nvth>("nvth", 106, SetAsk),
    field<&Mos6Model::ps>("ps", 107, SetAsk),
    mosRow("gamma", 108),
    field<&Mos6Model::gamma1>("gamma1", 109, SetAsk),
    field<&Mos6Model::sigma>("sigma", 110, SetAsk),
    mosRow("phi", 111),
    mosRow("lambda", 112),
    field<&Mos6Model::lambda0>("lambda0", 113, SetAsk),
    field<&Mos6Model::lambda1>("lambda1", 114, SetAsk),
    mosRow("rd", 115),
    mosRow("rs", 116),
    mosRow("cbd", 117),
    mosRow("cbs", 118),
    mosRow("is", 119),
    mosRow("pb", 120),
    mosRow("cgso", 121),
    mosRow("cgdo", 122),
    mosRow("cgbo", 123),
    mosRow("rsh", 131),
    mosRow("cj", 124),
    mosRow("mj", 125),
    mosRow("cjsw", 126),
    mosRow("mjsw", 127),
    mosRow("js", 128),
    mosRow("ld", 130),
    mosRow("tox", 129),
    mosRow("u0", 132),
    mosRow("uo", 132),
    mosRow("fc", 133),
    mosRow("nmos", 137),
    mosRow("pmos", 138),
    mosRow("tpg", 135),
    mosRow("nsub", 134),
    mosRow("nss", 136),
    mosRow("tnom", 139),
};

}  // namespace

constinit const DeviceType mos6Type =
    mosfetType<Mos6Instance>("Mos6", "Level 6 MOSfet model with Meyer capacitance model", instanceParams, modelParams);

}  // namespace zarel
