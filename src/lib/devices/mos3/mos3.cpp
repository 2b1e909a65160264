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
    // Stores the card's value only. `narrowFactor` follows from it in deriveModel, so until that
    // runs, asking for "delta" still answers the former factor, 0 at first.
    model.delta.set(delta);
}
double narrowFactorOf(const Mos3Model& model) {
    return model.narrowFactor;
}
double deltaOf(const Mos3Model& model) {
    return model.delta;
}

// `ids` gives numbers by name and not by position: sens_l_dc stands before sens_w_dc in `keywords`
// but has the higher number, 76 against 75.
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

// `ruled` pairs a setter with a getter that reads another member. After a card with delta = 1,
// "input_delta" answers 1, while "delta" answers the length in metres that deriveModel made of it.
constexpr std::array levelModelRows{
    computed<xdOf>("xd", 0, SetAsk),
    computed<alphaOf>("alpha", 0, SetAsk),
    field<&Mos3Model::eta>("eta", 0, SetAsk),
    ruled<setDelta, narrowFactorOf>("delta", 0, SetAsk),
    computed<deltaOf>("input_delta", 0, SetAsk | Alias),
    field<&Mos3Model::theta>("theta", 0, SetAsk),
    field<&Mos3Model::kappa>("kappa", 0, SetAsk),
};
constexpr auto ownModelRows = joinRows(mosfet::shortChannelRows, levelModelRows);

// This level has no lambda, so from rd on the numbers part from those of levels 1 and 2: rd is 105
// here and 106 there. The 44 names take 42 numbers, with vto and vt0 sharing 101 and u0 and uo
// sharing 122; 136 and 137 are not used.
constexpr auto modelParams = mosModelTable<44>({
    .ownRows = ownModelRows,
    .ids = "type 144 nmos 133 pmos 134 vto 101 vt0 101 kp 102 gamma 103 phi 104 rd 105 rs 106 cbd 107 cbs 108 "
           "is 109 pb 110 cgso 111 cgdo 112 cgbo 113 rsh 114 cj 115 mj 116 cjsw 117 mjsw 118 js 119 tox 120 "
           "ld 121 u0 122 uo 122 fc 123 nsub 124 tpg 125 nss 126 vmax 131 xj 135 nfs 129 xd 138 alpha 139 "
           "eta 127 delta 128 input_delta 140 theta 130 kappa 132 tnom 141 kf 142 af 143",
    .unlisted = "js tnom",
});

}  // namespace

// The header's extern declaration gives this const object external linkage; the two tables it is
// built from stay local to this file.
constinit const DeviceType mos3Type =
    mosfetType<Mos3Instance>("Mos3", "Level 3 MOSfet model with Meyer capacitance model", instanceParams, modelParams);

}  // namespace zarel
