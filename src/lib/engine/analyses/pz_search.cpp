// The trials of a search lie in one list, sorted by real part, then imaginary part. Three of them form the bracket
// (left, middle, right) from which the next trial is made:
//
// - without a complete bracket the search steps outwards along the real axis, by decades from 0;
// - a sign change between two bracket trials is closed in on by parabolas through the three;
// - three values that fall towards one side move the bracket that way; a turning point is a minimum of the magnitude,
//   which a parabola finds, and a parabola with complex roots sends a trial off the axis at their imaginary part
//   (unless the sign changes beside the minimum, which then is a real root whose value is lost in rounding);
// - off the axis, Muller's method on the three newest trials finds the complex root.
//
// A trial that lands on an earlier one within rounding is a root, as is one where the matrix is singular. Before a root
// is taken, probes at two distances along each axis have to find the magnitude growing away from it, which a root does
// and a point of a merely small magnitude (or a pole of the deflated function) does not.
//
// The deflated value of a trial s is the determinant divided by the factor of each root r found: r - s for a real root,
// (r - s)(conj(r) - s) for a complex one, which removes its conjugate too.
#include "engine/analyses/pz_search.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <optional>

#include "engine/error_text.h"
#include "engine/front_end.h"

namespace zarel {
namespace {

// mantissa * 2^exponent, the larger part of the mantissa in [0.5, 1); 0 has the exponent 0.
struct Scaled {
    Complex mantissa;
    int exponent = 0;
};

bool isFinite(Complex z) {
    return std::isfinite(z.real()) && std::isfinite(z.imag());
}

// The mantissa has to be finite.
Scaled scaled(Complex mantissa, int exponent = 0) {
    const double larger = std::max(std::abs(mantissa.real()), std::abs(mantissa.imag()));
    if (larger == 0) return {};
    int shift = 0;
    std::frexp(larger, &shift);
    return {{std::ldexp(mantissa.real(), -shift), std::ldexp(mantissa.imag(), -shift)}, exponent + shift};
}

Scaled operator*(const Scaled& a, const Scaled& b) {
    return scaled(a.mantissa * b.mantissa, a.exponent + b.exponent);
}

Scaled operator/(const Scaled& a, const Scaled& b) {
    return scaled(a.mantissa / b.mantissa, a.exponent - b.exponent);
}

Scaled operator-(const Scaled& a) {
    return {-a.mantissa, a.exponent};
}

// A term more than 50 binary places below the other is dropped.
Scaled operator+(const Scaled& a, const Scaled& b) {
    if (a.mantissa == 0.0) return b;
    if (b.mantissa == 0.0) return a;
    const auto& [larger, smaller] = a.exponent >= b.exponent ? std::pair(a, b) : std::pair(b, a);
    const int difference = larger.exponent - smaller.exponent;
    const Complex aligned = difference > 50 ? 0.0 : smaller.mantissa * std::ldexp(1.0, -difference);
    return scaled(larger.mantissa + aligned, larger.exponent);
}

Scaled operator-(const Scaled& a, const Scaled& b) {
    return a + -b;
}

// The real part; on the real axis the determinant of a real matrix is real.
int signOf(const Scaled& a) {
    return (a.mantissa.real() > 0) - (a.mantissa.real() < 0);
}

double valueOf(const Scaled& a) {
    return std::ldexp(a.mantissa.real(), a.exponent);
}

// Of a real, non-negative number.
Scaled squareRoot(const Scaled& a) {
    const bool odd = a.exponent % 2 != 0;
    return scaled(std::sqrt(a.mantissa.real() * (odd ? 2 : 1)), (a.exponent - odd) / 2);
}

double log2Magnitude(const Scaled& a) {
    return std::log2(std::abs(a.mantissa)) + a.exponent;
}

// What a root r contributes to the determinant at s.
Complex factorOf(Complex r, Complex s) {
    return r.imag() == 0 ? r - s : (r - s) * (std::conj(r) - s);
}

struct Trial {
    Complex s;             // imaginary part never negative
    Scaled deflated;       // the determinant with the factors of the roots found divided out
    int multiplicity = 0;  // of a root
    bool isRoot = false;
    bool setAside = false;  // passed over by the bracket
    int repeatCount = 0;    // how often a new trial landed here and was moved away

    double re() const { return s.real(); }
    double im() const { return s.imag(); }
    bool isOrdinary() const { return !isRoot && !setAside; }
};

using TrialList = std::list<Trial>;
using Ref = TrialList::iterator;

enum class Mode {
    Free,         // no sign change in the bracket
    ChangeLeft,   // the sign changes between left and middle
    ChangeRight,  // and between middle and right
    Minimum,      // the magnitude has a minimum inside the bracket
};

enum class Step {
    ShiftLeft = 2,  // over existing trials
    ShiftRight,
    WidenLeft,
    WidenRight,
    Complete,
    Outward,  // a new point, a decade beyond those so far
    TowardLeft,
    TowardRight,
    Muller,
    MinimumParabola,
    CrossingParabola,
    OffAxis,    // above the middle
    AboveLeft,  // above the complex left trial
};

// How the bracket took the last real trial.
enum class Move {
    Other = 0,
    NewLeft = 4,         // between left and middle: the left end moves in
    NewMiddleLeft = 5,   // between left and middle, and smaller: the right end moves in
    BeyondLeft = 6,      // left of the bracket, which moves along
    NewRight = 7,        // between middle and right: the right end moves in
    BeyondRight = 8,     // right of the bracket
    NewMiddleRight = 9,  // between middle and right, and smaller: the left end moves in
};

bool rightEndMovedIn(Move move) {
    return move == Move::NewMiddleLeft || move == Move::NewRight;
}

struct Tolerance {
    double absolute, relative;
};
constexpr Tolerance rootTolerance{1e-5, 1e-6};
constexpr Tolerance trialTolerance{1e-20, 1e-12};

constexpr int trialLimit = 200;     // since the last root
constexpr double spanLimit = 1e35;  // of the outward points
constexpr double bracketLimit = 1e22;

class RootSearch {
public:
    RootSearch(const DeterminantAt& determinant, int rootLimit) : determinant_(determinant), rootLimit_(rootLimit) {}
    ErrorCode run(PzRoots& found);

private:
    // The outcome of a trial.
    enum class Filed { Trial, Root, SetAside, NotANumber };

    Ref none() { return trials_.end(); }
    Ref before(Ref p) { return p == none() || p == trials_.begin() ? none() : std::prev(p); }
    Ref after(Ref p) { return p == none() ? none() : std::next(p); }
    Ref walk(Ref from, int direction);
    bool bracketIsComplete() { return left_ != none() && middle_ != none() && right_ != none(); }

    Step stepToNewPoint();
    bool takeOutcome(Ref trial, Filed outcome);
    bool isOver() const;
    ErrorCode collectRoots(PzRoots& found, ErrorCode result);
    Step chooseStep();
    Step stepInBracket(Mode previous, Mode& next) const;
    bool shiftBracket(Step step);
    std::optional<Complex> nextTrial(Step step);
    Complex mullerStep();
    double parabolaStep();
    // Where a trial goes among the others, in the order of the real axis: after `insertAfter`, or onto a trial that it
    // coincides with. `deflation` is the product of the factors of the roots found, which divides its determinant.
    struct Place {
        Ref insertAfter;
        Ref coincident;
        Scaled deflation;
    };
    Place placeOf(Complex& s);
    ErrorCode evaluate(Complex s, Ref& filed, Filed& outcome);
    bool halfStep(Complex& s, Ref centre, Tolerance tolerance);
    bool crossesNear(Ref trial);
    void updateBracket(Ref trial);
    void resetSearch();
    void recordRoot(Ref root);
    bool isRootAt(Ref candidate);
    std::optional<double> deflatedLog2(Complex s, Ref candidate);
    void remove(Ref trial);

    const DeterminantAt& determinant_;
    const int rootLimit_;
    TrialList trials_;
    Ref anchor_ = none();  // the first trial; the search starts again from here after each root
    Ref left_ = none(), middle_ = none(), right_ = none();
    int rootCount_ = 0;
    int trialsMade_ = 0;
    int sinceRoot_ = 0;
    double expansionPoint_ = 0;  // its sign picks the side of the next outward point
    double highReal_ = -1, lowReal_ = 1;
    Mode mode_ = Mode::Free;
    Move lastMove_ = Move::Other;
    int moveRepeats_ = 0;
    std::optional<Scaled> offAxis_;  // the imaginary part of a complex pair that a real parabola has shown
};

ErrorCode RootSearch::run(PzRoots& found) {
    resetSearch();
    for (;;) {
        const Step step = stepToNewPoint();
        ++sinceRoot_;
        Ref trial = none();
        Filed outcome = Filed::NotANumber;
        if (const std::optional<Complex> s = nextTrial(step)) {
            if (const ErrorCode error = evaluate(*s, trial, outcome)) return error;
        }
        if (!takeOutcome(trial, outcome)) return collectRoots(found, Ok);
        if (frontEnd().OUTcheckPause()) {
            report(Severity::Warning, "Pole-Zero analysis interrupted; %d trials, %d roots\n", trialsMade_, rootCount_);
            return collectRoots(found, Pause);
        }
        if (isOver()) return collectRoots(found, Ok);
    }
}

// The step that gives a new point. Shifting the bracket over the trials there are cannot go on for ever.
Step RootSearch::stepToNewPoint() {
    Step step = chooseStep();
    for (int shifts = 0; step <= Step::Complete && shiftBracket(step) && ++shifts <= 2 * std::ssize(trials_) + 4;) {
        step = chooseStep();
    }
    return step <= Step::Complete ? Step::Outward : step;
}

// Files the trial as its outcome says; false when the search cannot go on, at a point that is not a number.
bool RootSearch::takeOutcome(Ref trial, Filed outcome) {
    switch (outcome) {
        case Filed::Root:
            if (isRootAt(trial)) {
                recordRoot(trial);
                sinceRoot_ = 0;
                resetSearch();
                return true;
            }
            // Not a root after all: back out of it, and try the complex pair that a minimum may stand for; else the
            // search goes on from the bracket it has.
            if (trial->multiplicity > 0) {
                --trial->multiplicity;
            } else {
                remove(trial);
            }
            if (mode_ == Mode::Minimum && offAxis_ && middle_ != none()) {
                middle_->setAside = true;
                left_ = right_ = none();
            }
            return true;
        case Filed::SetAside:
            left_ = right_ = none();
            middle_ = trial;
            return true;
        case Filed::Trial: updateBracket(trial); return true;
        case Filed::NotANumber: return false;
    }
    return false;
}

// Enough roots, too many trials since the last, or points or a free bracket spread too far.
bool RootSearch::isOver() const {
    const bool bracketTooWide = mode_ == Mode::Free && left_ != trials_.end() && right_ != trials_.end() &&
                                !(right_->re() - left_->re() < bracketLimit);
    return !(rootCount_ < rootLimit_ && sinceRoot_ < trialLimit && highReal_ - lowReal_ < spanLimit) || bracketTooWide;
}

// Only the limit of trials since the last root is said; the other ends are those of a search that has looked far
// enough.
ErrorCode RootSearch::collectRoots(PzRoots& found, ErrorCode result) {
    found = {};
    if (result != Pause && rootCount_ >= trialsMade_) {
        return failWith(Shorted, "The input signal is shorted on the way to the output");
    }
    for (const Trial& trial : trials_) {
        if (trial.isRoot) found.roots.push_back({trial.s, trial.multiplicity});
    }
    found.count = rootCount_;
    if (sinceRoot_ >= trialLimit) {
        report(Severity::Warning, "Pole-zero iteration limit reached; giving up after %d trials", trialsMade_);
    }
    return result;
}

// Sets the direction of the walk as the side of the next outward point, even when there is nowhere to walk from.
Ref RootSearch::walk(Ref from, int direction) {
    expansionPoint_ = direction;
    if (from == none()) return none();
    if (direction == 0 && from->isOrdinary()) return from;
    Ref p = direction < 0 ? before(from) : after(from);
    while (p != none() && !p->isOrdinary()) p = direction < 0 ? before(p) : after(p);
    return p;
}

Step RootSearch::chooseStep() {
    const Mode previous = mode_;
    if (middle_ != none() && middle_->setAside) {
        mode_ = Mode::Free;
        return Step::OffAxis;
    }
    if (left_ != none() && left_->im() != 0) {
        mode_ = Mode::Free;
        return middle_ != none() && right_ != none() ? Step::Muller : Step::AboveLeft;
    }
    if (!bracketIsComplete()) {
        mode_ = Mode::Free;
        return Step::Complete;
    }

    Mode next = Mode::Free;
    Step step = stepInBracket(previous, next);

    // A bracket that keeps moving the same way is cut by a third instead.
    if (moveRepeats_ > 2 && previous == next) {
        if (rightEndMovedIn(lastMove_)) {
            step = Step::TowardLeft;
        } else if (lastMove_ == Move::NewLeft || lastMove_ == Move::NewMiddleRight) {
            step = Step::TowardRight;
        }
        moveRepeats_ = 0;
    }
    mode_ = next;
    return step;
}

// Within a complete bracket of real trials: a parabola where the values change sign or turn back towards zero, else a
// shift or a widening of the bracket; once a minimum is followed, a parabola through it or a cut towards it.
Step RootSearch::stepInBracket(Mode previous, Mode& next) const {
    const Scaled& vl = left_->deflated;
    const Scaled& vm = middle_->deflated;
    const Scaled& vr = right_->deflated;
    if (signOf(vl) != signOf(vm)) {
        next = Mode::ChangeLeft;
        return Step::CrossingParabola;
    }
    if (signOf(vm) != signOf(vr)) {
        next = Mode::ChangeRight;
        return Step::CrossingParabola;
    }
    const Scaled d1 = vm - vl, d2 = vr - vm;
    if (previous != Mode::Free) {
        next = Mode::Minimum;
        if (signOf(d1) != signOf(d2)) return Step::MinimumParabola;
        const bool rightIsFlatter =
            d2.exponent < d1.exponent ||
            (d2.exponent == d1.exponent && std::abs(d2.mantissa.real()) < std::abs(d1.mantissa.real()));
        return rightIsFlatter ? Step::TowardLeft : Step::TowardRight;
    }

    constexpr int equalExponents = 10;  // binary orders by which a difference too small to show lies below the values
    const Step widen = middle_->re() - left_->re() > right_->re() - middle_->re() ? Step::WidenRight : Step::WidenLeft;
    const bool nearlyEqual = d1.exponent + equalExponents < vl.exponent && d1.exponent + equalExponents < vm.exponent &&
                             d2.exponent + equalExponents < vm.exponent && d2.exponent + equalExponents < vr.exponent;
    if (nearlyEqual) return widen;
    if (signOf(d1) == -signOf(d2)) {
        // A turning point; a minimum of the magnitude when the values come back towards zero.
        if (signOf(d1) != -signOf(vm)) return widen;
        next = Mode::Minimum;
        return Step::MinimumParabola;
    }
    if (d1.mantissa == 0.0) return Step::WidenLeft;
    if (d2.mantissa == 0.0) return Step::WidenRight;
    return signOf(d1) == signOf(vm) ? Step::ShiftLeft : Step::ShiftRight;
}

bool RootSearch::shiftBracket(Step step) {
    switch (step) {
        case Step::ShiftLeft:
            right_ = middle_;
            middle_ = left_;
            left_ = walk(left_, -1);
            break;
        case Step::ShiftRight:
            left_ = middle_;
            middle_ = right_;
            right_ = walk(right_, +1);
            break;
        case Step::WidenLeft: left_ = walk(left_, -1); break;
        case Step::WidenRight: right_ = walk(right_, +1); break;
        case Step::Complete:
            if (middle_ == none()) {
                middle_ = walk(anchor_, 0);
            } else if (right_ == none()) {
                right_ = walk(middle_, +1);
            } else if (left_ == none()) {
                left_ = walk(middle_, -1);
            }
            break;
        default: break;
    }
    return bracketIsComplete();
}

// None when the point is not a number.
std::optional<Complex> RootSearch::nextTrial(Step step) {
    ++trialsMade_;
    Complex s;
    switch (step) {
        case Step::Outward: {
            double x = 0;
            if (highReal_ < lowReal_) {
                x = 0;
            } else if (expansionPoint_ > 0) {
                x = highReal_ > 0 ? 10 * highReal_ : 1;
            } else {
                x = lowReal_ < 0 ? 10 * lowReal_ : -1;
            }
            expansionPoint_ = x;
            highReal_ = std::max(highReal_, x);
            lowReal_ = std::min(lowReal_, x);
            s = {x, middle_ != none() ? middle_->im() : 0};
            break;
        }
        case Step::TowardLeft: s = (2 * middle_->re() + left_->re()) / 3; break;
        case Step::TowardRight: s = (2 * middle_->re() + right_->re()) / 3; break;
        case Step::Muller: s = mullerStep(); break;
        case Step::MinimumParabola:
        case Step::CrossingParabola: s = parabolaStep(); break;
        case Step::OffAxis: {
            const bool estimated = offAxis_ && offAxis_->mantissa != 0.0 && offAxis_->exponent > -10;
            s = {middle_->re(), estimated ? valueOf(*offAxis_) : 10000};
            offAxis_.reset();
            break;
        }
        case Step::AboveLeft: s = {left_->re(), right_ != none() ? 2 * left_->im() : left_->im() / 4}; break;
        default: break;
    }
    if (!isFinite(s)) return std::nullopt;
    return s;
}

// The next point by the parabola through the three bracket trials, kept within the part of the bracket being searched.
double RootSearch::parabolaStep() {
    const double x0 = left_->re(), x1 = middle_->re(), x2 = right_->re();
    const Scaled f0 = left_->deflated, f1 = middle_->deflated, f2 = right_->deflated;
    const auto constant = [](double x) { return scaled(x); };

    const Scaled d01 = (f1 - f0) / constant(x1 - x0);
    const Scaled d12 = (f2 - f1) / constant(x2 - x1);
    const Scaled c = (d12 - d01) / constant((x2 - x0) / 2);  // twice the curvature

    // A curvature this many binary orders below both slopes leaves a line.
    constexpr int flatCurvature = 40;
    double x = x1;
    const bool linear = c.mantissa == 0.0 || ((d01.mantissa == 0.0 || c.exponent < d01.exponent - flatCurvature) &&
                                              c.exponent < d12.exponent - flatCurvature);
    if (linear) {
        const Scaled slope = d01.mantissa != 0.0 ? d01 : d12;
        if (slope.mantissa != 0.0) x = x1 - valueOf(f1 / slope);
    } else {
        // Near x1 the parabola is f1 + slope u + c/2 u^2 with u = x - x1, whose roots solve u^2 + 2a u + b = 0.
        const Scaled a = d01 / c + constant((x1 - x0) / 2);
        const Scaled b = scaled(2.0) * f1 / c;
        Scaled discriminant = a * a - b;
        Scaled root;
        if (signOf(discriminant) < 0) {
            discriminant = -discriminant;
            if (!offAxis_) offAxis_ = squareRoot(discriminant);
        } else {
            root = squareRoot(discriminant);
        }
        const Scaled g = signOf(a) * signOf(root) >= 0 ? a + root : a - root;
        const double r1 = g.mantissa == 0.0 ? x1 : x1 - valueOf(b / g);
        const double r2 = x1 - valueOf(g);
        const auto inside = [&](double r) { return r >= x0 && r <= x2; };
        if (inside(r1)) {
            x = !inside(r2) || signOf(a) > 0 ? r1 : r2;
        } else if (inside(r2)) {
            x = r2;
        } else if (mode_ == Mode::ChangeLeft) {
            x = (x0 + x1) / 2;
        } else if (mode_ == Mode::ChangeRight) {
            x = (x1 + x2) / 2;
        } else {
            x = (x1 + (std::abs(x1 - r1) > std::abs(x1 - r2) ? r2 : r1)) / 2;
        }
    }

    // Keep to the part where the sign changes, or within the bracket of a minimum.
    switch (mode_) {
        case Mode::ChangeLeft:
            if (x < x0 || x > x1) x = (x0 + x1) / 2;
            break;
        case Mode::ChangeRight:
            if (x < x1 || x > x2) x = (x1 + x2) / 2;
            break;
        default:
            if (x <= x0 || middle_->s == Complex(x) || x >= x2) {
                x = (x0 + x2) / 2;
                if (x == x1) x = rightEndMovedIn(lastMove_) ? (x0 + x1) / 2 : (x1 + x2) / 2;
            }
    }
    return x;
}

// Muller's step from the three newest trials: left, middle and right, newest first.
Complex RootSearch::mullerStep() {
    const Trial* points[] = {&*left_, &*middle_, &*right_};

    // One exponent for the three values, near their average but not far below the largest; a value far below it
    // counts as zero. Both distances are binary orders.
    constexpr int widestBelowLargest = 50;
    constexpr int vanishing = 90;
    int count = 0, sum = 0, largest = 0;
    for (const Trial* p : points) {
        if (p->deflated.mantissa == 0.0) continue;
        largest = count == 0 ? p->deflated.exponent : std::max(largest, p->deflated.exponent);
        sum += p->deflated.exponent;
        ++count;
    }
    const int common = count == 0 ? 0 : std::max(sum / count, largest - widestBelowLargest);
    Complex f[3];
    for (int i = 0; i < 3; ++i) {
        const int shift = points[i]->deflated.exponent - common;
        f[i] = shift < -vanishing ? 0.0 : points[i]->deflated.mantissa * std::ldexp(1.0, shift);
    }

    const Complex x0 = points[0]->s, x1 = points[1]->s, x2 = points[2]->s;
    const Complex q = (x0 - x1) / (x1 - x2);
    Complex a = q * (f[0] - (1.0 + q) * f[1] + q * f[2]);
    Complex b = (2.0 * q + 1.0) * f[0] - (1.0 + q) * (1.0 + q) * f[1] + q * q * f[2];
    Complex c = (1.0 + q) * f[0];
    const double largestPart = std::max({std::abs(a.real()), std::abs(a.imag()), std::abs(b.real()), std::abs(b.imag()),
                                         std::abs(c.real()), std::abs(c.imag())});
    if (largestPart > 1 && std::isfinite(largestPart)) {
        int shift = 0;
        std::frexp(largestPart, &shift);
        a = std::ldexp(1.0, -shift) * a;
        b = std::ldexp(1.0, -shift) * b;
        c = std::ldexp(1.0, -shift) * c;
    }

    const Complex w = std::sqrt(b * b - 4.0 * a * c);
    const Complex denominator = (b * std::conj(w)).real() > 0 ? b + w : b - w;
    return x0 + (x0 - x1) * (-2.0 * c / denominator);
}

// Files the trial at s, or finds that it coincides with an earlier one: a new root, a known root once more, or a trial
// that is set aside for a look off the axis.
ErrorCode RootSearch::evaluate(Complex s, Ref& filed, Filed& outcome) {
    s = {s.real(), std::abs(s.imag())};
    const auto [insertAfter, coincident, deflation] = placeOf(s);

    Trial trial{.s = s};
    if (coincident != none()) {
        if (coincident->isRoot) {
            ++coincident->multiplicity;
            filed = coincident;
            outcome = Filed::Root;
            return Ok;
        }
        // A minimum that the search keeps coming back to stands for a complex pair, which is looked for off the axis;
        // but where the sign changes beside it, it is a real root with its value at rounding noise.
        constexpr int visibleImaginary = -10;  // binary exponent of the smallest imaginary part worth a look
        if (mode_ == Mode::Minimum && offAxis_ && offAxis_->exponent > visibleImaginary && !crossesNear(coincident)) {
            coincident->setAside = true;
            filed = coincident;
            outcome = Filed::SetAside;
            return Ok;
        }
        trial.isRoot = true;
    } else {
        Determinant determinant;
        const ErrorCode error = determinant_(s, determinant);
        if (error && error != Singular) return error;
        const Complex mantissa(determinant.real, determinant.imag);
        if (!isFinite(mantissa)) {
            outcome = Filed::NotANumber;
            return Ok;
        }
        trial.isRoot = error == Singular || mantissa == 0.0;
        if (!trial.isRoot) trial.deflated = scaled(mantissa, determinant.exponent) / deflation;
    }

    const bool first = trials_.empty();
    filed = trials_.insert(insertAfter == none() ? trials_.begin() : std::next(insertAfter), trial);
    if (first) anchor_ = filed;
    outcome = trial.isRoot ? Filed::Root : Filed::Trial;
    return Ok;
}

// A trial that lands on another for the first few times takes a half step away from it instead, which moves s.
RootSearch::Place RootSearch::placeOf(Complex& s) {
    constexpr int chanceLandings = 2;
    Place place;
    for (int pass = 0; pass < 2; ++pass) {
        place = {.insertAfter = none(), .coincident = none(), .deflation = scaled(1.0)};
        bool moved = false;
        for (Ref p = trials_.begin(); p != none(); ++p) {
            const double apart = p->re() - s.real();
            if (apart < 0 || (apart == 0 && p->im() < s.imag())) place.insertAfter = p;
            const Tolerance tolerance = p->isRoot ? rootTolerance : trialTolerance;
            const bool same =
                p->im() == s.imag() &&
                std::abs(apart) / (std::abs(p->re()) + tolerance.absolute / tolerance.relative) < tolerance.relative;
            if (same) {
                if (pass == 0 && p->repeatCount <= chanceLandings && middle_ != none() &&
                    halfStep(s, middle_, tolerance)) {
                    ++p->repeatCount;
                    moved = true;
                } else {
                    p->repeatCount = 0;
                    place.coincident = p;
                }
                break;
            }
            if (mode_ == Mode::Free) p->repeatCount = 0;
            for (int k = 0; p->isRoot && k < p->multiplicity; ++k) {
                place.deflation = place.deflation * scaled(factorOf(p->s, s));
            }
        }
        if (!moved) break;
    }
    return place;
}

// Whether the sign changes beside a real trial, between trials of the real axis with no root between them: a real
// root lies there, which a minimum of the magnitude at rounding noise may stand for.
bool RootSearch::crossesNear(Ref trial) {
    if (trial->im() != 0) return false;
    const int sign = signOf(trial->deflated);
    for (const int direction : {-1, +1}) {
        for (Ref p = direction < 0 ? before(trial) : after(trial); p != none() && !p->isRoot;
             p = direction < 0 ? before(p) : after(p)) {
            if (p->im() != 0 || p->setAside) continue;
            if (signOf(p->deflated) != sign) return true;
        }
    }
    return false;
}

// Moves s half way from the centre trial towards one of its neighbours, unless that would land on the neighbour.
bool RootSearch::halfStep(Complex& s, Ref centre, Tolerance tolerance) {
    const double x = centre->re();
    const double nudge = centre->isRoot ? x * 1e-6 + 1e-5 : 0;
    const Ref previous = before(centre), next = after(centre);
    const double low = x - nudge, high = x + nudge;
    double xl = previous != none() ? (low + previous->re()) / 2 : (low - 10 * (std::abs(low) + 1)) / 2;
    double xr = next != none() ? (high + next->re()) / 2 : (high + 10 * (std::abs(high) + 1)) / 2;
    if (mode_ == Mode::ChangeRight) xl = x;
    if (mode_ == Mode::ChangeLeft) xr = x;

    const auto lands = [&](double candidate, Ref neighbour) {
        return neighbour != none() && std::abs(candidate - neighbour->re()) /
                                              (tolerance.absolute / tolerance.relative + std::abs(neighbour->re())) <
                                          tolerance.relative;
    };
    if (lands(xl, previous) || lands(xr, next)) return false;
    s = {mode_ != Mode::ChangeRight && xr - x < x - xl ? xl : xr, s.imag()};
    return true;
}

void RootSearch::updateBracket(Ref trial) {
    Move move = Move::Other;
    if (trial->im() != 0) {
        right_ = middle_;
        middle_ = left_;
        left_ = trial;
    } else if (middle_ == none()) {  // NOLINT(bugprone-branch-clone): the order of the tests matters
        middle_ = trial;
    } else if (right_ == none() && trial->re() > middle_->re()) {
        right_ = trial;
    } else if (left_ == none()) {
        left_ = trial;
    } else if (trial->setAside) {
        middle_ = trial;
    } else {
        const Scaled& t = trial->deflated;
        const Scaled& m = middle_->deflated;
        const bool smaller = mode_ == Mode::Free || t.exponent < m.exponent ||
                             (t.exponent == m.exponent && std::abs(m.mantissa.real()) > std::abs(t.mantissa.real()));
        const auto becomes = [&](Ref l, Ref mid, Ref r, Move how) {
            left_ = l;
            middle_ = mid;
            right_ = r;
            move = how;
        };
        if (trial->re() < left_->re()) {
            becomes(trial, left_, middle_, Move::BeyondLeft);
        } else if (trial->re() < middle_->re()) {
            smaller ? becomes(left_, trial, middle_, Move::NewMiddleLeft)
                    : becomes(trial, middle_, right_, Move::NewLeft);
        } else if (right_ != none() && trial->re() < right_->re()) {
            smaller ? becomes(middle_, trial, right_, Move::NewMiddleRight)
                    : becomes(left_, middle_, trial, Move::NewRight);
        } else {
            becomes(middle_, right_, trial, Move::BeyondRight);
        }
    }
    moveRepeats_ = mode_ != Mode::Free && move == lastMove_ ? moveRepeats_ + 1 : 0;
    lastMove_ = move;
}

// The estimate of a complex pair belongs to the function before the newest root was divided out.
void RootSearch::resetSearch() {
    mode_ = Mode::Free;
    moveRepeats_ = 0;
    offAxis_.reset();
    middle_ = walk(anchor_, 0);
    left_ = middle_ != none() ? walk(middle_, -1) : none();
    right_ = middle_ != none() ? walk(middle_, +1) : none();
}

// Divides the root out of every trial, and drops the trials that lie so near it that they only show its factor.
void RootSearch::recordRoot(Ref root) {
    rootCount_ += root->im() != 0 ? 2 : 1;
    if (root->multiplicity == 0) root->multiplicity = 1;
    for (Ref p = trials_.begin(); p != none();) {
        const Ref trial = p++;
        if (trial->isRoot) continue;
        const Complex factor = factorOf(root->s, trial->s);
        if (factor != 0.0 && trial->deflated.mantissa != 0.0) trial->deflated = trial->deflated / scaled(factor);
        const double distance = root->im() != 0 ? std::norm(root->s - trial->s) : root->re() - trial->re();
        if (trial->im() != 0 || std::abs(distance) / (std::abs(root->re()) + 200) < 0.005) {
            remove(trial);
        } else {
            trial->setAside = false;
        }
    }
}

// Whether the magnitude grows away from the candidate as it does from a root: along the real axis and, for a complex
// candidate, along the imaginary one, at two distances of which one has to show it. Twice as far from a root of
// multiplicity m the magnitude is 2^m times as large. Rounding noise, where the magnitude jumps by decades, is not
// taken for a root.
bool RootSearch::isRootAt(Ref candidate) {
    constexpr double leastGrowth = 0.5849625007211562;  // log2(1.5)
    constexpr double mostGrowth = 4;                    // log2 of the growth of a root of multiplicity 3, and more
    const bool onlyRoots = std::none_of(trials_.begin(), trials_.end(), [](const Trial& t) { return !t.isRoot; });
    if (onlyRoots) return true;  // a determinant that vanishes everywhere

    const Complex z = candidate->s;
    const double h0 = 1e-4 * std::abs(z) + 1e-5;
    for (const double h : {h0, 10 * h0}) {
        std::vector<Complex> directions{h, -h};
        if (z.imag() > 4 * h) directions.insert(directions.end(), {Complex(0, h), Complex(0, -h)});
        bool grows = true;
        for (const Complex d : directions) {
            const std::optional<double> nearer = deflatedLog2(z + d, candidate);
            const std::optional<double> farther = deflatedLog2(z + 2.0 * d, candidate);
            if (!nearer || !farther) return false;
            const double growth = *farther - *nearer;
            if (!(growth > leastGrowth && growth < mostGrowth)) {
                grows = false;
                break;
            }
        }
        if (grows) return true;
    }
    return false;
}

// log2 of the magnitude of the determinant, deflated by the roots recorded before the candidate; -infinity where the
// matrix is singular. None when the determinant cannot be had.
std::optional<double> RootSearch::deflatedLog2(Complex s, Ref candidate) {
    Determinant determinant;
    const ErrorCode error = determinant_(s, determinant);
    if (error == Singular) return -HUGE_VAL;
    if (error) return std::nullopt;
    const Complex mantissa(determinant.real, determinant.imag);
    if (!isFinite(mantissa)) return std::nullopt;
    if (mantissa == 0.0) return -HUGE_VAL;
    double log2 = std::log2(std::abs(mantissa)) + determinant.exponent;
    for (Ref p = trials_.begin(); p != none(); ++p) {
        if (!p->isRoot) continue;
        const int recorded = p == candidate ? std::max(p->multiplicity - 1, 0) : p->multiplicity;
        log2 -= recorded * log2Magnitude(scaled(factorOf(p->s, s)));
    }
    return log2;
}

void RootSearch::remove(Ref trial) {
    if (trial == anchor_) anchor_ = after(trial) != none() ? after(trial) : before(trial);
    trials_.erase(trial);
}

}  // namespace

ErrorCode PZfindRoots(const DeterminantAt& determinant, int rootLimit, PzRoots& found) {
    return RootSearch(determinant, rootLimit).run(found);
}

}  // namespace zarel
