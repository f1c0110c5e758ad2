// The curve analysis of a formula over an interval: derivatives, domain, symmetry, roots,
// poles and jumps, extrema, inflection points and the behaviour at the edges; a client of the
// curve engine (curve/).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "curve/curve_limits.h"
#include "curve/root_finder.h"
#include "curve/special_places.h"
#include "engine/numeric/progress.h"
#include "engine/platform/extended.h"
#include "engine/platform/number_format.h"

namespace kalmor {

class TKaMathTreeFunction;
struct ModeEdits;

// The interval of an analysis and its variable.
struct AnalysisRange {
    Extended From = -10.0L;
    Extended To = 10.0L;
};

// The panel's integration interval, or [-10, 10] when "von" equals "bis" or an edit does
// not hold a number; the bounds in ascending order.
AnalysisRange DefaultAnalysisRange(const ModeEdits& edits);

// A part of the interval where the formula is undefined, from From to To; the flags say
// whether the bound itself belongs to it.
struct UndefinedPart {
    Extended From = 0.0L;
    Extended To = 0.0L;
    bool FromIncluded = true;
    bool ToIncluded = true;
    bool Overflow = false; // the values exceed the number range there
};

enum class SymmetryKind { Even, Odd, Neither, Unknown };

struct SymmetryVerdict {
    SymmetryKind Kind = SymmetryKind::Unknown;
    bool Symbolic = false; // shown by the simplifier, not at points
    int Points = 0;        // points compared when it was checked numerically
};

enum class PointKind { Root, Maximum, Minimum, Inflection, Saddle };

struct CurvePoint {
    PointKind Kind = PointKind::Root;
    Extended X = 0.0L;
    Extended Y = 0.0L;
    bool Exact = false;  // X is exact: a short number where the defining function is exactly 0
    bool ExactY = false; // Y is exact: a short value at an exact X
    bool OnRoot = false; // lies on a root of f: the value is 0 (Y keeps the evaluated rounding)
    int Multiplicity = 1;
    bool Kink = false;    // an extremum where f' jumps instead of passing through zero
    bool Cusp = false;    // a kink whose one-sided slopes grow without bound (a Spitze)
    bool AtJump = false;  // at a jump: f takes the value at the point, one side only nears it
    bool AtBound = false; // a root at a bound of the domain: f is defined on one side only
    RootReceipt Receipt;  // of the root of f, f' or f'' that found it
};

// The value at an end of the interval, or the limit from inside where it is undefined.
struct EdgeValue {
    Extended X = 0.0L;
    std::optional<Extended> Y;
    CurveTrend Inside;
};

struct CurveAnalysis {
    std::string Formula; // printed as the calculator prints it
    std::string Variable;
    NumberFormat Format; // the report writes its numbers in it
    Extended From = -10.0L;
    Extended To = 10.0L;
    std::string FirstDerivative; // or the differencer's error text
    std::string SecondDerivative;
    bool FirstNumerical = false; // f' is a difference quotient: the differencer failed
    bool SecondNumerical = false;
    bool Defined = false; // the formula has a value somewhere in the interval
    int Samples = 0;      // intervals the search sampled
    std::vector<UndefinedPart> Undefined;
    SymmetryVerdict Symmetry;
    std::vector<CurvePoint> Roots;
    std::vector<CurveGap> Gaps;
    std::vector<CurvePoint> Extrema;     // Maximum, Minimum
    std::vector<CurvePoint> Inflections; // Inflection, Saddle
    // Bounds of the values that the values near a jump approach but never take: beyond every
    // value f takes in the interval.
    std::optional<Extended> Infimum;
    std::optional<Extended> Supremum;
    // Where the values swing ever faster (sin(1/x) at 0): the extrema pile up there, and the
    // roots too where the values change sign; they cannot all be listed.
    std::vector<Extended> ExtremaPileUp;
    std::vector<Extended> RootsPileUp;
    // Where a watched part steps at more places than can be listed (the jumps of floor(x) on
    // a wide interval): that many, and no roots, extrema or inflection points (the sampling
    // cannot tell them apart).
    int TooManyPlaces = 0;
    EdgeValue Left;
    EdgeValue Right;
    CurveTrend MinusInfinity;
    CurveTrend PlusInfinity;
};

// Analyses the formula of function (which holds a tree) in variable over [from, to]; the
// function itself is not changed. A stop request through progress raises EKaCancelled.
CurveAnalysis AnalyseCurve(TKaMathTreeFunction& function, std::string_view variable,
                           AnalysisRange range, const TKaProgressCallback& progress);

} // namespace kalmor
