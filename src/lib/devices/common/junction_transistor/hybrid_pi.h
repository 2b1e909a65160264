// The linear model of a transistor whose control terminal (base or gate) reaches both others through a junction.
//
//     control ---+---[ gmu ]---+------------+--- output      (collector or drain)
//                |             |            |
//             [ gpi ]    ( gm * input )   [ go ]
//                |             |            |
//     common ----+-------------+------------+                (emitter or source)
#pragma once

#include "engine/stamps.h"

namespace zarel {

struct JunctionVoltages {
    double input = 0;     // control to common: vbe or vgs
    double feedback = 0;  // control to output: vbc or vgd

    double output() const { return input - feedback; }
    bool operator==(const JunctionVoltages&) const = default;
    JunctionVoltages operator-(JunctionVoltages other) const {
        return {input - other.input, feedback - other.feedback};
    }
};

// What flows into two of the terminals; the sum leaves by the common one.
struct TerminalCurrents {
    double control = 0;
    double output = 0;
};

// Conductances for a Newton load, complex admittances for a small-signal one.
template <class Number>
struct HybridPi {
    Number gpi{};
    Number gmu{};
    Number gm{};
    Number go{};
    Number cross{};  // the slope of the current beside gpi by the feedback voltage
};

// A transistor at one bias, as an n-type device.
struct TransistorPoint {
    JunctionVoltages voltages;
    TerminalCurrents currents;
    HybridPi<double> slopes;

    // The currents that the tangent gives at another bias.
    TerminalCurrents currentsAt(JunctionVoltages other) const {
        const JunctionVoltages moved = other - voltages;
        const auto& [gpi, gmu, gm, go, cross] = slopes;
        return {.control = currents.control + gpi * moved.input + (gmu + cross) * moved.feedback,
                .output = currents.output + gm * moved.input + go * moved.output() - gmu * moved.feedback};
    }

    // The size of the terms that the currents and their tangent's predictions are summed from, when the node voltages
    // are of the size v: which sets their round-off.
    TerminalCurrents termSizes(double v) const {
        const auto& [gpi, gmu, gm, go, cross] = slopes;
        return {.control = std::abs(currents.control) + (std::abs(gpi) + std::abs(gmu + cross)) * v,
                .output = std::abs(currents.output) + (std::abs(gm) + std::abs(go) + std::abs(gmu)) * v};
    }

    // Puts a further current beside one of the junctions.
    void addAtInput(Linearised branch) {
        currents.control += branch.current;
        slopes.gpi += branch.conductance;
    }
    void addAtFeedback(Linearised branch) {
        currents.control += branch.current;
        currents.output -= branch.current;
        slopes.gmu += branch.conductance;
    }
};

// The transistor behind its series resistances: three nodes and the matrix elements among them.
class TransistorCore {
public:
    TransistorCore() = default;
    TransistorCore(SparseMatrix& matrix, int output, int control, int common) : nodes_{output, control, common} {
        for (const Node row : {Output, Control, Common}) {
            for (const Node column : {Output, Control, Common}) {
                elements_[row][column] = MATelement(matrix, nodes_[row], nodes_[column]);
            }
        }
    }

    Branch input() const { return {nodes_[Control], nodes_[Common]}; }
    Branch feedback() const { return {nodes_[Control], nodes_[Output]}; }
    Branch output() const { return {nodes_[Output], nodes_[Common]}; }

    JunctionVoltages voltagesIn(std::span<const double> solution, int polarity) const {
        return {polarity * input().voltage(solution), polarity * feedback().voltage(solution)};
    }
    // The size of its node voltages, which sets the round-off of the junction voltages.
    double nodeVoltageSize(std::span<const double> solution) const {
        return std::max(input().nodeVoltageSize(solution), std::abs(solution[nodes_[Output]]));
    }

    template <class Number>
    void stamp(const HybridPi<Number>& model) const {
        const auto& [gpi, gmu, gm, go, cross] = model;
        stampRow<Number>(Output, gmu + go, gm - gmu, -gm - go);
        stampRow<Number>(Control, -gmu - cross, gpi + gmu + cross, -gpi);
        stampRow<Number>(Common, cross - go, -gpi - gm - cross, gpi + gm + go);
    }

    void stampTangent(const TransistorPoint& point, int polarity, std::span<double> rhs) const {
        stamp(point.slopes);
        const TerminalCurrents fixed = point.currentsAt({});
        stampCurrent(rhs, input(), polarity * fixed.control);
        stampCurrent(rhs, output(), polarity * fixed.output);
    }

private:
    enum Node { Output, Control, Common, NodeCount };

    template <class Number>
    void stampRow(Node row, Number byOutput, Number byControl, Number byCommon) const {
        addTo(elements_[row][Output], byOutput);
        addTo(elements_[row][Control], byControl);
        addTo(elements_[row][Common], byCommon);
    }

    int nodes_[NodeCount]{};
    SparseElement* elements_[NodeCount][NodeCount]{};
};

}  // namespace zarel
