// The parameters of the level-2 MOSFET and its type record.
#include "devices/mos2/mos2.h"

#include "devices/common/mosfet/mosfet_params.h"

namespace zarel {
namespace {

using enum ParamFlags;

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

constexpr std::array modelParams{
    mosRow("type", 141),
    mosRow("vto", 101),
    mosRow("vt0", 101),
    mosRow("kp", 102),
    mosRow("gamma", 103),
    mosRow("phi", 104),
    mosRow("lambda", 105),
    mosRow("rd", 106),
    mosRow("rs", 107),
    mosRow("cbd", 108),
    mosRow("cbs", 109),
    mosRow("is", 110),
    mosRow("pb", 111),
    mosRow("cgso", 112),
    mosRow("cgdo", 113),
    mosRow("cgbo", 114),
    mosRow("rsh", 122),
    mosRow("cj", 115),
    mosRow("mj", 116),
    mosRow("cjsw", 117),
    mosRow("mjsw", 118),
    mosRow("js", 119),
    mosRow("tox", 120),
    mosRow("ld", 121),
    mosRow("u0", 123),
    mosRow("uo", 123),
    mosRow("fc", 124),
    mosRow("nmos", 135),
    mosRow("pmos", 136),
    mosRow("nsub", 125),
    mosRow("tpg", 126),
    mosRow("nss", 127),
    field<&Mos2Model::delta>("delta", 129, SetAsk),
    field<&Mos2Model::uexp>("uexp", 130, SetAsk),
    field<&Mos2Model::ucrit>("ucrit", 134, SetAsk),
    field<&Mos2Model::vmax>("vmax", 131, SetAsk),
    field<&Mos2Model::xj>("xj", 132, SetAsk),
    field<&Mos2Model::neff>("neff", 133, SetAsk),
    field<&Mos2Model::nfs>("nfs", 128, SetAsk),
    mosRow("tnom", 137, Unlisted),
    mosRow("kf", 139),
    mosRow("af", 140),
};

}  // namespace

constinit const DeviceType mos2Type =
    mosfetType<Mos2Instance>("Mos2", "Level 2 MOSfet model with Meyer capacitance model", instanceParams, modelParams);

}  // namespace zarel
