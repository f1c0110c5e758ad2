// The graph sampler: the curve of a formula over a view as pieces drawn without lifting the pen,
// with the gaps where it is undefined, its poles and jumps, removable holes and marked points.
#include "ui/core/graph_sampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "ui/core/graph_function.h"

namespace kalmor {

namespace {

// Base samples sit on a grid of quarter pixels with both ends included, so a view 800 pixels wide
// starts with 800 * 4 + 1 = 3201 of them.
constexpr int SubSteps = 4;           // samples per pixel column before refinement
// Run starts Refine at depth 1, and at this depth the midpoint is still sampled but its halves are
// not.
constexpr int MaxExtraDepth = 10;     // halvings below a quarter pixel
// The count covers every sample pushed for the column, base samples included. Reaching it only
// nominates the column: Run keeps the band only if the values also turn back often enough.
constexpr int ColumnBudget = 96;      // samples of one column before it is drawn as a band
constexpr Extended Deviation = 0.5L;  // pixels the midpoint may lie off the chord
constexpr double ClipMargin = 4.0;    // pixels outside the view where clipped lines run
constexpr double DropTolerance = 0.1; // pixels a left-out point may lie off the drawn line
// Bounds up to this size keep hi - lo finite, since the difference is at most 2e4900.
constexpr Extended MaxCoordinate = 1e4900L;

// The distance from |x| to the next larger number. At 0 this is the smallest denormal, so callers
// combine it with a second quantity by std::max.
Extended Ulp(Extended x) {
    const Extended ax = std::fabs(x);
    return std::nextafter(ax, std::numeric_limits<Extended>::infinity()) - ax;
}

// Where a band column is sampled: fractions of the column in increasing order, spread by the
// golden ratio so that no period lines up with them.
const std::array<double, 48>& BandSpread() {
    // Built once, on the first call. The first fractions are 0.5, 0.118 and 0.736 before sorting.
    static const std::array<double, 48> spread = [] {
        std::array<double, 48> f{};
        for (std::size_t j = 0; j < f.size(); ++j)
            f[j] = std::fmod(0.5 + 0.6180339887498949 * static_cast<double>(j), 1.0);
        // Run appends these points column by column and consumes them in a single forward pass, so
        // they must increase within each column.
        std::sort(f.begin(), f.end());
        return f;
    }();
    return spread;
}

// One evaluated point. Where Ok is false, Y and P hold 0 as filler and must not be read as values.
// A sample on the border of two columns belongs to the right one, except at the right edge of the
// view.
struct Sample {
    Extended X;
    Extended Y;
    Extended P; // y in pixels from the view's lower edge, clamped a few heights out
    int Column;
    bool Ok;
    bool Unresolved; // the interval to the next sample still bends at the deepest refinement
};

struct DataPoint {
    Extended X;
    Extended Y;
};

// What the examination of an interval between two defined samples found.
struct Finding {
    // None means the interval can be drawn as one line. Undefined fills in X alone, a point
    // without a value; Break and Hole also fill Left and Right, the points where the curve stops
    // and resumes. Y counts only for a Hole.
    enum Kind { None, Break, Hole, Undefined } What = None;
    GraphBreakKind BreakKind = GraphBreakKind::Jump;
    Extended X = 0.0L;
    Extended Y = 0.0L;
    DataPoint Left{};
    DataPoint Right{};
};

// Turns the formula into pieces, gaps, breaks, holes and bands in stages that must keep their
// order: Run samples a grid, refines it into Samples_, decides which columns become bands, then
// reads the watch classes at the final samples. BuildPieces walks the result and fills Joined_,
// which Samples() hands to the mark search. Samples_ is only ever appended to, so an object serves
// one Run.
class Sampler {
  public:
    // The view is held by reference and must outlive the sampler. Its sizes and spans are divisors
    // here, so it must have passed CheckGraphView first.
    Sampler(GraphFunction& function, const GraphViewport& view)
        : F_(function), V_(view), Dx_((view.XMax - view.XMin) / view.Width),
          Dy_((view.YMax - view.YMin) / view.Height), PerDx_(1 / Dx_), PerDy_(1 / Dy_) {}

    GraphCurve Run(bool marks);
    GraphSamples Samples() const;

  private:
    std::optional<Extended> At(Extended x) { return F_.ValueAt(x); }
    // y in pixels from the lower edge, clamped a few view heights out, for comparisons.
    Extended Pixels(Extended y) const {
        // With a height of 200 the result lies in [-600, 800]. The limits must match those in
        // Clamped, which recognises a clamped value by comparing with the same two bounds.
        const Extended far = 3.0L * V_.Height;
        const Extended p = (y - V_.YMin) * PerDy_;
        return std::clamp(p, -far, far + V_.Height);
    }
    // A turn at a clamped value is a pole's, not an oscillation's.
    bool Clamped(Extended p) const { return p <= -3.0L * V_.Height || p >= 4.0L * V_.Height; }
    Sample Make(Extended x, std::optional<Extended> y, int column) const {
        return {x, y.value_or(0.0L), y ? Pixels(*y) : 0.0L, column, y.has_value(), false};
    }
    // Pushes samples strictly between a and b in increasing x, but neither end. The caller must
    // have pushed a last, because the interval after a is flagged through Samples_.back().
    void Refine(const Sample& a, const Sample& b, int depth);
    void Push(const Sample& s) {
        Samples_.push_back(s);
        ++Count_[static_cast<std::size_t>(s.Column)];
    }
    bool ClassChange(std::size_t i, std::size_t& watch) const;
    Finding Examine(std::size_t i, bool classChange, std::size_t watch);
    Finding Classify(Extended p);
    // The last defined x from ok towards bad, to a few ulp, and the first undefined one.
    DataPoint Edge(Extended ok, Extended bad, Extended* firstBad);
    void BuildPieces(GraphCurve& curve);
    void EmitPiece(const std::vector<DataPoint>& points, GraphCurve& curve) const;

    GraphFunction& F_;
    const GraphViewport& V_;
    Extended Dx_;
    Extended Dy_;
    Extended PerDx_;
    Extended PerDy_;
    std::vector<Sample> Samples_;
    std::vector<int> Count_;
    std::vector<std::uint8_t> Band_;
    std::vector<std::vector<Extended>> Classes_;
    std::vector<std::uint8_t> Joined_;
};

void Sampler::Refine(const Sample& a, const Sample& b, int depth) {
    if (!a.Ok || !b.Ok)
        return; // the edge between them is found when the pieces are built
    // Once a and b are neighbouring numbers the midpoint rounds onto one of them, and there is
    // nothing left to halve.
    const Extended m = a.X + (b.X - a.X) / 2;
    if (m <= a.X || m >= b.X)
        return;
    Sample mid = Make(m, At(m), a.Column);
    if (!mid.Ok) {
        Push(mid);
        return;
    }
    // The comparison uses clamped pixels, so a stretch far outside the view counts as flat and
    // costs no further halving. The midpoint is kept even when it lies on the chord, as it has
    // already been evaluated.
    if (std::fabs(mid.P - (a.P + b.P) / 2) <= Deviation) {
        Push(mid);
        return;
    }
    const int column = mid.Column;
    if (depth >= MaxExtraDepth || Count_[static_cast<std::size_t>(column)] >= ColumnBudget) {
        if (Count_[static_cast<std::size_t>(column)] >= ColumnBudget)
            Band_[static_cast<std::size_t>(column)] = 1;
        // At this point the last pushed sample is a, so the two flags cover a to mid and mid to
        // the sample after it. BuildPieces examines flagged intervals for a jump or pole.
        Samples_.back().Unresolved = true;
        mid.Unresolved = true;
        Push(mid);
        return;
    }
    Refine(a, mid, depth + 1);
    // Pushing between the two recursive calls keeps Samples_ sorted by x. From here on a is not
    // read again: it may refer to an element of Samples_, which a Push can move.
    Push(mid);
    Refine(mid, b, depth + 1);
}

// Finds the first watch whose class differs between samples i and i + 1. A class that is undefined
// at either end is passed over, and watch is left untouched when the result is false.
bool Sampler::ClassChange(std::size_t i, std::size_t& watch) const {
    for (std::size_t w = 0; w < Classes_.size(); ++w) {
        const Extended a = Classes_[w][i], b = Classes_[w][i + 1];
        if (a != b && a != GraphFunction::UndefinedClass() &&
            b != GraphFunction::UndefinedClass()) {
            watch = w;
            return true;
        }
    }
    return false;
}

// Bisects between a defined and an undefined point, in either direction along the axis. The y
// returned was evaluated at exactly the x returned, so the end of a piece is a real point of the
// curve.
DataPoint Sampler::Edge(Extended ok, Extended bad, Extended* firstBad) {
    Extended okY = At(ok).value_or(0.0L);
    // Usually the ends become neighbouring numbers long before the limit. Near 0 they may not: for
    // sqrt(x) with ok = 1 and bad = -1 the first midpoint 0 is defined, then bad only halves
    // towards 0, and the limit ends the loop with ok = 0.
    for (int step = 0; step < 200; ++step) {
        const Extended m = ok + (bad - ok) / 2;
        if (m == ok || m == bad)
            break;
        if (const std::optional<Extended> y = At(m)) {
            ok = m;
            okY = *y;
        } else {
            bad = m;
        }
    }
    if (firstBad != nullptr)
        *firstBad = bad;
    return {ok, okY};
}

// Decides what happens at p by comparing the values on both sides at shrinking distances: a jump
// keeps its difference, a pole grows, and a steep but continuous curve closes up.
Finding Sampler::Classify(Extended p) {
    // One-sided values at shrinking distances: a pixel's thousandth down to a few ulp.
    const Extended unit = std::max(Ulp(p), std::fabs(Dx_) * 0x1p-60L);
    // The last two distances grow with the spacing of numbers at p, so they still move the
    // argument where p is large compared with a pixel.
    const Extended distances[] = {Dx_ * 0x1p-10L, Dx_ * 0x1p-24L, 64 * unit, 4 * unit};
    Extended left[4], right[4], used[4];
    int levels = 0;
    for (const Extended d : distances) {
        // Distances that vanish in p or fail to shrink are skipped. If a pixel is only 16 ulp of p
        // wide, the first two are lost to rounding and only 64 and 4 units remain.
        if ((levels > 0 && d >= used[levels - 1]) || p - d == p || p + d == p)
            continue;
        // A missing value on one side means an undefined stretch rather than a single point, so
        // the caller gets the undefined neighbour and searches for the edges of the gap from
        // there.
        const std::optional<Extended> l = At(p - d), r = At(p + d);
        if (!l || !r) {
            Finding undefined;
            undefined.What = Finding::Undefined;
            undefined.X = l ? p + d : p - d;
            return undefined;
        }
        left[levels] = *l;
        right[levels] = *r;
        used[levels] = d;
        ++levels;
    }
    Finding found;
    if (levels == 0)
        return found;
    const Extended tol = Dy_ / 2;
    // The sides must differ by more than half a pixel at every distance. A step from 0 to 1 does
    // so with Dy_ = 0.01, since 1 > 0.005 each time, while a steep continuous curve falls below
    // the limit as the points close in.
    bool jumpEverywhere = true;
    for (int k = 0; k < levels; ++k)
        jumpEverywhere = jumpEverywhere && std::fabs(left[k] - right[k]) > tol;
    // A side diverges when its closest value is more than four pixels from its farthest one and
    // also larger in magnitude. A single level never diverges, as both are then the same value.
    const auto diverges = [&](const Extended* side) {
        return std::fabs(side[levels - 1] - side[0]) > 8 * tol &&
               std::fabs(side[levels - 1]) > std::fabs(side[0]);
    };
    const bool pole = diverges(left) || diverges(right);
    const std::optional<Extended> here = At(p);
    // Holes and jumps take their side values from the second distance rather than the closest,
    // where a quotient of two tiny differences is mostly rounding. A pole takes the closest, so
    // that its branches run as far out as possible.
    const int near = levels > 1 ? 1 : 0;
    const int end = pole ? levels - 1 : near;
    found.X = p;
    found.Left = {p - used[end], left[end]};
    found.Right = {p + used[end], right[end]};
    // The second condition catches poles whose sides agree: 1/x^2 at 0 has equal values left and
    // right but none at 0. If p has a value and neither condition holds, the result stays None and
    // the interval is drawn through.
    if (jumpEverywhere || (pole && !here)) {
        found.What = Finding::Break;
        found.BreakKind = pole ? GraphBreakKind::Pole : GraphBreakKind::Jump;
    } else if (!here) {
        found.What = Finding::Hole;
        // The mean cancels the slope: for (x^2 - 1)/(x - 1) at 1 the sides are 2 - d and 2 + d,
        // which gives 2.
        found.Y = (left[near] + right[near]) / 2;
    }
    return found;
}

// Narrows the interval from sample i to i + 1 down to the suspicious spot, then lets Classify
// judge it. Classes_ must belong to the current Samples_, because both are indexed by i.
Finding Sampler::Examine(std::size_t i, bool classChange, std::size_t watch) {
    Extended lo = Samples_[i].X, hi = Samples_[i + 1].X;
    if (classChange) {
        const Extended loClass = Classes_[watch][i];
        for (int step = 0; step < 200; ++step) {
            const Extended m = lo + (hi - lo) / 2;
            if (m == lo || m == hi)
                break;
            const std::optional<Extended> c = F_.WatchClassAt(watch, m);
            // A point with an undefined class goes to the hi side, so hi ends on the first number
            // found outside the left class. For floor(x) between 0.9 and 1.1 that is 1.
            if (c && *c == loClass)
                lo = m;
            else
                hi = m;
        }
    } else {
        // The steepest part: the half with the larger change, down to a few ulp.
        Extended loY = Samples_[i].Y, hiY = Samples_[i + 1].Y;
        for (int step = 0; step < 200; ++step) {
            const Extended m = lo + (hi - lo) / 2;
            if (m == lo || m == hi)
                break;
            const std::optional<Extended> y = At(m);
            if (!y) {
                Finding undefined;
                undefined.What = Finding::Undefined;
                undefined.X = m;
                return undefined;
            }
            // A jump keeps its full difference in one half at each step, so following the larger
            // change closes in on it. On a tie the left half is taken.
            if (std::fabs(*y - loY) >= std::fabs(hiY - *y)) {
                hi = m;
                hiY = *y;
            } else {
                lo = m;
                loY = *y;
            }
        }
    }
    return Classify(hi);
}

// Converts one piece to pixels with y running downwards, clips it to a band slightly taller than
// the view, and drops points that would not change the line. An empty piece adds nothing, so
// callers may close one without checking.
void Sampler::EmitPiece(const std::vector<DataPoint>& points, GraphCurve& curve) const {
    if (points.empty())
        return;
    const double lo = -ClipMargin, hi = V_.Height + ClipMargin;
    std::vector<GraphPoint> clipped;
    clipped.reserve(points.size() + 8);
    const auto pixelY = [&](Extended y) {
        Extended p = (V_.YMax - y) * PerDy_;
        // An infinite height becomes a large finite one of the right direction, because the
        // crossings below subtract heights and infinity minus infinity has no value.
        if (!std::isfinite(p))
            p = y > 0 ? -1e300L : 1e300L;
        return p;
    };
    const auto clampY = [&](Extended p) {
        return static_cast<double>(std::clamp<Extended>(p, lo, hi));
    };
    Extended prevX = (points[0].X - V_.XMin) * PerDx_, prevY = pixelY(points[0].Y);
    clipped.push_back({static_cast<double>(prevX), clampY(prevY)});
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Extended x = (points[i].X - V_.XMin) * PerDx_, y = pixelY(points[i].Y);
        // A segment that stays beyond the same bound crosses nothing; its ends are simply clamped
        // and run along that bound.
        const bool sameSideOut = (prevY < lo && y < lo) || (prevY > hi && y > hi);
        if (!sameSideOut && (prevY < lo || prevY > hi || y < lo || y > hi)) {
            // The crossings of the bounds, in the order the segment meets them.
            Extended t[2];
            int n = 0;
            for (const Extended bound : {Extended(lo), Extended(hi)}) {
                // The strict test leaves out an end lying exactly on the bound, and it also
                // guarantees y != prevY for the division.
                if ((prevY - bound) * (y - bound) < 0) {
                    t[n++] = (bound - prevY) / (y - prevY);
                }
            }
            // With a height of 200 the bounds are -4 and 204. A segment from 300 to -100 meets -4
            // at t = 0.76 and 204 at t = 0.24, so the two must be swapped to keep x increasing.
            if (n == 2 && t[0] > t[1])
                std::swap(t[0], t[1]);
            for (int k = 0; k < n; ++k) {
                const Extended cx = prevX + (x - prevX) * t[k];
                const Extended cy = prevY + (y - prevY) * t[k];
                clipped.push_back({static_cast<double>(cx), clampY(cy)});
            }
        }
        clipped.push_back({static_cast<double>(x), clampY(y)});
        prevX = x;
        prevY = y;
    }
    // Points on the line through their neighbours are left out.
    GraphPiece piece;
    piece.Points.reserve(clipped.size());
    piece.Points.push_back(clipped[0]);
    std::size_t runStart = 1;
    // A point may go only if it and all points dropped since the last kept one lie near the line
    // from that kept point to the next. Checking the whole run stops small deviations from adding
    // up along a gentle curve.
    for (std::size_t i = 1; i + 1 < clipped.size(); ++i) {
        const GraphPoint& k = piece.Points.back();
        const GraphPoint& n = clipped[i + 1];
        const double ux = n.X - k.X, uy = n.Y - k.Y;
        const double length = std::hypot(ux, uy);
        // The cap of 32 bounds the work, since the run is checked again for each new point. A zero
        // length would be a divisor below, so such a point is kept.
        bool drop = i - runStart < 32 && length > 0;
        for (std::size_t j = runStart; drop && j <= i; ++j) {
            const double vx = clipped[j].X - k.X, vy = clipped[j].Y - k.Y;
            // The position along the line must lie between its ends. For (0,0), (0,50), (0,10) the
            // middle point is on the line but at 5 times its length, so the spike is kept.
            const double along = (vx * ux + vy * uy) / (length * length);
            drop =
                along >= 0 && along <= 1 && std::fabs(vx * uy - vy * ux) / length <= DropTolerance;
        }
        if (!drop) {
            piece.Points.push_back(clipped[i]);
            runStart = i + 1;
        }
    }
    if (clipped.size() > 1)
        piece.Points.push_back(clipped.back());
    curve.Pieces.push_back(std::move(piece));
}

// Walks the samples once, left to right, collecting points in piece and closing it at each gap,
// break, hole or band. Band_ and Classes_ must be final, and Samples_ must not be empty.
void Sampler::BuildPieces(GraphCurve& curve) {
    std::vector<DataPoint> piece;
    const std::size_t n = Samples_.size();
    Joined_.assign(n, 0);
    bool inGap = !Samples_[0].Ok;
    Extended gapStart = V_.XMin;
    int bandDone = -1;
    // The samples between the two ends of the last break or hole belong to neither side.
    Extended guardFrom = V_.XMax, guardTo = V_.XMin;
    const auto close = [&] {
        EmitPiece(piece, curve);
        piece.clear();
    };
    // Ends the piece at the left side of a break or hole and starts the next one at its right
    // side. The points come from Classify, which probes much closer to the spot than the samples
    // usually lie.
    const auto split = [&](const Finding& found) {
        piece.push_back(found.Left);
        close();
        if (found.What == Finding::Break)
            curve.Breaks.push_back({found.X, found.BreakKind});
        else
            curve.Holes.push_back({found.X, found.Y});
        piece.push_back(found.Right);
        guardFrom = found.Left.X;
        guardTo = found.Right.X;
    };
    const auto guarded = [&](Extended x) { return guardFrom <= x && x <= guardTo; };
    for (std::size_t i = 0; i < n; ++i) {
        const Sample& a = Samples_[i];
        const int column = a.Column;
        if (Band_[static_cast<std::size_t>(column)]) {
            // Samples of a column are adjacent, so the band is built from all of them at the first
            // and the rest are skipped. A band column without any defined sample adds nothing and
            // leaves an open gap open.
            if (column != bandDone) {
                bandDone = column;
                Extended lo = 0, hi = 0;
                bool any = false;
                for (std::size_t j = i; j < n && Samples_[j].Column == column; ++j) {
                    if (!Samples_[j].Ok)
                        continue;
                    lo = any ? std::min(lo, Samples_[j].Y) : Samples_[j].Y;
                    hi = any ? std::max(hi, Samples_[j].Y) : Samples_[j].Y;
                    any = true;
                }
                close();
                if (any) {
                    if (inGap) {
                        curve.Gaps.push_back({gapStart, a.X});
                        inGap = false;
                    }
                    const auto pixel = [&](Extended y) {
                        return static_cast<double>(std::clamp<Extended>(
                            (V_.YMax - y) * PerDy_, -ClipMargin, V_.Height + ClipMargin));
                    };
                    // Pixel rows count downwards, so the largest value gives the top and comes
                    // first.
                    curve.Bands.push_back({column, pixel(hi), pixel(lo)});
                }
            }
            continue;
        }
        if (a.Ok) {
            if (inGap) {
                curve.Gaps.push_back({gapStart, a.X});
                inGap = false;
            }
            // After a split the piece already starts at the right side of the break. A sample at
            // or before that point would make the line run backwards or repeat it.
            if (!guarded(a.X))
                piece.push_back({a.X, a.Y});
        } else if (!inGap) {
            close();
            inGap = true;
            gapStart = a.X;
        }
        if (i + 1 >= n)
            break;
        const Sample& b = Samples_[i + 1];
        if (Band_[static_cast<std::size_t>(b.Column)])
            continue;
        if (a.Ok && !b.Ok && i + 2 < n && Samples_[i + 2].Ok &&
            !Band_[static_cast<std::size_t>(Samples_[i + 2].Column)]) {
            // A single undefined sample: a pole, a jump or a hole right there.
            const Finding found = Classify(b.X);
            // Any other finding falls through to the general case below, which looks for the edge
            // of an undefined stretch.
            if (found.What == Finding::Break || found.What == Finding::Hole) {
                split(found);
                ++i; // the next sample is defined and starts the piece
                continue;
            }
        }
        if (a.Ok && !b.Ok) {
            Extended firstBad = b.X;
            const DataPoint edge = Edge(a.X, b.X, &firstBad);
            // When no defined number lies between the sample and the gap, the edge is the sample
            // itself, which is already in the piece.
            if (edge.X != a.X)
                piece.push_back(edge);
            close();
            inGap = true;
            gapStart = firstBad;
        } else if (!a.Ok && b.Ok) {
            Extended lastBad = a.X;
            // The search runs from the defined right sample back to the left. The sample b itself
            // is added on the next pass of the loop, after this edge.
            const DataPoint edge = Edge(b.X, a.X, &lastBad);
            curve.Gaps.push_back({gapStart, lastBad});
            inGap = false;
            if (edge.X != b.X)
                piece.push_back(edge);
        } else if (a.Ok && b.Ok) {
            std::size_t watch = 0;
            const bool classChange = ClassChange(i, watch);
            Finding found;
            // Examining costs many evaluations, so only intervals with a changed class or
            // unresolved bending are looked at; all others are taken as continuous.
            if (classChange || a.Unresolved)
                found = Examine(i, classChange, watch);
            if (found.What != Finding::None && guarded(found.X))
                continue; // the break found before, seen from its other end
            switch (found.What) {
            case Finding::None:
                // Only here is an interval marked as joined. The mark search looks for sign
                // changes in joined intervals alone, so the sign change at a pole of 1/x is not
                // reported as a root.
                Joined_[i] = 1;
                break;
            case Finding::Break:
            case Finding::Hole:
                split(found);
                break;
            case Finding::Undefined: {
                // Both samples are defined but a point between them is not, so the gap is measured
                // from each side towards that point.
                Extended firstBad = found.X, lastBad = found.X;
                const DataPoint left = Edge(a.X, found.X, &firstBad);
                const DataPoint right = Edge(b.X, found.X, &lastBad);
                piece.push_back(left);
                close();
                curve.Gaps.push_back({firstBad, lastBad});
                piece.push_back(right);
                break;
            }
            }
        }
    }
    if (inGap)
        curve.Gaps.push_back({gapStart, V_.XMax});
    close();
}

// Evaluates in batches as far as it can and uses single evaluations only for refinement. The view
// must have passed CheckGraphView, since at least one column is assumed.
GraphCurve Sampler::Run(bool marks) {
    GraphCurve curve;
    const std::size_t w = static_cast<std::size_t>(V_.Width);
    Count_.assign(w, 0);
    Band_.assign(w, 0);
    const std::size_t baseCount = w * SubSteps + 1;
    std::vector<Extended> xs(baseCount), ys(baseCount);
    std::vector<std::uint8_t> defined(baseCount);
    const Extended step = (V_.XMax - V_.XMin) / (V_.Width * SubSteps);
    for (std::size_t k = 0; k < baseCount; ++k)
        xs[k] = V_.XMin + static_cast<Extended>(k) * step;
    // The product above may miss the right bound by rounding, so it is set exactly.
    xs[baseCount - 1] = V_.XMax;
    F_.ValuesAt(xs.data(), ys.data(), defined.data(), baseCount);

    // Each quarter pixel is tested at a point of its own, at the golden section rather than the
    // middle, so that no oscillation in step with the samples looks like a line.
    constexpr Extended Section = 0.381966011250105151795L;
    std::vector<Extended> ts(baseCount - 1), tys(baseCount - 1);
    // Starts as all zeros, so a quarter whose test was left out reads as undefined, in line with
    // its two undefined ends.
    std::vector<std::uint8_t> tDefined(baseCount - 1);
    // Between two undefined samples the test is left out: a failing evaluation is slow.
    std::vector<Extended> tested;
    std::vector<std::size_t> testedAt;
    for (std::size_t k = 0; k + 1 < baseCount; ++k) {
        ts[k] = xs[k] + (xs[k + 1] - xs[k]) * Section;
        if (defined[k] || defined[k + 1]) {
            tested.push_back(ts[k]);
            testedAt.push_back(k);
        }
    }
    {
        std::vector<Extended> y(tested.size());
        std::vector<std::uint8_t> d(tested.size());
        F_.ValuesAt(tested.data(), y.data(), d.data(), tested.size());
        for (std::size_t i = 0; i < tested.size(); ++i) {
            tys[testedAt[i]] = y[i];
            tDefined[testedAt[i]] = d[i];
        }
    }
    // Whether a watched part of the tree changes its class within a column: a pole or a jump
    // there, which turns the values back too.
    std::vector<std::uint8_t> classChanges(w, 0);
    for (std::size_t watch = 0; watch < F_.WatchCount(); ++watch) {
        std::vector<Extended> classes(baseCount);
        F_.WatchClassesAt(watch, xs.data(), classes.data(), baseCount);
        // Unlike ClassChange, this also counts a change to or from the undefined class, since it
        // only raises the number of turns a column is allowed.
        for (std::size_t k = 0; k + 1 < baseCount; ++k)
            if (classes[k] != classes[k + 1])
                classChanges[std::min(k / SubSteps, w - 1)] = 1;
    }
    const auto value = [](const std::vector<Extended>& y, const std::vector<std::uint8_t>& d,
                          std::size_t k) {
        return d[k] ? std::optional<Extended>(y[k]) : std::nullopt;
    };

    // A column whose first samples already turn back twice by more than a pixel (three times
    // where a pole or a jump may turn them) oscillates about as fast as the pixels: it becomes
    // a band of evenly spread samples, not refined.
    std::vector<std::uint8_t> oscillates(w, 0);
    std::vector<Extended> extra;
    for (std::size_t c = 0; c < w; ++c) {
        int turns = 0, direction = 0;
        Extended extreme = 0;
        bool started = false;
        // Base samples and test points alternate. The loop includes the sample on the column's
        // right edge and the test point after it, so up to ten values are looked at.
        for (std::size_t j = c * SubSteps; j <= (c + 1) * SubSteps && j < baseCount; ++j) {
            for (int part = 0; part < 2; ++part) {
                if (part == 1 && j + 1 >= baseCount)
                    break;
                const bool ok = part == 0 ? defined[j] != 0 : tDefined[j] != 0;
                if (!ok)
                    continue;
                const Extended p = Pixels(part == 0 ? ys[j] : tys[j]);
                if (!started) {
                    extreme = p;
                    started = true;
                } else if (direction >= 0 && p >= extreme) {
                    direction = p > extreme ? 1 : direction;
                    extreme = p;
                } else if (direction <= 0 && p <= extreme) {
                    direction = p < extreme ? -1 : direction;
                    extreme = p;
                } else if (std::fabs(p - extreme) > 1) {
                    turns += direction != 0 && !Clamped(extreme) ? 1 : 0;
                    direction = -direction;
                    extreme = p;
                }
            }
        }
        if (turns < (classChanges[c] ? 3 : 2))
            continue;
        oscillates[c] = 1;
        const Extended left = xs[c * SubSteps],
                       right = xs[std::min((c + 1) * SubSteps, baseCount - 1)];
        // Columns are visited in order and the fractions are sorted, so extra increases as a
        // whole, with 48 points for each oscillating column.
        for (const double f : BandSpread())
            extra.push_back(left + (right - left) * static_cast<Extended>(f));
    }
    std::vector<Extended> extraY(extra.size());
    std::vector<std::uint8_t> extraDefined(extra.size());
    F_.ValuesAt(extra.data(), extraY.data(), extraDefined.data(), extra.size());
    std::size_t nextExtra = 0;

    Samples_.reserve(baseCount + baseCount / 2 + extra.size());
    Push(Make(xs[0], value(ys, defined, 0), 0));
    for (std::size_t k = 1; k < baseCount; ++k) {
        const int column = std::min(static_cast<int>((k - 1) / SubSteps), V_.Width - 1);
        // A copy, because the pushes that follow may move the elements of Samples_. It is the base
        // sample k - 1, which the previous pass pushed last.
        const Sample a = Samples_.back();
        // A border sample counts for the column it opens, while points inside the interval belong
        // to the column before: at k = 4 the sample is in column 1 but the test point in column 0.
        const Sample b = Make(xs[k], value(ys, defined, k),
                              std::min(static_cast<int>(k / SubSteps), V_.Width - 1));
        const Sample t = Make(ts[k - 1], value(tys, tDefined, k - 1), column);
        if (oscillates[static_cast<std::size_t>(column)]) {
            for (; nextExtra < extra.size() && extra[nextExtra] < b.X; ++nextExtra)
                Push(Make(extra[nextExtra], value(extraY, extraDefined, nextExtra), column));
        } else if (a.Ok && b.Ok && t.Ok) {
            // Without a deviation the test point is dropped and the quarter stays one straight
            // line. Otherwise both parts are refined, with t pushed between them so that it is the
            // last sample when its right part begins.
            if (std::fabs(t.P - (a.P + (b.P - a.P) * Section)) > Deviation) {
                Refine(a, t, 1);
                Push(t);
                Refine(Samples_.back(), b, 1);
            }
        } else if (!t.Ok && (a.Ok || b.Ok)) {
            Push(t); // an undefined point between: its edges are found later
        }
        Push(b);
    }
    // A column oscillates when its refinement stopped unresolved or at the budget and its
    // values turn back by more than a pixel several times (a pole or a jump turns at most
    // twice).
    std::vector<int> unresolved(w, 0), turns(w, 0);
    int column = -1, direction = 0;
    Extended extreme = 0;
    for (const Sample& sample : Samples_) {
        const int c = sample.Column;
        if (sample.Unresolved)
            ++unresolved[static_cast<std::size_t>(c)];
        // Values on both sides of an undefined point are not compared, so a gap adds no turn.
        if (!sample.Ok) {
            column = -1;
            continue;
        }
        const Extended p = sample.P;
        if (c != column) {
            column = c;
            direction = 0;
            extreme = p;
            continue;
        }
        if (direction >= 0 && p > extreme) {
            extreme = p;
            direction = 1;
        } else if (direction <= 0 && p < extreme) {
            extreme = p;
            direction = -1;
        } else if (std::fabs(p - extreme) > 1) {
            if (direction != 0 && !Clamped(extreme))
                ++turns[static_cast<std::size_t>(c)];
            direction = -direction;
            extreme = p;
        }
    }
    // This overwrites the provisional flags from Refine: a column that used up its budget on a
    // steep but steady curve has too few turns and stays a line.
    for (std::size_t c = 0; c < w; ++c)
        Band_[c] = oscillates[c] || ((Band_[c] || unresolved[c] > 0) && turns[c] >= 3) ? 1 : 0;

    std::vector<Extended> points(Samples_.size());
    for (std::size_t i = 0; i < Samples_.size(); ++i)
        points[i] = Samples_[i].X;
    // Classes_ runs parallel to Samples_, one value per sample. It is filled only now because
    // pushing another sample would shift the indices.
    Classes_.assign(F_.WatchCount(), std::vector<Extended>(Samples_.size()));
    for (std::size_t watch = 0; watch < F_.WatchCount(); ++watch)
        F_.WatchClassesAt(watch, points.data(), Classes_[watch].data(), points.size());
    // Several class changes within one column: the branches are narrower than a pixel.
    for (std::size_t watch = 0; watch < Classes_.size(); ++watch) {
        int lastColumn = -1, changes = 0;
        for (std::size_t i = 0; i + 1 < Samples_.size(); ++i) {
            if (Classes_[watch][i] == Classes_[watch][i + 1])
                continue;
            const int column = Samples_[i].Column;
            // Changes are counted per watch and start again at 1 in a new column, so three changes
            // must come from the same part of the tree within one pixel.
            changes = column == lastColumn ? changes + 1 : 1;
            lastColumn = column;
            if (changes >= 3)
                Band_[static_cast<std::size_t>(column)] = 1;
        }
    }

    BuildPieces(curve);
    if (marks) {
        // Must follow BuildPieces, which fills the joined intervals the search depends on.
        curve.Marks = FindGraphMarks(F_, V_, Samples());
        // Next to a band the points are too dense to mark one by one.
        std::vector<std::uint8_t> nearBand(w, 0);
        // Marks within eight columns on either side of a band are removed as well.
        for (const GraphBand& band : curve.Bands)
            for (int c = std::max(0, band.Column - 8); c <= std::min(V_.Width - 1, band.Column + 8);
                 ++c)
                nearBand[static_cast<std::size_t>(c)] = 1;
        std::erase_if(curve.Marks, [&](const GraphMark& mark) {
            const int c = std::clamp(static_cast<int>(V_.PixelX(mark.X)), 0, V_.Width - 1);
            return nearBand[static_cast<std::size_t>(c)] != 0;
        });
    }
    return curve;
}

GraphSamples Sampler::Samples() const {
    GraphSamples samples;
    const std::size_t n = Samples_.size();
    samples.X.resize(n);
    samples.Y.resize(n);
    samples.Defined.resize(n);
    samples.Joined = Joined_;
    for (std::size_t i = 0; i < n; ++i) {
        samples.X[i] = Samples_[i].X;
        samples.Y[i] = Samples_[i].Y;
        samples.Defined[i] = Samples_[i].Ok ? 1 : 0;
    }
    return samples;
}

} // namespace

// Returns nothing when the view can be sampled, otherwise the message to show. The horizontal
// range is checked first, so its message wins when both are bad.
std::optional<std::string> CheckGraphView(const GraphViewport& view) {
    if (view.Width < 16 || view.Height < 16 || view.Width > 16384 || view.Height > 16384)
        return std::string(MsgGraphBadSize);
    const auto check = [](Extended lo, Extended hi, int pixels) -> std::optional<std::string> {
        if (!std::isfinite(lo) || !std::isfinite(hi) || !(lo < hi))
            return std::string(MsgGraphBadRange);
        if (std::fabs(lo) > MaxCoordinate || std::fabs(hi) > MaxCoordinate)
            return std::string(MsgGraphRangeTooLarge);
        // Every pixel needs a few numbers of its own, and the pixel width must be normal.
        const Extended span = hi - lo;
        const Extended unit = std::max(Ulp(lo), Ulp(hi));
        // The spacing is taken at the end with the larger magnitude, where numbers are farthest
        // apart, and each pixel must span at least 16 of them. Otherwise neighbouring sample
        // points could round to the same x.
        if (span < unit * pixels * 16 ||
            span / pixels < std::numeric_limits<Extended>::min() * 1e6L)
            return std::string(MsgGraphRangeTooSmall);
        return std::nullopt;
    };
    if (auto message = check(view.XMin, view.XMax, view.Width))
        return message;
    return check(view.YMin, view.YMax, view.Height);
}

// A refused view gives a curve with only Error set. The check comes before the sampler is built,
// because its constructor divides by the width, the height and both pixel sizes.
GraphCurve SampleGraph(GraphFunction& function, const GraphViewport& view, bool marks) {
    if (std::optional<std::string> message = CheckGraphView(view)) {
        GraphCurve refused;
        refused.Error = std::move(*message);
        return refused;
    }
    Sampler sampler(function, view);
    return sampler.Run(marks);
}

// Chooses a vertical range from the values at width + 1 even points. A trial curve locates the
// poles so that the huge values beside them do not flatten the rest, and a margin is added at the
// end.
std::pair<Extended, Extended> AutoYRange(GraphFunction& function, Extended xMin, Extended xMax,
                                         int width) {
    // The limits stay within what CheckGraphView accepts, so the probe cannot be refused for its
    // width.
    width = std::clamp(width, 16, 4096);
    const std::size_t n = static_cast<std::size_t>(width) + 1;
    std::vector<Extended> xs(n), ys(n);
    std::vector<std::uint8_t> defined(n);
    for (std::size_t k = 0; k < n; ++k)
        xs[k] = xMin + (xMax - xMin) * (static_cast<Extended>(k) / width);
    function.ValuesAt(xs.data(), ys.data(), defined.data(), n);
    std::vector<Extended> values;
    for (std::size_t k = 0; k < n; ++k)
        if (defined[k])
            values.push_back(ys[k]);
    if (values.empty())
        return {-10.0L, 10.0L};
    std::vector<Extended> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    // The central 80 percent of the values, which a few extreme ones barely move. With 641 values
    // these are the entries at 64 and 576.
    const Extended q1 = sorted[sorted.size() / 10], q9 = sorted[sorted.size() * 9 / 10];
    Extended lo = sorted.front(), hi = sorted.back();
    // The poles, found with a view of the central values, and the samples leading into them
    // left out.
    Extended qSpan = q9 - q1;
    // A nearly constant formula would give the probe no height. For the constant 5 the span
    // becomes 5 and the probe runs from 0 to 10.
    if (!(qSpan > 0))
        qSpan = std::max<Extended>(std::fabs(q1), 1.0L);
    GraphViewport probe{xMin, xMax, q1 - qSpan, q9 + qSpan, width, 256};
    // An empty result means the probe is usable. If it is refused, the pole search is skipped and
    // the plain minimum and maximum stand.
    if (!CheckGraphView(probe)) {
        const GraphCurve curve = SampleGraph(function, probe, false);
        std::vector<Extended> poles;
        for (const GraphBreak& b : curve.Breaks)
            if (b.Kind == GraphBreakKind::Pole)
                poles.push_back(b.X);
        if (!poles.empty()) {
            // On a range 15 wide, samples closer than 0.1 to a pole are ignored.
            const Extended keepAway = (xMax - xMin) / 150;
            bool any = false;
            for (std::size_t k = 0; k < n; ++k) {
                if (!defined[k])
                    continue;
                bool nearPole = false;
                for (const Extended p : poles)
                    nearPole = nearPole || std::fabs(xs[k] - p) < keepAway;
                if (nearPole)
                    continue;
                lo = any ? std::min(lo, ys[k]) : ys[k];
                hi = any ? std::max(hi, ys[k]) : ys[k];
                any = true;
            }
            // When every defined sample is close to a pole, the central values serve as the range
            // instead.
            if (!any) {
                lo = q1;
                hi = q9;
            }
        }
    }
    if (!(hi > lo)) {
        // Constant values still need a range with height: 50 gives 45 to 55, and 0 gives -1 to 1.
        const Extended half = std::max<Extended>(std::fabs(lo) / 10, 1.0L);
        return {lo - half, hi + half};
    }
    // A twentieth of the height is added at each end, so values from 0 to 10 give -0.5 to 10.5.
    const Extended margin = (hi - lo) / 20;
    return {lo - margin, hi + margin};
}

// The German display name of a mark. The views refer to string literals and stay valid for the
// whole run; a value outside the enumeration gives an empty view.
std::string_view GraphMarkName(GraphMarkKind kind) {
    switch (kind) {
    case GraphMarkKind::Root:
        return "Nullstelle";
    case GraphMarkKind::DoubleRoot:
        return "doppelte Nullstelle";
    case GraphMarkKind::Maximum:
        return "Hochpunkt";
    case GraphMarkKind::Minimum:
        return "Tiefpunkt";
    case GraphMarkKind::Inflection:
        return "Wendepunkt";
    case GraphMarkKind::Hole:
        return "hebbare Lücke";
    }
    return {};
}

} // namespace kalmor
