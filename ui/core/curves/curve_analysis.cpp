// The curve analysis of a formula over an interval: derivatives, domain, symmetry, roots,
// poles and jumps, extrema, inflection points and the behaviour at the edges.
#include "ui/core/curves/curve_analysis.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

#include "curve/curve_function.h"
#include "curve/curve_numerics.h"
#include "curve/curve_parity.h"
#include "curve/root_search.h"
#include "engine/functions/tree_function.h"
#include "engine/tree/operator_node.h"
#include "ui/core/input/number_edit.h"
#include "ui/core/session/calculation_modes.h"

namespace kalmor {

namespace {

// Intervals of the sampling grid.
constexpr int GridIntervals = 2048;
// Watched parts whose zeros may be poles or holes that are searched at most.
constexpr std::size_t MaxCriticalParts = 8;
// Places where watched parts step (lattice cells passed) that are listed at most.
constexpr int MaxListedPlaces = 256;

// ---- symmetry -----------------------------------------------------------------------

SymmetryVerdict FindSymmetry(CurveFunction& functions, Extended from, Extended to) {
    SymmetryVerdict verdict;
    TKaMathTreeFunction& f = *functions.Order(0).Tree();
    const TKaParity::Kind parity = Parity(*f.Tree(), functions.Variable());
    if (parity != TKaParity::None) {
        verdict.Kind = parity == TKaParity::Even ? SymmetryKind::Even : SymmetryKind::Odd;
        verdict.Symbolic = true;
        return verdict;
    }
    // At points of (0, R], R the larger bound, off any regular grid, and their mirror images.
    CurveOrder& g = functions.Order(0);
    const Extended reach = std::max({std::fabs(from), std::fabs(to), 1.0L});
    bool even = true;
    bool odd = true;
    int compared = 0;
    for (int k = 0; k < 64; ++k) {
        const Extended x = reach * (k + 0.6180339887498949L) / 64.0L;
        const std::optional<Extended> plus = g.At(x);
        const std::optional<Extended> minus = g.At(-x);
        if (!plus != !minus) {
            even = odd = false;
            break;
        }
        if (!plus)
            continue;
        ++compared;
        const Extended tol = 1e-12L * (std::fabs(*plus) + std::fabs(*minus)) + 1e-300L;
        if (std::fabs(*minus - *plus) > tol)
            even = false;
        if (std::fabs(*minus + *plus) > tol)
            odd = false;
    }
    verdict.Points = compared;
    if (compared < 8)
        verdict.Kind = SymmetryKind::Unknown;
    else
        verdict.Kind = even ? SymmetryKind::Even : odd ? SymmetryKind::Odd : SymmetryKind::Neither;
    return verdict;
}

// ---- domain -------------------------------------------------------------------------

// Bisects between a point where g is defined and one where it is not; returns the
// defined side's last point.
Extended DomainBoundary(CurveOrder& g, Extended defined, Extended undefined) {
    const DomainEdgePoint edge =
        FindDomainEdge(g, defined, undefined, 100, std::ldexp(std::fabs(undefined - defined), -62));
    defined = edge.Defined;
    undefined = edge.Undefined;
    // The bound as the user would write it: 0 when it lies within reach, else the defined
    // side rounded, when that still lies on the defined side.
    const Extended reach = 4.0L * std::fabs(undefined - defined);
    if (std::fabs(defined) <= reach && std::fabs(undefined) <= reach)
        return 0.0L;
    const Extended nice = RoundSignificant(defined, 12);
    if (g.At(nice) || std::fabs(nice - undefined) <= reach)
        return nice;
    return defined;
}

// ---- the whole analysis -------------------------------------------------------------

void AddSuspect(std::vector<Extended>& suspects, Extended x) {
    for (const Extended s : suspects)
        if (std::fabs(s - x) <= 1e-9L * Scale(x))
            return;
    suspects.push_back(x);
}

bool NearAny(const std::vector<CurveGap>& gaps, Extended x, Extended distance = 0.0L) {
    for (const CurveGap& gap : gaps)
        if (std::fabs(gap.X - x) <= std::max(distance, 1e-9L * Scale(x)))
            return true;
    return false;
}

// Whether x has at most 12 significant digits, as an exact root of a formula typed in may have:
// an irrational root where the function happens to round to 0 is no exact value.
bool Short(Extended x) { return RoundSignificant(x, 12) == x; }

void SetExactness(CurvePoint& point, bool zero) {
    point.Exact = zero && Short(point.X);
    point.ExactY = point.Exact && Short(point.Y);
}

CurvePoint PointAt(CurveOrder& f, PointKind kind, const CurveRoot& root) {
    CurvePoint point;
    point.Kind = kind;
    point.X = root.X;
    point.Multiplicity = root.Multiplicity;
    point.Receipt = root.Receipt;
    const std::optional<Extended> y = f.At(root.X);
    if (y)
        point.Y = *y;
    SetExactness(point, root.Exact || (kind == PointKind::Root && y && *y == 0.0L));
    return point;
}

// Maximum or minimum by the sign of f'' at x, or by the change of sign of f' round it.
std::optional<PointKind> ExtremumKind(CurveFunction& fs, Extended x, Extended spacing) {
    if (const std::optional<Extended> second = fs.Order(2).At(x);
        second && *second != 0.0L && !NumericalZero(fs.Order(2), x, *second))
        return *second < 0 ? PointKind::Maximum : PointKind::Minimum;
    const Extended d = std::max(spacing / 64.0L, 64.0L * Ulp(x));
    const std::optional<Extended> before = fs.Order(1).At(x - d);
    const std::optional<Extended> after = fs.Order(1).At(x + d);
    if (!before || !after || Sign(*before) == Sign(*after) || *before == 0.0L || *after == 0.0L)
        return std::nullopt;
    return *before > 0 ? PointKind::Maximum : PointKind::Minimum;
}

// Maximum or minimum where f's one-sided slopes grow without bound towards x with opposite
// signs, as at the cusp of sqrt(abs(x)) or (x^2)^(1/3); nothing elsewhere.
std::optional<PointKind> CuspKind(CurveOrder& f, Extended x, Extended spacing) {
    const std::optional<Extended> at = f.At(x);
    if (!at)
        return std::nullopt;
    const auto slopes = [&](Extended h) -> std::optional<std::pair<Extended, Extended>> {
        const std::optional<Extended> left = f.At(x - h);
        const std::optional<Extended> right = f.At(x + h);
        if (!left || !right)
            return std::nullopt;
        return std::pair{(*at - *left) / h, (*right - *at) / h};
    };
    // Slopes like h^(-e) as h shrinks, 0 < e < 1 on both sides and alike over both steps; a
    // kink's stay (e = 0), a smooth one's shrink, rounding noise's grow like 1/h (e = 1).
    const auto far = slopes(spacing / 4096.0L);
    const auto middle = slopes(spacing / 1048576.0L);
    const auto near = slopes(spacing / 16777216.0L);
    if (!far || !middle || !near || Sign(near->first) * Sign(near->second) >= 0)
        return std::nullopt;
    const auto growth = [](Extended from, Extended to, Extended factor) {
        return std::log(std::fabs(to / from)) / std::log(factor);
    };
    for (const auto side :
         {&std::pair<Extended, Extended>::first, &std::pair<Extended, Extended>::second}) {
        if (Sign((*far).*side) != Sign((*near).*side) || (*far).*side == 0.0L ||
            (*middle).*side == 0.0L)
            return std::nullopt;
        const Extended early = growth((*far).*side, (*middle).*side, 256.0L);
        const Extended late = growth((*middle).*side, (*near).*side, 16.0L);
        if (!(early >= 0.05L && early <= 0.9L && late >= 0.05L && late <= 0.9L &&
              std::fabs(early - late) <= 0.1L))
            return std::nullopt;
    }
    return near->first > 0 ? PointKind::Maximum : PointKind::Minimum;
}

// The steps of one analysis, in order: domain, candidates of poles and holes, roots, gaps,
// extrema, inflection points, symmetry and the edges.
class CurveAnalyser {
  public:
    CurveAnalyser(TKaMathTreeFunction& function, std::string_view variable, AnalysisRange range,
                  TKaProgressMeter& meter)
        : Meter_(meter), Fs_(function, variable, CurveFunctionOptions::Analysis(meter)),
          F_(Fs_.Order(0)), From_(range.From), To_(range.To),
          Spacing_((range.To - range.From) / GridIntervals) {}

    CurveAnalysis Run();

  private:
    void Domain();
    std::vector<CurveRoot> StatedZeros(TKaSpecialPlaces::Kind kind);
    void Candidates();
    bool ClassSteps();
    void OverflowPoles();
    void AtKinks();
    void Roots();
    void Gaps();
    void ExactSteps();
    void Extrema();
    void Inflections();
    bool FlatAt(Extended x);
    void Cusps();
    void AtJumps();
    void PileUps();
    void ZeroOnRoots(std::vector<CurvePoint>& points);
    void Edges();
    void Bounds();

    TKaProgressMeter& Meter_;
    CurveFunction Fs_;
    CurveOrder& F_;
    Extended From_;
    Extended To_;
    Extended Spacing_;
    // 0 for an x that is rounding's leftover beside 0 at the grid's spacing, else x.
    Extended SnapZero(Extended x) const { return std::fabs(x) <= 1e-15L * Spacing_ ? 0.0L : x; }
    CurveAnalysis R_;
    std::vector<CurveSample> FSamples_;
    std::vector<Extended> Suspects_;   // single undefined samples
    std::vector<Extended> Boundaries_; // of the domain inside the interval
    std::vector<Extended> Critical_;   // candidates of poles, jumps and holes
    std::vector<CurveRoot> Kinks_;     // candidates of kinks
    std::vector<CurveRoot> PoleZeros_; // zeros of the parts that may hold poles, or cusps
    std::vector<CurveGap> EndGaps_;    // jumps and poles at the interval's ends
    // Undefined parts whose values overflow, with whether their lower and upper bound is the
    // edge of a one-sided pole (OverflowsAtEdge, as the graph tells it).
    struct OverflowPart {
        UndefinedPart Part;
        bool LowPole = false;
        bool HighPole = false;
    };
    std::vector<OverflowPart> OverflowParts_;
    std::vector<CurveGap> OverflowPoles_;
    RootSearch Roots_;
    RootSearch Flat_;  // roots of f'
    RootSearch Bends_; // roots of f''
};

CurveAnalysis CurveAnalyser::Run() {
    R_.From = From_;
    R_.To = To_;
    R_.Variable = Fs_.Variable();
    R_.Samples = GridIntervals;
    R_.Formula = Fs_.DerivativeText(0);
    R_.FirstDerivative = Fs_.DerivativeText(1);
    R_.SecondDerivative = Fs_.DerivativeText(2);
    R_.FirstNumerical = Fs_.Order(1).Numerical();
    R_.SecondNumerical = Fs_.Order(2).Numerical();
    if (From_ == To_) {
        R_.Defined = F_.At(From_).has_value();
        return std::move(R_);
    }
    FSamples_ = SampleCurve(F_, From_, To_, GridIntervals);
    for (const CurveSample& s : FSamples_)
        R_.Defined = R_.Defined || s.Y.has_value();
    if (!R_.Defined)
        return std::move(R_);
    Domain();
    Candidates();
    if (!ClassSteps()) {
        R_.Symmetry = FindSymmetry(Fs_, From_, To_);
        Edges();
        return std::move(R_);
    }
    OverflowPoles();
    Roots();
    // Critical and inflection candidates: roots of f' and f''.
    CurveOrder& d1 = Fs_.Order(1);
    CurveOrder& d2 = Fs_.Order(2);
    CurveOrder& d3 = Fs_.Order(3);
    Flat_ = FindRoots(d1, &d2, &d3, SampleCurve(d1, From_, To_, GridIntervals));
    Bends_ = FindRoots(d2, &d3, nullptr, SampleCurve(d2, From_, To_, GridIntervals));
    Gaps();
    ExactSteps();
    std::sort(Roots_.Roots.begin(), Roots_.Roots.end(),
              [](const CurveRoot& a, const CurveRoot& b) { return a.X < b.X; });
    for (const CurveRoot& root : Roots_.Roots) {
        if (NearAny(R_.Gaps, root.X) ||
            (!R_.Roots.empty() && root.X - R_.Roots.back().X <= 16.0L * Ulp(root.X)))
            continue;
        CurvePoint point = PointAt(F_, PointKind::Root, root);
        point.AtBound = std::any_of(Boundaries_.begin(), Boundaries_.end(), [&](Extended b) {
            return std::fabs(b - root.X) <= 1e-9L * Scale(b);
        });
        R_.Roots.push_back(point);
    }
    Extrema();
    Inflections();
    AtKinks();
    Cusps();
    AtJumps();
    PileUps();
    ZeroOnRoots(R_.Extrema);
    ZeroOnRoots(R_.Inflections);
    R_.Symmetry = FindSymmetry(Fs_, From_, To_);
    Edges();
    Bounds();
    return std::move(R_);
}

// Runs of undefined samples, bounded by bisection; a run of one point that closes onto itself
// is a gap, not a part.
void CurveAnalyser::Domain() {
    const std::vector<CurveSample>& s = FSamples_;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i].Y) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j + 1 < s.size() && !s[j + 1].Y)
            ++j;
        UndefinedPart part;
        part.From = i == 0 ? From_ : DomainBoundary(F_, s[i - 1].X, s[i].X);
        part.To = j + 1 == s.size() ? To_ : DomainBoundary(F_, s[j + 1].X, s[j].X);
        for (const Extended at : {0.5L, 0.25L, 0.75L}) {
            F_.At(part.From + (part.To - part.From) * at);
            part.Overflow = part.Overflow || F_.Overflowed();
        }
        if (i > 0) {
            part.FromIncluded = !F_.At(part.From).has_value();
            Boundaries_.push_back(part.From);
        }
        if (j + 1 < s.size()) {
            part.ToIncluded = !F_.At(part.To).has_value();
            Boundaries_.push_back(part.To);
        }
        if (i == j && i > 0 && j + 1 < s.size() && part.To - part.From <= 1e-9L * Scale(s[i].X)) {
            AddSuspect(Suspects_, s[i].X);
        } else if (part.Overflow && (i > 0 || j + 1 < s.size())) {
            OverflowPart over{part};
            over.LowPole =
                i > 0 && OverflowsAtEdge(F_, FindDomainEdge(F_, s[i - 1].X, s[i].X, 200), Spacing_);
            over.HighPole =
                j + 1 < s.size() &&
                OverflowsAtEdge(F_, FindDomainEdge(F_, s[j + 1].X, s[j].X, 200), Spacing_);
            OverflowParts_.push_back(over);
        } else {
            R_.Undefined.push_back(part);
        }
        i = j + 1;
    }
}

// The zeros of the watched parts whose zeros are the places of kind.
std::vector<CurveRoot> CurveAnalyser::StatedZeros(TKaSpecialPlaces::Kind kind) {
    std::vector<CurveRoot> places;
    std::size_t parts = 0;
    for (const CurveWatch& watch : Fs_.Watches()) {
        if (!HasStatedZeros(watch, kind) || parts >= MaxCriticalParts)
            continue;
        ++parts;
        CurveFunction zeros(*kalmor::StatedZeros(watch, Fs_.Variable()), Fs_.Variable(),
                            CurveFunctionOptions::Analysis(Meter_));
        CurveOrder& p = zeros.Order(0);
        const RootSearch found =
            FindRoots(p, &zeros.Order(1), nullptr, SampleCurve(p, From_, To_, GridIntervals));
        places.insert(places.end(), found.Roots.begin(), found.Roots.end());
    }
    return places;
}

// Zeros of the watched parts whose zeros are poles (denominators, bases of powers that are not
// natural numbers, the arguments of tan, cot and coth), single undefined samples and steps;
// the zeros of the arguments of abs, where the formula may have a kink.
void CurveAnalyser::Candidates() {
    PoleZeros_ = StatedZeros(TKaSpecialPlaces::Pole);
    for (const CurveRoot& zero : PoleZeros_)
        AddSuspect(Critical_, zero.X);
    Kinks_ = StatedZeros(TKaSpecialPlaces::Kink);
    for (const Extended x : Suspects_)
        AddSuspect(Critical_, x);
    for (const Extended x : FindSteps(F_, FSamples_))
        AddSuspect(Critical_, x);
}

// An overflowing part beside the edge of a one-sided pole is the pole's: the values only left
// the number range on their way to it (exp(1/x) right of 0). The pole lies where the formula
// itself has a place of poles in the part, else at the part's other bound; the part stays
// where neither is found.
void CurveAnalyser::OverflowPoles() {
    for (const OverflowPart& over : OverflowParts_) {
        const UndefinedPart& part = over.Part;
        std::optional<Extended> at;
        for (const Extended x : Critical_)
            if (x >= part.From && x <= part.To)
                at = SnapZero(x);
        if (!at && over.LowPole != over.HighPole)
            at = over.LowPole ? part.To : part.From;
        if (!at || !(over.LowPole || over.HighPole) || (!over.LowPole && part.From == From_) ||
            (!over.HighPole && part.To == To_)) {
            R_.Undefined.push_back(part);
            continue;
        }
        CurveGap pole;
        pole.Kind = GapKind::Pole;
        pole.X = *at;
        pole.Undefined = !F_.At(*at);
        pole.OneSided = over.LowPole != over.HighPole;
        OverflowPoles_.push_back(pole);
    }
    std::sort(R_.Undefined.begin(), R_.Undefined.end(),
              [](const UndefinedPart& a, const UndefinedPart& b) { return a.From < b.From; });
}

// The places where the class of a watched part changes between samples (floor's argument
// passes a whole number), bisected; false where they are more than can be listed.
bool CurveAnalyser::ClassSteps() {
    std::vector<Extended> places;
    int count = 0;
    for (std::size_t w = 0; w < Fs_.WatchCount(); ++w) {
        std::optional<Extended> before = Fs_.WatchClassAt(w, FSamples_[0].X);
        for (std::size_t i = 1; i < FSamples_.size(); ++i) {
            const std::optional<Extended> after = Fs_.WatchClassAt(w, FSamples_[i].X);
            // Inside the domain: at its bounds the domain tells (ln at 0).
            if (before && after && *before != *after && FSamples_[i - 1].Y && FSamples_[i].Y) {
                count += std::max(1, static_cast<int>(std::fabs(*after - *before)) - 1);
                if (count > MaxListedPlaces) {
                    R_.TooManyPlaces = MaxListedPlaces;
                    return false;
                }
                Extended lo = FSamples_[i - 1].X;
                Extended hi = FSamples_[i].X;
                const Extended low = *before;
                Bisect(lo, hi, 80, [&](Extended m) {
                    const std::optional<Extended> c = Fs_.WatchClassAt(w, m);
                    if (!c)
                        return BisectSide::Stop;
                    return *c == low ? BisectSide::Low : BisectSide::High;
                });
                if (lo > From_ && hi < To_) // a step at an end: Gaps looks at the ends
                    places.push_back(hi);
            }
            before = after;
        }
    }
    for (const Extended x : places)
        AddSuspect(Critical_, x);
    return true;
}

// Roots of f, the points where f steps through zero, and the domain's bounds where f is zero.
void CurveAnalyser::Roots() {
    Roots_ = FindRoots(F_, &Fs_.Order(1), &Fs_.Order(2), FSamples_);
    for (const Extended x : Roots_.Breaks)
        AddSuspect(Critical_, x);
    for (const Extended b : Boundaries_)
        if (const std::optional<Extended> y = F_.At(b); y && NumericalZero(F_, b, *y)) {
            CurveRoot root;
            root.X = b;
            root.Exact = *y == 0.0L;
            root.Receipt.Residual = std::fabs(*y);
            Roots_.Roots.push_back(root);
        }
}

void CurveAnalyser::Gaps() {
    R_.Gaps = OverflowPoles_;
    for (const Extended x : Critical_)
        if (std::optional<CurveGap> gap = ClassifyPlace(F_, x, Spacing_);
            gap && !NearAny(R_.Gaps, x))
            R_.Gaps.push_back(*gap);
    for (const Extended x : Flat_.Breaks)
        if (!NearAny(R_.Gaps, x, Spacing_))
            if (std::optional<CurveGap> gap = ClassifyPlace(F_, x, Spacing_))
                R_.Gaps.push_back(*gap);
    std::sort(R_.Gaps.begin(), R_.Gaps.end(),
              [](const CurveGap& a, const CurveGap& b) { return a.X < b.X; });
    // A jump or pole at an end belongs to the interval only on its inner side: no gap of the
    // report, but f' breaks beside it as beside any other.
    for (const Extended end : {From_, To_})
        if (std::optional<CurveGap> gap = ClassifyPlace(F_, end, Spacing_);
            gap && (gap->Kind == GapKind::Jump || gap->Kind == GapKind::Pole))
            EndGaps_.push_back(*gap);
}

// A jump lies exactly at a short number where a watched part's class changes between it and
// the next number below or above (floor(x) at 3, floor(x/2) at 4): the place as typed.
void CurveAnalyser::ExactSteps() {
    for (CurveGap& gap : R_.Gaps) {
        if (gap.Kind != GapKind::Jump || gap.Undefined)
            continue;
        const Extended nice = SnapZero(gap.X) == 0.0L ? 0.0L : RoundSignificant(gap.X, 12);
        for (const Extended x : {gap.X, nice}) {
            if (!Short(x) ||
                std::fabs(x - gap.X) > std::max(1e-12L * Scale(gap.X), 1e-15L * Spacing_))
                continue;
            // Beside 0 the smallest normal numbers: a part such as x/2 underflows nearer.
            const Extended below = x == 0.0L ? -LDBL_MIN : std::nextafter(x, -HUGE_VALL);
            const Extended above = x == 0.0L ? LDBL_MIN : std::nextafter(x, HUGE_VALL);
            for (std::size_t w = 0; w < Fs_.WatchCount() && !gap.ExactX; ++w) {
                const std::optional<Extended> at = Fs_.WatchClassAt(w, x);
                const std::optional<Extended> low = Fs_.WatchClassAt(w, below);
                const std::optional<Extended> high = Fs_.WatchClassAt(w, above);
                gap.ExactX = at && ((low && *low != *at) || (high && *high != *at));
            }
            if (gap.ExactX) {
                gap.X = x;
                break;
            }
        }
    }
}

// Extrema and saddle points from the roots of f'; kinks where f' jumps through zero.
void CurveAnalyser::Extrema() {
    for (const CurveRoot& root : Flat_.Roots) {
        if (NearAny(R_.Gaps, root.X) || !F_.At(root.X))
            continue;
        if (root.Multiplicity % 2 == 0) {
            R_.Inflections.push_back(PointAt(F_, PointKind::Saddle, root));
            continue;
        }
        if (const std::optional<PointKind> kind = ExtremumKind(Fs_, root.X, Spacing_))
            R_.Extrema.push_back(PointAt(F_, *kind, root));
    }
    // Beside a jump f' breaks where f only approaches the jump's one-sided value: no extremum.
    for (const Extended x : Flat_.Breaks) {
        if (NearAny(R_.Gaps, x, Spacing_) || NearAny(EndGaps_, x, Spacing_) || !F_.At(x))
            continue;
        if (const std::optional<PointKind> kind = ExtremumKind(Fs_, x, Spacing_)) {
            CurveRoot at;
            at.X = x;
            CurvePoint point = PointAt(F_, *kind, at);
            point.Kink = true;
            R_.Extrema.push_back(point);
        }
    }
    std::sort(R_.Extrema.begin(), R_.Extrema.end(),
              [](const CurvePoint& a, const CurvePoint& b) { return a.X < b.X; });
}

// Whether f' is 0 at x: to its rounding, or for a difference quotient (f' of abs, whose step
// leaves about 1E-6) a thousandth of its values a grid step away or less.
bool CurveAnalyser::FlatAt(Extended x) {
    CurveOrder& d1 = Fs_.Order(1);
    const std::optional<Extended> slope = d1.At(x);
    if (!slope)
        return false;
    if (*slope == 0.0L || NumericalZero(d1, x, *slope))
        return true;
    if (!d1.Numerical())
        return false;
    const std::optional<Extended> left = d1.At(x - Spacing_);
    const std::optional<Extended> right = d1.At(x + Spacing_);
    return left && right &&
           std::fabs(*slope) <= 1e-3L * std::min(std::fabs(*left), std::fabs(*right));
}

// Where f'' changes sign, unless a saddle point stands there.
void CurveAnalyser::Inflections() {
    for (const CurveRoot& root : Bends_.Roots) {
        if (root.Multiplicity % 2 == 0 || NearAny(R_.Gaps, root.X) || !F_.At(root.X))
            continue;
        bool saddle = false;
        for (const CurvePoint& p : R_.Inflections)
            saddle = saddle || std::fabs(p.X - root.X) <= 1e-9L * Scale(root.X);
        if (saddle)
            continue;
        // f' zero there too without a root of even order (f' = 2|x| for x*abs(x)): a saddle.
        CurvePoint point = PointAt(F_, PointKind::Inflection, root);
        if (FlatAt(root.X))
            point.Kind = PointKind::Saddle;
        R_.Inflections.push_back(point);
    }
    std::sort(R_.Inflections.begin(), R_.Inflections.end(),
              [](const CurvePoint& a, const CurvePoint& b) { return a.X < b.X; });
}

// A root or an extremum at a kink lies exactly at it, and f'' has no sign there: the points
// the searches found beside it are replaced by the kink's.
void CurveAnalyser::AtKinks() {
    for (const CurveRoot& zero : Kinks_) {
        const Extended k = zero.X;
        const std::optional<Extended> y = F_.At(k);
        const std::optional<CurveKink> kink = ClassifyKink(F_, k, Spacing_);
        if (!y || !kink || NearAny(R_.Gaps, k))
            continue;
        const auto beside = [&](const CurvePoint& p) { return std::fabs(p.X - k) <= Spacing_; };
        CurvePoint point;
        point.X = k;
        point.Y = *y;
        point.Kink = true;
        if (NumericalZero(F_, k, *y)) {
            std::erase_if(R_.Roots, beside);
            point.Kind = PointKind::Root;
            SetExactness(point, *y == 0.0L);
            R_.Roots.push_back(point);
        }
        SetExactness(point, zero.Exact); // where abs's argument is exactly 0
        std::erase_if(R_.Extrema, beside);
        if (Sign(kink->LeftSlope) * Sign(kink->RightSlope) < 0) {
            point.Kind = kink->LeftSlope > 0 ? PointKind::Maximum : PointKind::Minimum;
            R_.Extrema.push_back(point);
        }
        std::erase_if(R_.Inflections, beside);
    }
    const auto byX = [](const CurvePoint& a, const CurvePoint& b) { return a.X < b.X; };
    std::sort(R_.Roots.begin(), R_.Roots.end(), byX);
    std::sort(R_.Extrema.begin(), R_.Extrema.end(), byX);
}

// A root at a cusp is the cusp's extremum too and has no multiplicity; a kink's extremum there
// is named a cusp.
void CurveAnalyser::Cusps() {
    for (CurvePoint& root : R_.Roots) {
        const std::optional<PointKind> kind = CuspKind(F_, root.X, Spacing_);
        if (!kind)
            continue;
        root.Kink = root.Cusp = true;
        const auto beside = [&](const CurvePoint& p) {
            return std::fabs(p.X - root.X) <= Spacing_;
        };
        std::erase_if(R_.Extrema, beside);
        std::erase_if(R_.Inflections, beside);
        CurvePoint extremum = root;
        extremum.Kind = *kind;
        R_.Extrema.push_back(extremum);
    }
    for (CurvePoint& p : R_.Extrema)
        p.Cusp = p.Cusp || (p.Kink && CuspKind(F_, p.X, Spacing_) == p.Kind);
    // Off the axis a cusp stands where a power's base vanishes (1-(x^2)^(1/3) at 0): f' has
    // no root there, the extremum lies exactly at the cusp.
    for (const CurveRoot& zero : PoleZeros_) {
        const Extended x = SnapZero(zero.X);
        if (NearAny(R_.Gaps, x) || std::any_of(R_.Extrema.begin(), R_.Extrema.end(),
                                               [&](const CurvePoint& p) { return p.X == x; }))
            continue;
        const std::optional<PointKind> kind = CuspKind(F_, x, Spacing_);
        if (!kind)
            continue;
        const auto beside = [&](const CurvePoint& p) { return std::fabs(p.X - x) <= Spacing_; };
        std::erase_if(R_.Extrema, beside);
        std::erase_if(R_.Inflections, beside);
        CurveRoot at;
        at.X = x;
        at.Exact = zero.Exact || x == 0.0L;
        CurvePoint extremum = PointAt(F_, *kind, at);
        extremum.Kink = extremum.Cusp = true;
        R_.Extrema.push_back(extremum);
    }
    std::sort(R_.Extrema.begin(), R_.Extrema.end(),
              [](const CurvePoint& a, const CurvePoint& b) { return a.X < b.X; });
}

// At a jump f takes the limit of one side at the point itself: a root where that is 0 and
// the values beside are not, an extremum where the values on both sides lie beyond it
// (x-floor(x) at every whole number: 0, its minimum). A value off both limits (sgn at 0) is
// a single point, neither.
void CurveAnalyser::AtJumps() {
    std::vector<CurveGap> jumps = EndGaps_;
    jumps.insert(jumps.end(), R_.Gaps.begin(), R_.Gaps.end());
    const auto byX = [](const CurvePoint& a, const CurvePoint& b) { return a.X < b.X; };
    for (const CurveGap& jump : jumps) {
        if (jump.Kind != GapKind::Jump || jump.Undefined)
            continue;
        // The place as typed where f has the same value there (bisection ends an ulp off).
        Extended x = jump.X;
        std::optional<Extended> y = F_.At(x);
        const Extended nice = RoundSignificant(x, 12);
        if (const std::optional<Extended> at = F_.At(nice);
            at && y && std::fabs(nice - x) <= 1e-12L * Scale(x) && *at == *y) {
            x = nice;
            y = at;
        }
        const auto limit = [&](Extended l) { return std::fabs(*y - l) <= 1e-9L * Scale(l); };
        if (!y || x < From_ || x > To_ || !(limit(jump.Left) || limit(jump.Right)))
            continue;
        int above = 0;
        int below = 0;
        for (const Extended d : {Spacing_ / 4096.0L, Spacing_ / 1048576.0L, Spacing_ / 16777216.0L})
            for (const Extended side : {-1.0L, 1.0L})
                if (const std::optional<Extended> v = F_.At(x + side * d)) {
                    above += *v > *y;
                    below += *v < *y;
                }
        CurvePoint point;
        point.X = x;
        point.Y = *y;
        point.AtJump = true;
        const auto here = [&](const CurvePoint& p) {
            return std::fabs(p.X - x) <= 1e-9L * Scale(x);
        };
        if (*y == 0.0L && above + below == 6) {
            std::erase_if(R_.Roots, here);
            point.Kind = PointKind::Root;
            SetExactness(point, true);
            R_.Roots.push_back(point);
        }
        if (above == 6 || below == 6) {
            std::erase_if(R_.Extrema,
                          [&](const CurvePoint& p) { return std::fabs(p.X - x) <= Spacing_; });
            point.Kind = above == 6 ? PointKind::Minimum : PointKind::Maximum;
            SetExactness(point, true);
            R_.Extrema.push_back(point);
        }
    }
    std::sort(R_.Roots.begin(), R_.Roots.end(), byX);
    std::sort(R_.Extrema.begin(), R_.Extrema.end(), byX);
}

// An extremum or inflection point on a root of f (a double root, an inflection point on the
// axis) has the value 0, not the rounding left over beside it; at an exact root's very place
// it is exact too.
void CurveAnalyser::ZeroOnRoots(std::vector<CurvePoint>& points) {
    for (CurvePoint& p : points) {
        const auto root = std::find_if(R_.Roots.begin(), R_.Roots.end(), [&p](const CurvePoint& r) {
            return std::fabs(r.X - p.X) <= 1e-9L * Scale(p.X);
        });
        p.OnRoot = NumericalZero(F_, p.X, p.Y) && root != R_.Roots.end();
        if (p.OnRoot && root->Exact && root->X == p.X)
            p.Exact = p.ExactY = true;
    }
}

// The edges and beyond.
void CurveAnalyser::Edges() {
    R_.Left.X = From_;
    R_.Left.Y = F_.At(From_);
    if (!R_.Left.Y)
        R_.Left.Inside = OneSidedLimit(F_, From_, +1, Spacing_);
    R_.Right.X = To_;
    R_.Right.Y = F_.At(To_);
    if (!R_.Right.Y)
        R_.Right.Inside = OneSidedLimit(F_, To_, -1, Spacing_);
    R_.MinusInfinity = TowardsInfinity(F_, -1);
    R_.PlusInfinity = TowardsInfinity(F_, +1);
}

// At a place where the values swing ever faster the extrema pile up, and the roots where the
// values change sign again and again as the points close in on it.
void CurveAnalyser::PileUps() {
    for (const CurveGap& gap : R_.Gaps) {
        if (gap.Kind != GapKind::Oscillation)
            continue;
        R_.ExtremaPileUp.push_back(gap.X);
        int changes = 0;
        for (const Extended side : {-1.0L, 1.0L}) {
            int last = 0;
            Extended d = Spacing_;
            for (int k = 0; k < 24; ++k, d /= 2.0L)
                if (const std::optional<Extended> y = F_.At(gap.X + side * d); y && *y != 0.0L) {
                    changes += last != 0 && Sign(*y) != last;
                    last = Sign(*y);
                }
        }
        if (changes >= 4)
            R_.RootsPileUp.push_back(gap.X);
    }
}

// Where f is defined all over the interval and steps only at jumps, the values it takes lie
// between its extrema, its values at the ends and at the jumps; a one-sided limit at a jump
// beyond all of them is approached, never taken (1 for x-floor(x)).
void CurveAnalyser::Bounds() {
    if (!R_.Undefined.empty() || !R_.Left.Y || !R_.Right.Y)
        return;
    // Every sample's value is taken, the ends' too; so is a constant stretch's (floor(x)*x).
    std::vector<Extended> taken;
    for (const CurveSample& s : FSamples_)
        if (s.Y)
            taken.push_back(*s.Y);
    std::vector<Extended> approached;
    bool jumps = false;
    for (const CurveGap& gap : R_.Gaps) {
        if (gap.Kind != GapKind::Jump)
            return;
        jumps = true;
        approached.push_back(gap.Left);
        approached.push_back(gap.Right);
        if (const std::optional<Extended> y = F_.At(gap.X))
            taken.push_back(*y);
    }
    for (const CurveGap& gap : EndGaps_) {
        if (gap.Kind != GapKind::Jump)
            return;
        jumps = true;
        approached.push_back(gap.X == From_ ? gap.Right : gap.Left);
    }
    if (!jumps)
        return;
    for (const CurvePoint& p : R_.Extrema)
        taken.push_back(p.Y);
    const Extended low = *std::min_element(taken.begin(), taken.end());
    const Extended high = *std::max_element(taken.begin(), taken.end());
    const Extended inf = *std::min_element(approached.begin(), approached.end());
    const Extended sup = *std::max_element(approached.begin(), approached.end());
    const auto beyond = [](Extended a, Extended b) { return a - b > 1e-9L * Scale(b); };
    if (beyond(low, inf))
        R_.Infimum = inf;
    if (beyond(sup, high))
        R_.Supremum = sup;
}

} // namespace

AnalysisRange DefaultAnalysisRange(const ModeEdits& edits) {
    AnalysisRange range;
    try {
        const Extended from = ReadNumberEdit(edits.IntgNumFromEdit, edits.Format);
        const Extended to = ReadNumberEdit(edits.IntgNumToEdit, edits.Format);
        if (from != to) {
            range.From = std::min(from, to);
            range.To = std::max(from, to);
        }
    } catch (const EConvertError&) {
    }
    return range;
}

CurveAnalysis AnalyseCurve(TKaMathTreeFunction& function, std::string_view variable,
                           AnalysisRange range, const TKaProgressCallback& progress) {
    TKaProgressMeter meter(progress, 40ULL * GridIntervals);
    if (range.From > range.To)
        std::swap(range.From, range.To);
    return CurveAnalyser(function, variable, range, meter).Run();
}

} // namespace kalmor
