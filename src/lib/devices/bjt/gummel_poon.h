// The equations of the bipolar transistor: Taylor1 for the Newton load, Taylor3 for distortion. The variable p is vbe
// and q is vbc.
//
// Each junction injects a current into the base, cbe and cbc. Their difference crosses it, thinned by the majority
// charge qb (1 at zero bias), which the Early effect lowers and high injection raises:
//
//     transport = (cbe - cbc) / qb
//     qb = q1 (1 + sqrt(1 + 4 q2)) / 2,    q1 = 1 / (1 - vbc/vaf - vbe/var),    q2 = cbe/ikf + cbc/ikr
#pragma once

#include "devices/bjt/bjt.h"

namespace zarel {

template <Taylor Number>
struct GummelPoon {
    const BJTModel& model;
    const BJTInstance& bjt;
    const double gmin;

    const Number vbe, vbc;
    const Number cbe = injected(vbe, model.nf);
    const Number cbc = injected(vbc, model.nr);
    const Number qb = baseCharge();

    GummelPoon(const BJTInstance& instance, JunctionVoltages bias, double leastConductance)
        : model(modelOf(instance)),
          bjt(instance),
          gmin(leastConductance),
          vbe(variableP<Number>(bias.input)),
          vbc(variableQ<Number>(bias.feedback)) {}

    // What a junction with the emission coefficient n injects at the voltage v.
    Number injected(const Number& v, double n) const {
        return idealJunction(v, bjt.csat, n * bjt.vt, n * bjt.vt) + gmin * v;
    }

    // From the collector to the emitter. `forward` is cbe, or what the excess phase leaves of it.
    Number transport(const Number& forward) const { return (forward - cbc) / qb; }

    // The two parts of the base current.
    Number baseToEmitter() const {
        return cbe / bjt.bfT + idealJunction(vbe, bjt.c2, model.ne * bjt.vt, model.nf * bjt.vt);
    }
    Number baseToCollector() const {
        return cbc / bjt.brT + idealJunction(vbc, bjt.c4, model.nc * bjt.vt, model.nr * bjt.vt);
    }

    Number qbe() const { return forwardTransitCharge() + bjt.emitterLayer.at(bjt.czbe, vbe); }
    Number qbc() const { return model.tr.value * cbc + bjt.collectorLayer.at(bjt.czbc, vbc); }

private:
    Number baseCharge() const {
        const Number q1 = 1 / (1 - model.invearlyvoltf * vbc - model.invearlyvoltr * vbe);
        if (bjt.oik == 0 && bjt.oikr == 0) return q1;
        const Number radicand = 1 + 4 * (bjt.oik * cbe + bjt.oikr * cbc);
        return radicand > 0 ? 0.5 * q1 * (1 + TAYsqrt(radicand)) : q1;
    }

    // The transit time grows as the base widens: tf (1 + xtf exp(vbc / (1.44 vtf)) (cbe / (cbe + itf))^2).
    Number forwardTransitCharge() const {
        const double tf = model.tf;
        if (tf == 0 || vbe <= 0) return tf * cbe;
        if (model.xtf == 0) return tf * cbe / qb;

        Number growth = model.xtf.value;
        if (model.transtimevbcfact != 0) growth *= TAYexp(model.transtimevbcfact * vbc);
        if (model.itf != 0) {
            const Number share = cbe / (cbe + model.itf * bjt.area);
            growth *= share * share;
        }
        return tf * cbe * (1 + growth) / qb;
    }
};

// The base resistance falls either because the base's charge grows or, when irb is given, because the current crowds
// towards the edge of the emitter.

template <class Number>
Number modulatedBaseResistance(const BJTInstance& bjt, const Number& qb) {
    return bjt.rbpr + bjt.rbpi / qb;
}

// The crowding angle z solves z tan z = 3 ib / irb; with a = 144 / pi^2 and b = 24 / pi^2 it is close to
//
//     z = (sqrt(1 + a x) - 1) / (b sqrt(x)),    x = ib / irb,
//
// and the resistance is rbpr + 3 rbpi (tan z - z) / (z tan^2 z). At small currents both differences would cancel, so z
// is formed without its one and the quotient from its series.
template <class Number>
Number crowdedBaseResistance(const BJTInstance& bjt, const Number& x) {
    constexpr double a = 14.59025;
    constexpr double b = 2.4317;
    constexpr double seriesBound = 1e-3;  // of z^2
    const Number scale = (a / b) / (1 + TAYsqrt(1 + a * x));
    const Number zz = x * scale * scale;
    if (zz < seriesBound) return bjt.rbpr + bjt.rbpi * (1 - zz * (4.0 / 15 + zz * (4.0 / 105 + zz * (8.0 / 1575))));
    const Number z = TAYsqrt(zz);
    const Number tangent = TAYtan(z);
    return bjt.rbpr + 3 * bjt.rbpi * (tangent - z) / (z * tangent * tangent);
}

// The x of that law for a base current, which may be negative.
inline double crowdingRatio(const BJTInstance& bjt, double ib) {
    constexpr double leastRatio = 1e-9;
    return std::max(ib / bjt.xjrb, leastRatio);
}

}  // namespace zarel
