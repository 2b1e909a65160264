// KORM1, the first short-channel model: a threshold lowered by the drain, a mobility that follows vds from its
// zero-field value to its value at `vdd`, field degradation, velocity saturation and a limited subthreshold current,
// with charges split between the terminals. It works at the nominal temperature whatever the circuit's.
#pragma once

#include "devices/common/korm/korm_device.h"

namespace zarel {

// The values of one instance's size. The four mobility factors include cox Weff / Leff, which makes them A/V^2.
struct Korm1Sized {
    double vfb = 0;  // flat-band voltage, V
    double phi = 0;  // surface potential, V
    double k1 = 0;   // body-effect coefficients
    double k2 = 0;   //
    double eta = 0;  // barrier lowering by the drain, and its slopes by vbs and vds
    double x2e = 0;  //
    double x3e = 0;  //
    double muz = 0;  // zero-field mobility, and its slope by vbs
    double x2mz = 0;
    double mus = 0;  // mobility at vds = vdd, and its slopes by vbs and vds
    double x2ms = 0;
    double x3ms = 0;
    double u0 = 0;  // degradation by the gate field, and its slope by vbs, 1/V
    double x2u0 = 0;
    double u1 = 0;  // degradation by the drain field, and its slopes by vbs and vds, um/V
    double x2u1 = 0;
    double x3u1 = 0;
    double n0 = 0;  // subthreshold slope, and its slopes by vbs and vds; none from 200 on
    double nb = 0;
    double nd = 0;
};

struct Korm1Model : KormModel {
    SizeTriple vfb, phi, k1, k2, eta, x2e, x3e;
    Param<double> muz{0};  // cm^2/Vs
    SizeTriple x2mz, mus, x2ms, x3ms, u0, x2u0, u1, x2u1, x3u1, n0, nb, nd;

    bool zeroChargeToDrain() const { return xpart >= 1; }  // in saturation; else it takes 40 % of the channel's
};

struct Korm1Instance : KormInstance {
    using Model = Korm1Model;

    Korm1Sized sized;
};

// The triples in the order of their ids.
inline constexpr std::array<TripleField<Korm1Model, Korm1Sized>, 19> korm1Triples{{
    {"vfb", &Korm1Model::vfb, &Korm1Sized::vfb},    {"phi", &Korm1Model::phi, &Korm1Sized::phi},
    {"k1", &Korm1Model::k1, &Korm1Sized::k1},       {"k2", &Korm1Model::k2, &Korm1Sized::k2},
    {"eta", &Korm1Model::eta, &Korm1Sized::eta},    {"x2e", &Korm1Model::x2e, &Korm1Sized::x2e},
    {"x3e", &Korm1Model::x3e, &Korm1Sized::x3e},    {"x2mz", &Korm1Model::x2mz, &Korm1Sized::x2mz},
    {"mus", &Korm1Model::mus, &Korm1Sized::mus},    {"x2ms", &Korm1Model::x2ms, &Korm1Sized::x2ms},
    {"x3ms", &Korm1Model::x3ms, &Korm1Sized::x3ms}, {"u0", &Korm1Model::u0, &Korm1Sized::u0},
    {"x2u0", &Korm1Model::x2u0, &Korm1Sized::x2u0}, {"u1", &Korm1Model::u1, &Korm1Sized::u1},
    {"x2u1", &Korm1Model::x2u1, &Korm1Sized::x2u1}, {"x3u1", &Korm1Model::x3u1, &Korm1Sized::x3u1},
    {"n0", &Korm1Model::n0, &Korm1Sized::n0},       {"nb", &Korm1Model::nb, &Korm1Sized::nb},
    {"nd", &Korm1Model::nd, &Korm1Sized::nd},
}};

ErrorCode updateModel(Korm1Model& model);
ErrorCode updateInstance(const Korm1Model& model, Korm1Instance& device);

// The channel at a forward bias, with the derivatives of the number type.
template <class Number>
KormChannel<Number> korm1Channel(const Korm1Model& model, const Korm1Instance& device, const ChannelVoltages<Number>& v,
                                 bool withCharges);

KormChannel<Taylor1> channelAt(const Korm1Model& model, const Korm1Instance& device, const MosBias& forward,
                               bool withCharges);

void K1loadDisto(ModelList& models, SimCircuit& ckt, DistoTerms& terms);

extern const DeviceType korm1Type;

}  // namespace zarel
