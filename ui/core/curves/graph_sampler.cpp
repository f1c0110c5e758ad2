// The graph sampler: the curve of a formula over a view as pieces drawn without lifting the pen,
// with the gaps where it is undefined, its poles and jumps, removable holes and marked points;
// a client of the curve engine (curve/), whose classifier tells what happens where the values
// step.
#include "ui/core/curves/graph_sampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "curve/curve_numerics.h"
#include "curve/special_places.h"
#include "ui/core/curves/graph_function.h"

namespace kalmor {

namespace {

constexpr int SubSteps = 4;           // samples per pixel column before refinement
constexpr int MaxExtraDepth = 10;     // halvings below a quarter pixel
constexpr int ColumnBudget = 96;      // samples of one column before it is drawn as a band
constexpr Extended Deviation = 0.5L;  // pixels the midpoint may lie off the chord
constexpr double ClipMargin = 4.0;    // pixels outside the view where clipped lines run
constexpr double DropTolerance = 0.1; // pixels a left-out point may lie off the drawn line
constexpr Extended MaxCoordinate = 1e4900L;
// Each quarter pixel is tested at a point of its own, at the golden section rather than the
// middle, so that no oscillation in step with the samples looks like a line.
constexpr Extended Section = 0.381966011250105151795L;

// Where a band column is sampled: fractions of the column in increasing order, spread by the
// golden ratio so that no period lines up with them.
const std::array<double, 48>& BandSpread() {
    static const std::array<double, 48> spread = [] {
        std::array<double, 48> f{};
        for (std::size_t j = 0; j < f.size(); ++j)
            f[j] = std::fmod(0.5 + 0.6180339887498949 * static_cast<double>(j), 1.0);
        std::sort(f.begin(), f.end());
        return f;
    }();
    return spread;
}

struct Sample {
    Extended X;
    Extended Y;
    Extended P; // y in pixels from the view's lower edge, clamped a few heights out
    int Column;
    bool Ok;
    bool Unresolved; // the interval to the next sample still bends at the deepest refinement
};

// Values at points: y and whether it is defined.
struct Values {
    std::vector<Extended> X;
    std::vector<Extended> Y;
    std::vector<std::uint8_t> Defined;

    void Resize(std::size_t n) {
        X.resize(n);
        Y.resize(n);
        Defined.resize(n);
    }
    std::optional<Extended> At(std::size_t k) const {
        return Defined[k] ? std::optional<Extended>(Y[k]) : std::nullopt;
    }
};

// Follows pixel values p and tells where they turn back by more than a pixel; a turn at a
// clamped value is a pole's, not an oscillation's.
class TurnCounter {
  public:
    explicit TurnCounter(int height) : Height_(height) {}
    void Restart() { Started_ = false; }
    // 1 where p completes a turn, else 0.
    int Add(Extended p) {
        if (!Started_) {
            Extreme_ = p;
            Direction_ = 0;
            Started_ = true;
            return 0;
        }
        if (Direction_ >= 0 && p > Extreme_) {
            Extreme_ = p;
            Direction_ = 1;
        } else if (Direction_ <= 0 && p < Extreme_) {
            Extreme_ = p;
            Direction_ = -1;
        } else if (std::fabs(p - Extreme_) > 1) {
            const bool turn =
                Direction_ != 0 && !(Extreme_ <= -3.0L * Height_ || Extreme_ >= 4.0L * Height_);
            Direction_ = -Direction_;
            Extreme_ = p;
            return turn ? 1 : 0;
        }
        return 0;
    }

  private:
    int Height_;
    bool Started_ = false;
    int Direction_ = 0;
    Extended Extreme_ = 0;
};

class Sampler {
  public:
    Sampler(GraphFunction& function, const GraphViewport& view)
        : F_(function), V_(view), Dx_((view.XMax - view.XMin) / view.Width),
          Dy_((view.YMax - view.YMin) / view.Height), PerDx_(1 / Dx_), PerDy_(1 / Dy_) {}

    GraphCurve Run(bool marks);
    GraphSamples Samples() const;

  private:
    // y in pixels from the lower edge, clamped a few view heights out, for comparisons.
    Extended Pixels(Extended y) const {
        const Extended far = 3.0L * V_.Height;
        const Extended p = (y - V_.YMin) * PerDy_;
        return std::clamp(p, -far, far + V_.Height);
    }
    Sample Make(Extended x, std::optional<Extended> y, int column) const {
        return {x, y.value_or(0.0L), y ? Pixels(*y) : 0.0L, column, y.has_value(), false};
    }
    void Push(const Sample& s) {
        Samples_.push_back(s);
        ++Count_[static_cast<std::size_t>(s.Column)];
    }
    void FirstPass();
    bool Coarse() const;
    void FindOscillations();
    void Merge();
    void Refine(const Sample& a, const Sample& b, int depth);
    void MarkBands();
    bool ClassChange(std::size_t i, std::size_t& watch) const;
    ResolvedPlace Examine(std::size_t i, bool classChange, std::size_t watch);
    void BuildPieces(GraphCurve& curve);
    void Band(std::size_t i, GraphCurve& curve);
    // The value farthest in direction dir (1 up, -1 down) met while climbing from (x, y) to
    // the extremum beside it by Newton's method on the derivative, within [left, right].
    // settled: the climb ended at an extremum inside the column.
    Extended Climb(Extended x, Extended y, int dir, Extended left, Extended right, bool& settled);
    void Between(std::size_t i, GraphCurve& curve);
    void Close(GraphCurve& curve);
    void Split(const ResolvedPlace& found, GraphCurve& curve);
    bool Guarded(Extended x) const { return GuardFrom_ <= x && x <= GuardTo_; }
    void EmitPiece(const std::vector<CurvePointXY>& points, GraphCurve& curve) const;
    void AddMarks(GraphCurve& curve);

    GraphFunction& F_;
    const GraphViewport& V_;
    Extended Dx_;
    Extended Dy_;
    Extended PerDx_;
    Extended PerDy_;
    // The first pass: the quarter pixels, their test points, the oscillating columns' extra
    // samples.
    Values Base_;
    Values Test_;
    Values Extra_;
    std::vector<std::uint8_t> ClassChanges_; // a watched part changes its class in the column
    std::vector<std::uint8_t> Oscillates_;
    // The samples after refinement.
    std::vector<Sample> Samples_;
    std::vector<int> Count_;
    std::vector<std::uint8_t> Band_;
    std::vector<std::vector<Extended>> Classes_;
    std::vector<std::uint8_t> Joined_;
    std::vector<DomainEdgePoint> Edges_;
    // The pieces being built.
    std::vector<CurvePointXY> Piece_;
    bool InGap_ = false;
    Extended GapStart_ = 0;
    // The samples between the two ends of the last break or hole belong to neither side.
    Extended GuardFrom_ = 0;
    Extended GuardTo_ = 0;
    int BandDone_ = -1;
};

// Whether the curve steps by more than a pixel from a column's left end to the next number in
// a few columns (the values clamped to the view, so that poles do not count): only looked at
// where a pixel holds fewer than 2^24 numbers.
bool Sampler::Coarse() const {
    const std::size_t w = static_cast<std::size_t>(V_.Width);
    const Extended unit = std::max(Ulp(V_.XMin), Ulp(V_.XMax));
    if (unit * 0x1p24L < Dx_)
        return false;
    std::vector<Extended> next(w), values(w);
    std::vector<std::uint8_t> defined(w);
    for (std::size_t c = 0; c < w; ++c)
        next[c] = std::nextafter(Base_.X[c * SubSteps], V_.XMax);
    F_.ValuesAt(next.data(), values.data(), defined.data(), w);
    const auto pixel = [&](Extended y) {
        return std::clamp<Extended>((y - V_.YMin) * PerDy_, -ClipMargin, V_.Height + ClipMargin);
    };
    std::size_t steps = 0;
    for (std::size_t c = 0; c < w; ++c) {
        const std::size_t k = c * SubSteps;
        if (Base_.Defined[k] && defined[c] && std::fabs(pixel(values[c]) - pixel(Base_.Y[k])) > 1)
            ++steps;
    }
    return steps >= std::max<std::size_t>(3, w / 100);
}

void Sampler::FirstPass() {
    const std::size_t w = static_cast<std::size_t>(V_.Width);
    const std::size_t baseCount = w * SubSteps + 1;
    Base_.Resize(baseCount);
    const Extended step = (V_.XMax - V_.XMin) / (V_.Width * SubSteps);
    for (std::size_t k = 0; k < baseCount; ++k)
        Base_.X[k] = V_.XMin + static_cast<Extended>(k) * step;
    Base_.X[baseCount - 1] = V_.XMax;
    F_.ValuesAt(Base_.X.data(), Base_.Y.data(), Base_.Defined.data(), baseCount);

    Test_.Resize(baseCount - 1);
    // Between two undefined samples the test is left out: a failing evaluation is slow.
    std::vector<Extended> tested;
    std::vector<std::size_t> testedAt;
    for (std::size_t k = 0; k + 1 < baseCount; ++k) {
        Test_.X[k] = Base_.X[k] + (Base_.X[k + 1] - Base_.X[k]) * Section;
        if (Base_.Defined[k] || Base_.Defined[k + 1]) {
            tested.push_back(Test_.X[k]);
            testedAt.push_back(k);
        }
    }
    std::vector<Extended> y(tested.size());
    std::vector<std::uint8_t> d(tested.size());
    F_.ValuesAt(tested.data(), y.data(), d.data(), tested.size());
    for (std::size_t i = 0; i < tested.size(); ++i) {
        Test_.Y[testedAt[i]] = y[i];
        Test_.Defined[testedAt[i]] = d[i];
    }
    // Whether a watched part of the tree changes its class within a column: a pole or a jump
    // there, which turns the values back too.
    ClassChanges_.assign(w, 0);
    for (std::size_t watch = 0; watch < F_.WatchCount(); ++watch) {
        std::vector<Extended> classes(baseCount);
        F_.WatchClassesAt(watch, Base_.X.data(), classes.data(), baseCount);
        for (std::size_t k = 0; k + 1 < baseCount; ++k)
            if (classes[k] != classes[k + 1])
                ClassChanges_[std::min(k / SubSteps, w - 1)] = 1;
    }
}

// A column whose first samples already turn back twice by more than a pixel (three times
// where a pole or a jump may turn them) oscillates about as fast as the pixels: it becomes a
// band of evenly spread samples, not refined.
void Sampler::FindOscillations() {
    const std::size_t w = static_cast<std::size_t>(V_.Width);
    const std::size_t baseCount = Base_.X.size();
    Oscillates_.assign(w, 0);
    for (std::size_t c = 0; c < w; ++c) {
        TurnCounter counter(V_.Height);
        int turns = 0;
        for (std::size_t j = c * SubSteps; j <= (c + 1) * SubSteps && j < baseCount; ++j) {
            if (Base_.Defined[j])
                turns += counter.Add(Pixels(Base_.Y[j]));
            if (j + 1 < baseCount && Test_.Defined[j])
                turns += counter.Add(Pixels(Test_.Y[j]));
        }
        if (turns < (ClassChanges_[c] ? 3 : 2))
            continue;
        Oscillates_[c] = 1;
        const Extended left = Base_.X[c * SubSteps],
                       right = Base_.X[std::min((c + 1) * SubSteps, baseCount - 1)];
        for (const double f : BandSpread())
            Extra_.X.push_back(left + (right - left) * static_cast<Extended>(f));
    }
    const std::size_t n = Extra_.X.size();
    Extra_.Resize(n);
    F_.ValuesAt(Extra_.X.data(), Extra_.Y.data(), Extra_.Defined.data(), n);
}

// The samples in order: each quarter pixel refined where its test point lies off the chord,
// the oscillating columns' evenly spread ones.
void Sampler::Merge() {
    const std::size_t baseCount = Base_.X.size();
    std::size_t nextExtra = 0;
    Samples_.reserve(baseCount + baseCount / 2 + Extra_.X.size());
    Push(Make(Base_.X[0], Base_.At(0), 0));
    for (std::size_t k = 1; k < baseCount; ++k) {
        const int column = std::min(static_cast<int>((k - 1) / SubSteps), V_.Width - 1);
        const Sample a = Samples_.back();
        const Sample b =
            Make(Base_.X[k], Base_.At(k), std::min(static_cast<int>(k / SubSteps), V_.Width - 1));
        const Sample t = Make(Test_.X[k - 1], Test_.At(k - 1), column);
        if (Oscillates_[static_cast<std::size_t>(column)]) {
            for (; nextExtra < Extra_.X.size() && Extra_.X[nextExtra] < b.X; ++nextExtra)
                Push(Make(Extra_.X[nextExtra], Extra_.At(nextExtra), column));
        } else if (a.Ok && b.Ok && t.Ok) {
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
}

void Sampler::Refine(const Sample& a, const Sample& b, int depth) {
    if (!a.Ok || !b.Ok)
        return; // the edge between them is found when the pieces are built
    const Extended m = a.X + (b.X - a.X) / 2;
    if (m <= a.X || m >= b.X)
        return;
    Sample mid = Make(m, F_.ValueAt(m), a.Column);
    if (!mid.Ok) {
        Push(mid);
        return;
    }
    if (std::fabs(mid.P - (a.P + b.P) / 2) <= Deviation) {
        Push(mid);
        return;
    }
    const int column = mid.Column;
    if (depth >= MaxExtraDepth || Count_[static_cast<std::size_t>(column)] >= ColumnBudget) {
        if (Count_[static_cast<std::size_t>(column)] >= ColumnBudget)
            Band_[static_cast<std::size_t>(column)] = 1;
        Samples_.back().Unresolved = true;
        mid.Unresolved = true;
        Push(mid);
        return;
    }
    Refine(a, mid, depth + 1);
    Push(mid);
    Refine(mid, b, depth + 1);
}

// A column oscillates when its refinement stopped unresolved or at the budget and its values
// turn back by more than a pixel several times (a pole or a jump turns at most twice), or when
// a watched part changes its class three times in it (branches narrower than a pixel).
void Sampler::MarkBands() {
    const std::size_t w = static_cast<std::size_t>(V_.Width);
    std::vector<int> unresolved(w, 0), turns(w, 0);
    TurnCounter counter(V_.Height);
    int column = -1;
    for (const Sample& sample : Samples_) {
        const int c = sample.Column;
        if (sample.Unresolved)
            ++unresolved[static_cast<std::size_t>(c)];
        if (!sample.Ok || c != column) {
            counter.Restart();
            column = sample.Ok ? c : -1;
        }
        if (sample.Ok)
            turns[static_cast<std::size_t>(c)] += counter.Add(sample.P);
    }
    for (std::size_t c = 0; c < w; ++c)
        Band_[c] = Oscillates_[c] || ((Band_[c] || unresolved[c] > 0) && turns[c] >= 3) ? 1 : 0;

    std::vector<Extended> points(Samples_.size());
    for (std::size_t i = 0; i < Samples_.size(); ++i)
        points[i] = Samples_[i].X;
    Classes_.assign(F_.WatchCount(), std::vector<Extended>(Samples_.size()));
    for (std::size_t watch = 0; watch < F_.WatchCount(); ++watch)
        F_.WatchClassesAt(watch, points.data(), Classes_[watch].data(), points.size());
    for (std::size_t watch = 0; watch < Classes_.size(); ++watch) {
        int lastColumn = -1, changes = 0;
        for (std::size_t i = 0; i + 1 < Samples_.size(); ++i) {
            if (Classes_[watch][i] == Classes_[watch][i + 1])
                continue;
            const int c = Samples_[i].Column;
            changes = c == lastColumn ? changes + 1 : 1;
            lastColumn = c;
            if (changes >= 3)
                Band_[static_cast<std::size_t>(c)] = 1;
        }
    }
}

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

// Where the curve between samples i and i + 1 breaks: bisected to the class change of the
// watch, or else to the steepest part, and classified there.
ResolvedPlace Sampler::Examine(std::size_t i, bool classChange, std::size_t watch) {
    Extended lo = Samples_[i].X, hi = Samples_[i + 1].X;
    if (classChange) {
        const Extended loClass = Classes_[watch][i];
        Bisect(lo, hi, 200, [&](Extended m) {
            const std::optional<Extended> c = F_.WatchClassAt(watch, m);
            return c && *c == loClass ? BisectSide::Low : BisectSide::High;
        });
        return ResolvePlace(F_.Order(0), hi, Dx_, Dy_);
    }
    // The steepest part: the half with the larger change, down to a few ulp.
    Extended loY = Samples_[i].Y, hiY = Samples_[i + 1].Y;
    ResolvedPlace undefined;
    Bisect(lo, hi, 200, [&](Extended m) {
        const std::optional<Extended> y = F_.ValueAt(m);
        if (!y) {
            undefined.What = ResolvedPlace::Undefined;
            undefined.X = m;
            return BisectSide::Stop;
        }
        if (std::fabs(*y - loY) >= std::fabs(hiY - *y)) {
            hiY = *y;
            return BisectSide::High;
        }
        loY = *y;
        return BisectSide::Low;
    });
    if (undefined.What == ResolvedPlace::Undefined)
        return undefined;
    return ResolvePlace(F_.Order(0), hi, Dx_, Dy_);
}

void Sampler::EmitPiece(const std::vector<CurvePointXY>& points, GraphCurve& curve) const {
    if (points.empty())
        return;
    const double lo = -ClipMargin, hi = V_.Height + ClipMargin;
    std::vector<GraphPoint> clipped;
    clipped.reserve(points.size() + 8);
    const auto pixelY = [&](Extended y) {
        Extended p = (V_.YMax - y) * PerDy_;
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
        const bool sameSideOut = (prevY < lo && y < lo) || (prevY > hi && y > hi);
        if (!sameSideOut && (prevY < lo || prevY > hi || y < lo || y > hi)) {
            // The crossings of the bounds, in the order the segment meets them.
            Extended t[2];
            int n = 0;
            for (const Extended bound : {Extended(lo), Extended(hi)}) {
                if ((prevY - bound) * (y - bound) < 0) {
                    t[n++] = (bound - prevY) / (y - prevY);
                }
            }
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
    for (std::size_t i = 1; i + 1 < clipped.size(); ++i) {
        const GraphPoint& k = piece.Points.back();
        const GraphPoint& n = clipped[i + 1];
        const double ux = n.X - k.X, uy = n.Y - k.Y;
        const double squared = ux * ux + uy * uy;
        const double reach = DropTolerance * std::sqrt(squared);
        bool drop = i - runStart < 32 && squared > 0;
        for (std::size_t j = runStart; drop && j <= i; ++j) {
            const double vx = clipped[j].X - k.X, vy = clipped[j].Y - k.Y;
            const double along = vx * ux + vy * uy;
            drop = along >= 0 && along <= squared && std::fabs(vx * uy - vy * ux) <= reach;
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

void Sampler::Close(GraphCurve& curve) {
    EmitPiece(Piece_, curve);
    Piece_.clear();
}

void Sampler::Split(const ResolvedPlace& found, GraphCurve& curve) {
    Piece_.push_back(found.Left);
    Close(curve);
    if (found.What == ResolvedPlace::Break) {
        // Never two breaks within a pixel: at huge x the rounding of the values makes
        // clusters of them around one true place.
        if (curve.Breaks.empty() || !(found.X - curve.Breaks.back().X < Dx_))
            curve.Breaks.push_back(
                {found.X, found.Pole ? GraphBreakKind::Pole : GraphBreakKind::Jump});
    } else
        curve.Holes.push_back({found.X, found.Y});
    Piece_.push_back(found.Right);
    GuardFrom_ = found.Left.X;
    GuardTo_ = found.Right.X;
}

// The band of the column of sample i, from the least to the largest value in it, once.
void Sampler::Band(std::size_t i, GraphCurve& curve) {
    const int column = Samples_[i].Column;
    if (column == BandDone_)
        return;
    BandDone_ = column;
    std::vector<const Sample*> inColumn;
    for (std::size_t j = i; j < Samples_.size() && Samples_[j].Column == column; ++j)
        if (Samples_[j].Ok)
            inColumn.push_back(&Samples_[j]);
    // The curve runs up to the band's edge, so that no slit opens between them.
    const Extended left = V_.XMin + Dx_ * column, right = V_.XMin + Dx_ * (column + 1);
    if (!Piece_.empty() && Piece_.back().X < left)
        if (const std::optional<Extended> y = F_.ValueAt(left))
            Piece_.push_back({left, *y});
    Close(curve);
    if (inColumn.empty())
        return;
    std::sort(inColumn.begin(), inColumn.end(),
              [](const Sample* a, const Sample* b) { return a->Y < b->Y; });
    Extended lo = inColumn.front()->Y, hi = inColumn.back()->Y;
    // A pole inside the column: the curve runs off there, as far as the numbers beside the
    // place where the watched part changes its class show (the band fills the height where
    // every column holds poles).
    for (std::size_t watch = 0; watch < Classes_.size(); ++watch) {
        if (!F_.WatchIsPole(watch))
            continue;
        std::size_t j = i;
        for (; j + 1 < Samples_.size() && Samples_[j + 1].Column == column; ++j)
            if (Classes_[watch][j] != Classes_[watch][j + 1] &&
                Classes_[watch][j] != GraphFunction::UndefinedClass() &&
                Classes_[watch][j + 1] != GraphFunction::UndefinedClass())
                break;
        if (j + 1 >= Samples_.size() || Samples_[j + 1].Column != column)
            continue;
        Extended a = Samples_[j].X, b = Samples_[j + 1].X;
        const Extended aClass = Classes_[watch][j];
        Bisect(a, b, 200, [&](Extended m) {
            const std::optional<Extended> c = F_.WatchClassAt(watch, m);
            return c && *c == aClass ? BisectSide::Low : BisectSide::High;
        });
        // The class is computed with rounding: the pole lies a few numbers beside its change.
        const auto take = [&](Extended x) {
            if (const std::optional<Extended> y = F_.ValueAt(x)) {
                lo = std::min(lo, *y);
                hi = std::max(hi, *y);
            }
        };
        take(a);
        take(b);
        for (Extended k = 1; k <= 64; k *= 2) {
            take(a - k * Ulp(a));
            take(b + k * Ulp(b));
        }
        break;
    }
    // The samples rarely meet the extrema themselves: from the least and the largest the band
    // climbs to the extrema beside them, so that it covers what the curve reaches there; from
    // the next samples only where a climb ended at the column's edge or was thrown aside. A
    // side already beyond the view needs no climbing.
    const Extended below = V_.YMin - ClipMargin * Dy_, above = V_.YMax + ClipMargin * Dy_;
    const std::size_t tries = std::min<std::size_t>(3, inColumn.size());
    bool loSettled = !(lo > below), hiSettled = !(hi < above);
    for (std::size_t k = 0; k < tries; ++k) {
        const Sample& low = *inColumn[k];
        const Sample& high = *inColumn[inColumn.size() - 1 - k];
        if (!loSettled)
            lo = std::min(lo, Climb(low.X, low.Y, -1, left, right, loSettled));
        if (!hiSettled)
            hi = std::max(hi, Climb(high.X, high.Y, 1, left, right, hiSettled));
    }
    if (InGap_) {
        curve.Gaps.push_back({GapStart_, Samples_[i].X});
        InGap_ = false;
    }
    const auto pixel = [&](Extended y) {
        return static_cast<double>(
            std::clamp<Extended>((V_.YMax - y) * PerDy_, -ClipMargin, V_.Height + ClipMargin));
    };
    curve.Bands.push_back({column, pixel(hi), pixel(lo)});
}

Extended Sampler::Climb(Extended x, Extended y, int dir, Extended left, Extended right,
                        bool& settled) {
    settled = false;
    if (!F_.HasDerivative(1) || !F_.HasDerivative(2))
        return y;
    Extended best = y;
    for (int step = 0; step < 8; ++step) {
        const std::optional<Extended> d1 = F_.DerivativeAt(1, x);
        const std::optional<Extended> d2 = F_.DerivativeAt(2, x);
        if (!d1 || !d2)
            break;
        if (*d1 == 0) {
            settled = true; // at the extremum
            break;
        }
        if (!(*d2 * dir < 0))
            break; // bending the other way
        // An extremum beyond the column: the column's end is the farthest it reaches.
        const Extended next = std::clamp(x - *d1 / *d2, left, right);
        if (next == x) {
            settled = x != left && x != right; // else the extremum lies beyond the column
            break;
        }
        const std::optional<Extended> v = F_.ValueAt(next);
        if (!v)
            break;
        const Extended moved = std::fabs(next - x);
        x = next;
        if ((*v - best) * dir <= 0) {
            // No farther: converged on the extremum, or thrown beside it.
            settled = x != left && x != right && moved <= (right - left) * 1e-9L;
            break;
        }
        best = *v;
        if (x == left || x == right)
            break;
    }
    return best;
}

// What lies between samples i and i + 1 (neither in a band): an edge of the domain, a break,
// a hole, an undefined stretch, or nothing.
void Sampler::Between(std::size_t i, GraphCurve& curve) {
    const Sample& a = Samples_[i];
    const Sample& b = Samples_[i + 1];
    CurveOrder& f = F_.Order(0);
    if (a.Ok && !b.Ok) {
        const DomainEdgePoint edge = FindDomainEdge(f, a.X, b.X, 200);
        Edges_.push_back(edge);
        if (edge.Defined != a.X)
            Piece_.push_back({edge.Defined, edge.Value});
        Close(curve);
        if (OverflowsAtEdge(f, edge, Dx_))
            curve.Breaks.push_back({edge.Undefined, GraphBreakKind::Pole});
        InGap_ = true;
        GapStart_ = edge.Undefined;
    } else if (!a.Ok && b.Ok) {
        const DomainEdgePoint edge = FindDomainEdge(f, b.X, a.X, 200);
        Edges_.push_back(edge);
        curve.Gaps.push_back({GapStart_, edge.Undefined});
        InGap_ = false;
        if (OverflowsAtEdge(f, edge, Dx_))
            curve.Breaks.push_back({edge.Undefined, GraphBreakKind::Pole});
        if (edge.Defined != b.X)
            Piece_.push_back({edge.Defined, edge.Value});
    } else if (a.Ok && b.Ok) {
        std::size_t watch = 0;
        const bool classChange = ClassChange(i, watch);
        ResolvedPlace found;
        if (classChange || a.Unresolved)
            found = Examine(i, classChange, watch);
        if (found.What != ResolvedPlace::None && Guarded(found.X))
            return; // the break found before, seen from its other end
        switch (found.What) {
        case ResolvedPlace::None:
            Joined_[i] = 1;
            break;
        case ResolvedPlace::Break:
        case ResolvedPlace::Hole:
            Split(found, curve);
            break;
        case ResolvedPlace::Undefined: {
            const DomainEdgePoint left = FindDomainEdge(f, a.X, found.X, 200);
            const DomainEdgePoint right = FindDomainEdge(f, b.X, found.X, 200);
            Edges_.push_back(left);
            Edges_.push_back(right);
            Piece_.push_back({left.Defined, left.Value});
            Close(curve);
            curve.Gaps.push_back({left.Undefined, right.Undefined});
            if (OverflowsAtEdge(f, left, Dx_))
                curve.Breaks.push_back({left.Undefined, GraphBreakKind::Pole});
            else if (OverflowsAtEdge(f, right, Dx_))
                curve.Breaks.push_back({right.Undefined, GraphBreakKind::Pole});
            Piece_.push_back({right.Defined, right.Value});
            break;
        }
        }
    }
}

void Sampler::BuildPieces(GraphCurve& curve) {
    const std::size_t n = Samples_.size();
    Joined_.assign(n, 0);
    InGap_ = !Samples_[0].Ok;
    GapStart_ = V_.XMin;
    GuardFrom_ = V_.XMax;
    GuardTo_ = V_.XMin;
    for (std::size_t i = 0; i < n; ++i) {
        const Sample& a = Samples_[i];
        if (Band_[static_cast<std::size_t>(a.Column)]) {
            Band(i, curve);
            continue;
        }
        if (a.Ok) {
            if (InGap_) {
                curve.Gaps.push_back({GapStart_, a.X});
                InGap_ = false;
            }
            if (Piece_.empty() && i > 0 &&
                Band_[static_cast<std::size_t>(Samples_[i - 1].Column)]) {
                // From the band's edge on.
                const Extended edge = V_.XMin + Dx_ * (Samples_[i - 1].Column + 1);
                if (edge < a.X)
                    if (const std::optional<Extended> y = F_.ValueAt(edge))
                        Piece_.push_back({edge, *y});
            }
            if (!Guarded(a.X))
                Piece_.push_back({a.X, a.Y});
        } else if (!InGap_) {
            Close(curve);
            InGap_ = true;
            GapStart_ = a.X;
        }
        if (i + 1 >= n)
            break;
        const Sample& b = Samples_[i + 1];
        if (Band_[static_cast<std::size_t>(b.Column)])
            continue;
        if (a.Ok && !b.Ok && i + 2 < n && Samples_[i + 2].Ok &&
            !Band_[static_cast<std::size_t>(Samples_[i + 2].Column)]) {
            // A single undefined sample: a pole, a jump or a hole right there.
            const ResolvedPlace found = ResolvePlace(F_.Order(0), b.X, Dx_, Dy_);
            if (found.What == ResolvedPlace::Break || found.What == ResolvedPlace::Hole) {
                Split(found, curve);
                ++i; // the next sample is defined and starts the piece
                continue;
            }
        }
        Between(i, curve);
    }
    if (InGap_)
        curve.Gaps.push_back({GapStart_, V_.XMax});
    Close(curve);
}

// The marked points, except next to a band, where they are too dense to mark one by one.
void Sampler::AddMarks(GraphCurve& curve) {
    curve.Marks = FindGraphMarks(F_, V_, Samples(), &curve.MarksLeftOut);
    std::vector<std::uint8_t> nearBand(static_cast<std::size_t>(V_.Width), 0);
    for (const GraphBand& band : curve.Bands)
        for (int c = std::max(0, band.Column - 8); c <= std::min(V_.Width - 1, band.Column + 8);
             ++c)
            nearBand[static_cast<std::size_t>(c)] = 1;
    curve.MarksLeftOut += std::erase_if(curve.Marks, [&](const GraphMark& mark) {
        const int c = std::clamp(static_cast<int>(V_.PixelX(mark.X)), 0, V_.Width - 1);
        return nearBand[static_cast<std::size_t>(c)] != 0;
    });
}

GraphCurve Sampler::Run(bool marks) {
    GraphCurve curve;
    const std::size_t w = static_cast<std::size_t>(V_.Width);
    Count_.assign(w, 0);
    Band_.assign(w, 0);
    FirstPass();
    curve.Coarse = Coarse();
    FindOscillations();
    Merge();
    MarkBands();
    BuildPieces(curve);
    if (marks)
        AddMarks(curve);
    return curve;
}

GraphSamples Sampler::Samples() const {
    GraphSamples samples;
    const std::size_t n = Samples_.size();
    samples.X.resize(n);
    samples.Y.resize(n);
    samples.Defined.resize(n);
    samples.Joined = Joined_;
    samples.Edges = Edges_;
    for (std::size_t i = 0; i < n; ++i) {
        samples.X[i] = Samples_[i].X;
        samples.Y[i] = Samples_[i].Y;
        samples.Defined[i] = Samples_[i].Ok ? 1 : 0;
    }
    return samples;
}

} // namespace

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
        if (span < unit * pixels * 16 ||
            span / pixels < std::numeric_limits<Extended>::min() * 1e6L)
            return std::string(MsgGraphRangeTooSmall);
        return std::nullopt;
    };
    if (auto message = check(view.XMin, view.XMax, view.Width))
        return message;
    return check(view.YMin, view.YMax, view.Height);
}

GraphCurve SampleGraph(GraphFunction& function, const GraphViewport& view, bool marks) {
    if (std::optional<std::string> message = CheckGraphView(view)) {
        GraphCurve refused;
        refused.Error = std::move(*message);
        return refused;
    }
    Sampler sampler(function, view);
    return sampler.Run(marks);
}

namespace {

// Whether the values at the end of the samples where k = from, from + step, ... run off
// towards that end: the end value many times its neighbour's, the three before it growing
// towards it with one sign (tan at pi/2).
bool RunsOffAtEnd(const std::vector<Extended>& ys, const std::vector<std::uint8_t>& defined,
                  std::size_t from, std::ptrdiff_t step) {
    Extended v[4];
    for (std::size_t k = 0; k < 4; ++k) {
        const std::size_t i = from + static_cast<std::size_t>(step) * k;
        if (!defined[i])
            return false;
        v[k] = ys[i];
    }
    for (std::size_t k = 1; k < 4; ++k)
        if (Sign(v[k]) != Sign(v[0]) || !(std::fabs(v[k - 1]) > std::fabs(v[k])))
            return false;
    return std::fabs(v[0]) > 8 * std::fabs(v[1]);
}

// The samples that run off towards a pole: from the pole's side outwards, values of one sign
// shrinking at every step, and far outside the body of the values ([q1, q9] widened eightfold
// on either side): exp(1/x) right of 0, where even a keep-away distance leaves 1e10.
void DropRunOff(const std::vector<Extended>& xs, const std::vector<Extended>& ys,
                std::vector<std::uint8_t>& keep, const std::vector<Extended>& poles) {
    std::vector<Extended> kept;
    for (std::size_t k = 0; k < xs.size(); ++k)
        if (keep[k])
            kept.push_back(ys[k]);
    if (kept.size() < 10)
        return;
    std::sort(kept.begin(), kept.end());
    const Extended q1 = kept[kept.size() / 10], q9 = kept[kept.size() * 9 / 10];
    const Extended spread = std::max<Extended>(q9 - q1, 1e-300L);
    const Extended lo = q1 - 8 * spread, hi = q9 + 8 * spread;
    const std::size_t n = xs.size();
    for (const Extended p : poles) {
        const std::size_t right =
            static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), p) - xs.begin());
        for (const int side : {-1, 1}) {
            // Past the end a step wraps around to a number above n, which ends the loops.
            std::size_t k = side < 0 ? right - 1 : right;
            while (k < n && !keep[k] && std::fabs(xs[k] - p) < (xs.back() - xs.front()) / 100)
                k = side < 0 ? k - 1 : k + 1; // the keep-away samples
            Extended last = INFINITY;
            for (; k < n && keep[k]; k = side < 0 ? k - 1 : k + 1) {
                if (!(std::fabs(ys[k]) < last) || (ys[k] >= lo && ys[k] <= hi))
                    break;
                last = std::fabs(ys[k]);
                keep[k] = 0;
            }
        }
    }
}

} // namespace

std::pair<Extended, Extended> AutoYRange(GraphFunction& function, Extended xMin, Extended xMax,
                                         int width) {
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
    const Extended q1 = sorted[sorted.size() / 10], q9 = sorted[sorted.size() * 9 / 10];
    // The poles, found with a view of the central values, and the ends where the values run
    // off; the samples leading into them are left out.
    Extended qSpan = q9 - q1;
    if (!(qSpan > 0))
        qSpan = std::max<Extended>(std::fabs(q1), 1.0L);
    std::vector<Extended> poles;
    GraphViewport probe{xMin, xMax, q1 - qSpan, q9 + qSpan, width, 256};
    if (!CheckGraphView(probe)) {
        const GraphCurve curve = SampleGraph(function, probe, false);
        for (const GraphBreak& b : curve.Breaks)
            if (b.Kind == GraphBreakKind::Pole)
                poles.push_back(b.X);
    }
    if (RunsOffAtEnd(ys, defined, 0, 1))
        poles.insert(poles.begin(), xMin);
    if (RunsOffAtEnd(ys, defined, n - 1, -1))
        poles.push_back(xMax);
    std::vector<std::uint8_t> keep = defined;
    const Extended keepAway = (xMax - xMin) / 150;
    for (std::size_t k = 0; k < n; ++k)
        for (const Extended p : poles)
            if (std::fabs(xs[k] - p) < keepAway)
                keep[k] = 0;
    DropRunOff(xs, ys, keep, poles);
    Extended lo = q1, hi = q9;
    bool any = false;
    for (std::size_t k = 0; k < n; ++k) {
        if (!keep[k])
            continue;
        lo = any ? std::min(lo, ys[k]) : ys[k];
        hi = any ? std::max(hi, ys[k]) : ys[k];
        any = true;
    }
    if (!any) {
        lo = q1;
        hi = q9;
    }
    if (!(hi > lo)) {
        const Extended half = std::max<Extended>(std::fabs(lo) / 10, 1.0L);
        return {lo - half, hi + half};
    }
    const Extended margin = (hi - lo) / 20;
    return {lo - margin, hi + margin};
}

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
