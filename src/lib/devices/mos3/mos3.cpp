// The parameters of the level-3 MOSFET and its type record.
#include "devices/mos3/mos3.h"

#include "devices/common/mosfet/mosfet_params.h"

namespace zarel {
namespace {

using enum ParamFlags;

// The derived values look like the others in a listing, but no card can set them.
double xdOf(const Mos3Model& model) {
    return model.xd;
}
double alphaOf(const Mos3Model& model) {
    return model.alpha;
}

// "delta" takes the card's value and answers what follows from it; "input_delta" answers the card's.
void setDelta(Mos3Model& model, double delta) {
    model.delta.set(delta);
}
double narrowFactorOf(const Mos3Model& model) {
    return model.narrowFactor;
}
double deltaOf(const Mos3Model& model) {
    return model.delta;
}

constexpr auto instanceParams = mosInstanceTable<79>({
    .keywords = "l w ad as pd ps id cd ibd ibs is ig ib vgs vds vbs vbd nrd nrs off icvds icvgs icvbs ic temp sens_l "
                "sens_w dnode gnode snode bnode dnodeprime snodeprime von vdsat sourcevcrit drainvcrit rs "
                "sourceconductance rd drainconductance gm gds gmb gmbs gbd gbs cbd cbs cgs cgd cgb cqgs cqgd cqgb cqbd "
                "cqbs cbd0 cbdsw0 cbs0 cbssw0 qbs qgs qgd qgb qbd p sens_l_dc sens_l_real sens_l_imag sens_l_cplx "
                "sens_l_mag sens_l_ph sens_w_dc sens_w_real sens_w_imag sens_w_mag sens_w_ph sens_w_cplx",
    .unlisted = "ib ig is ibs ibd gbd gbs cbd0 cbdsw0 cbs0 cbssw0",
    .askable = "ic",
    .denseIds = true,
    .ids = "sens_w_dc 75 sens_l_dc 76",
});

constexpr std::array modelParams{
    mosRow("type", 144),
    mosRow("nmos", 133),
    mosRow("pmos", 134),
    mosRow("vto", 101),
    mosRow("vt0", 101),
    mosRow("kp", 102),
    mosRow("gamma", 103),
    mosRow("phi", 104),
    mosRow("rd", 105),
    mosRow("rs", 106),
    mosRow("cbd", 107),
    mosRow("cbs", 108),
    mosRow("is", 109),
    mosRow("pb", 110),
    mosRow("cgso", 111),
    mosRow("cgdo", 112),
    mosRow("cgbo", 113),
    mosRow("rsh", 114),
    mosRow("cj", 115),
    mosRow("mj", 116),
    mosRow("cjsw", 117),
    mosRow("mjsw", 118),
    mosRow("js", 119, Unlisted),
    mosRow("tox", 120),
    mosRow("ld", 121),
    mosRow("u0", 122),
    mosRow("uo", 122),
    mosRow("fc", 123),
    mosRow("nsub", 124),
    mosRow("tpg", 125),
    mosRow("nss", 126),
    field<&Mos3Model::vmax>("vmax", 131, SetAsk),
    field<&Mos3Model::xj>("xj", 135, SetAsk),
    field<&Mos3Model::nfs>("nfs", 129, SetAsk),
    computed<xdOf>("xd", 138, SetAsk),
    computed<alphaOf>("alpha", 139, SetAsk),
    field<&Mos3Model::eta>("eta", 127, SetAsk),
    ruled<setDelta, narrowFactorOf>("delta", 128, SetAsk),
    computed<deltaOf>("input_delta", 140, SetAsk | Alias),
    field<&Mos3Model::theta>("theta", 130, SetAsk),
    field<&Mos3Model::kappa>("kappa", 132, SetAsk),
    mosRow("tnom", 141, Unlisted),
    mosRow("kf", 142),
    mosRow("af", 143),
};

}  // namespace

constinit const DeviceType mos3Type =
    mosfetType<Mos3Instance>("Mos3", "Level 3 MOSfet model with Meyer capacitance model", instanceParams, modelParams);

}  // namespace zarel
