// The classifier of special places of a function of one variable: what happens at a point
// where the values step, run off or stop. Two resolutions: the limits from both sides, for a
// curve analysis, and the values a pixel's fraction away, for a drawing.
#pragma once

#include <optional>

#include "engine/platform/extended.h"

namespace kalmor {

class CurveOrder;

enum class GapKind { Pole, Jump, Hole, Oscillation };

// A point where the formula is discontinuous or undefined alone.
struct CurveGap {
    GapKind Kind = GapKind::Pole;
    Extended X = 0.0L;
    bool Undefined = false;  // the formula has no value at X
    bool SignChange = false; // pole: the sign differs on both sides
    bool OneSided = false;   // pole: undefined on one side
    Extended Left = 0.0L;    // jump: limit from the left; hole: the limit
    Extended Right = 0.0L;   // jump: limit from the right
    bool ExactX = false;     // jump: X is the step's place exactly (a watched part steps there)
};

// What kind of gap lies at x, if any, from the limits of f from both sides approached from
// spacing away; nothing where f is continuous or x only bounds the domain.
std::optional<CurveGap> ClassifyPlace(CurveOrder& f, Extended x, Extended spacing);

// The slopes of f on both sides of a kink (or a cusp, where they grow without bound).
struct CurveKink {
    Extended LeftSlope;
    Extended RightSlope;
};

// Whether f has a kink at x: one-sided slopes that stay apart as the points close in on x
// (from spacing / 4096 to spacing / 2^24); nothing where f is smooth or undefined beside x.
std::optional<CurveKink> ClassifyKink(CurveOrder& f, Extended x, Extended spacing);

// The last point where f is defined between defined and undefined, bisected in at most steps
// halvings down to width (0: neighbouring numbers), with its value and the first undefined
// point beside it.
struct DomainEdgePoint {
    Extended Defined;
    Extended Value;
    Extended Undefined;
};
DomainEdgePoint FindDomainEdge(CurveOrder& f, Extended defined, Extended undefined, int steps,
                               Extended width = 0.0L);

// Whether an edge of the domain is a one-sided pole: beyond it the values overflow, next to
// it they are near the end of the number range, and spacing farther from it they are not even
// the square root of that (exp(1/x) just right of 0; exp(x^2) only grows: no pole).
bool OverflowsAtEdge(CurveOrder& f, const DomainEdgePoint& edge, Extended spacing);

// The root at an edge of the domain where f reaches zero (x^(1/3) at 0, sqrt(1-x^2) at 1):
// the bound as written (0 where the edge encloses it, the defined side rounded to 12 digits
// where f is defined there) when f is zero there within its rounding; else nothing.
std::optional<Extended> RootAtDomainEdge(CurveOrder& f, const DomainEdgePoint& edge);

// A point on a curve in data units.
struct CurvePointXY {
    Extended X;
    Extended Y;
};

// What the values a pixel's fraction and a few ulp away from p tell, at a drawing's
// resolution of dx by dy data units a pixel: a break (a pole or a jump higher than half a
// pixel), a removable hole, undefined values beside p, or nothing to see.
struct ResolvedPlace {
    enum Kind { None, Break, Hole, Undefined } What = None;
    bool Pole = false; // a break running off to infinity
    Extended X = 0.0L;
    Extended Y = 0.0L;   // a hole's value
    CurvePointXY Left{}; // where the curve ends on either side
    CurvePointXY Right{};
};
ResolvedPlace ResolvePlace(CurveOrder& f, Extended p, Extended dx, Extended dy);

} // namespace kalmor
