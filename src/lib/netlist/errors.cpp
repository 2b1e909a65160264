/*
 * Turns error codes into messages and joins messages into one text. Ok gives an empty text, and
 * appending an empty text changes nothing, so a result can be passed through without testing it
 * first.
 */
#include "netlist/errors.h"

#include "engine/error_text.h"

namespace zarel {

std::string_view nl_error_text(ErrorCode code) {
    // Without a default, a compiler can warn when a new code has no case. A number outside the
    // enumeration reaches the return below.
    switch (code) {
        case Pause: return "Pause requested";
        case Ok: return {};
        case Panic: return "Impossible error - can't occur";
        case Exists: return "Device already exists, existing one being used";
        case NoDevice: return "No such device";
        case NoModel: return "No such model";
        case NoAnalysis: return "No such analysis type";
        case NoTerminal: return "No such terminal on this device";
        case BadParam: return "No such parameter on this device";
        case NoMemory: return "Out of Memory";
        case NodeConnected: return "Node already connected; connection replaced";
        case Unsupported: return "operation not supported";
        case BadValue: return "parameter value out of range or the wrong type";
        case NoChange: return "Unsupported action; no change made";
        case NotFound: return "Not found";
        case BadMatrix: return "Matrix can't be decomposed as is";
        case Singular: return "Matrix is singular";
        case IterationLimit: return "Iteration limit reached";
        case BadOrder: return "Unsupported integration order";
        case BadMethod: return "Unsupported integration method";
        case TimestepTooSmall: return "Timestep too small";
        case LinesInPoleZero: return "transmission lines not supported by pole-zero";
        case MagnitudeOverflow: return "magnitude overflow";
        case Shorted: return "input or output shorted";
        case UnityTransfer: return "transfer function is 1";
        case NoAcInput: return "AC input not found";
        case NoF2Source: return "No F2 source for IM disto analysis";
        case NoDisto: return "Distortion analysis not present";
        case NoNoise: return "Noise analysis not present";
    }
    return "Unknown error code";
}

std::string nl_error_report(ErrorCode code) {
    // Leaves before takeErrorText, so Ok does not fetch a detail text.
    if (code == Ok) return {};
    std::string report(nl_error_text(code));
    report += '\n';
    report += takeErrorText();
    // With the detail "x", BadParam gives "No such parameter on this device\nx\n". Without a
    // detail, the newline added above already ends the report.
    if (!report.ends_with('\n')) report += '\n';
    return report;
}

// The newline goes only between two texts that are not empty: "a" and "b" become "a\nb". Where the
// first already ends in a newline, as a report does, a blank line separates them.
void nl_append_error(std::string& errors, std::string_view message) {
    if (!errors.empty() && !message.empty()) errors += '\n';
    errors += message;
}

}  // namespace zarel
