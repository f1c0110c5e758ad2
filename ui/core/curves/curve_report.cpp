// The German report of a curve analysis: one fact per line under its section headings.
#include "ui/core/curves/curve_report.h"

#include <algorithm>
#include <cmath>

#include "engine/exact/exact_facts.h"
#include "ui/core/curves/curve_analysis.h"
#include "ui/core/curves/curve_table.h"
#include "ui/core/curves/report_messages.h"
#include "ui/core/input/number_edit.h"

namespace kalmor {

// Turns a finished curve analysis, with or without the exact facts about the same function, into
// report lines. Build calls the sections in a fixed order, and each appends its heading and facts
// to one shared Report. The numerical findings lead; exact facts are matched to them by nearness
// in x and then replace, extend or complete their lines. Long lists pass through Listed, which
// shows some points and leaves the others to a summary line. This function picks the "=" or "≈"
// wording used throughout, and ReportText flattens the lines to plain text.
std::string EqualsText(Extended x, bool exact, NumberFormat format) {
    return FillMessage(exact ? RpEquals : RpApprox, {DisplayForm(x, format)});
}

// Only 1 takes the singular; 0 steps read as a plural.
std::string StepsText(int steps) {
    return FillMessage(steps == 1 ? RpStep : RpSteps, {std::to_string(steps)});
}

namespace {

std::string Num(Extended x, NumberFormat format) { return DisplayForm(x, format); }

// Multiplicities from 1 to 4 have their own word; any other number is put into the general
// wording.
std::string MultiplicityText(int m) {
    switch (m) {
    case 1:
        return std::string(RpSimple);
    case 2:
        return std::string(RpDouble);
    case 3:
        return std::string(RpTriple);
    case 4:
        return std::string(RpFourfold);
    default:
        return FillMessage(RpManifold, {std::to_string(m)});
    }
}

// How the point was found: the steps (Newton or bisection) on the function whose root it is (f, f'
// or f'') and that function's value there.
std::string Receipt(const CurvePoint& p, const std::string& variable, NumberFormat format) {
    // Only a root names f and only an inflection f''. The other kinds, a saddle among them, are
    // told with f'.
    const char* function = p.Kind == PointKind::Root         ? "f"
                           : p.Kind == PointKind::Inflection ? "f''"
                                                             : "f'";
    const int steps = p.Receipt.Iterations;
    return FillMessage(RpReceipt,
                       {StepsText(steps), function, variable, Num(p.Receipt.Residual, format)});
}

std::string Interval(Extended from, Extended to, NumberFormat format) {
    return FillMessage(RpClosedInterval, {Num(from, format), Num(to, format)});
}

// Unknown leaves the switch and shares the last return, which also serves a kind that has no case
// here.
std::string TrendText(const CurveTrend& t, NumberFormat format) {
    switch (t.Kind) {
    case TrendKind::Limit:
        return FillMessage(RpTowards, {Num(t.Limit, format)});
    case TrendKind::GrowsUp:
        return std::string(RpGrowsUp);
    case TrendKind::GrowsDown:
        return std::string(RpGrowsDown);
    case TrendKind::Oscillates:
        return std::string(RpSwings);
    case TrendKind::OscillatesUnbounded:
        return std::string(RpSwingsUnbounded);
    case TrendKind::Undefined:
        return std::string(RpUndefined);
    case TrendKind::Unknown:
        break;
    }
    return std::string(RpNoTrend);
}

// Collects the lines in the order of the calls. A section is nothing more than a heading followed
// by facts, so the order in which the functions below run is the order of the report.
class Report {
  public:
    void Heading(std::string_view text) { Lines.push_back({std::string(text), true, {}, {}, {}}); }
    // x and y hand on the place the text speaks of as numbers; they stay empty for a line that
    // names no such place.
    void Fact(std::string text, std::optional<Extended> x = {}, std::optional<Extended> y = {}) {
        Lines.push_back({std::move(text), false, x, y, {}});
    }
    // Keeps the same formula twice, as plain text and as HTML.
    void Formula(std::string text, std::string html) {
        Lines.push_back({std::move(text), false, {}, {}, std::move(html)});
    }
    // Appends the "none" line, so it has to be called after the section's own facts have been
    // added.
    void NoneUnless(bool any) {
        if (!any)
            Fact(std::string(RpNone));
    }
    std::vector<ReportLine> Lines;
};

// Whether the place of a point is exact: a root found exactly, a gap where the formula has no
// value or a watched part steps.
bool ExactPlace(const CurvePoint& p) { return p.Exact; }
// Overloaded for points and gaps, so that OmittedLine can serve both.
bool ExactPlace(const CurveGap& g) { return g.Undefined || g.ExactX; }

// Longer lists are cut to the points nearest the interval's ends, half at each.
constexpr std::size_t MaxListed = 24;
// Beside a place where the points pile up, each side lists those farthest from it.
constexpr std::size_t ListedBesidePileUp = 8;

// The points of a section that are listed and those left out, each in order.
template <class Point> struct Listing {
    // Points into the vector given to Listed, which has to outlive the listing.
    std::vector<const Point*> Shown;
    std::vector<const Point*> Omitted;
    bool NearPileUp = false; // some were left out for lying close to a pile-up
};

// The points of all to list: on each side of a pile-up (pileUps in order) those farthest from
// it, and of more than MaxListed those nearest the ends; those that always holds for stay.
template <class Point, class Always>
Listing<Point> Listed(const std::vector<Point>& all, const std::vector<Extended>& pileUps,
                      Always always) {
    // Two cuts work on one set of flags: first the points crowding at a pile-up go, then the
    // middle of what is left. The flags keep the original order, whatever the sorting in between
    // does.
    Listing<Point> listing;
    std::vector<bool> keep(all.size(), true);
    if (!pileUps.empty()) {
        const auto distance = [&](Extended x) {
            // Larger than any distance, so the first pile-up replaces it.
            Extended d = HUGE_VALL;
            for (const Extended p : pileUps)
                d = std::min(d, std::fabs(x - p));
            return d;
        };
        // One side more than there are pile-ups: pile-ups at 0 and 5 give the stretches below 0,
        // from 0 to 5 and from 5 on. A point exactly at a pile-up counts to the side on its right.
        // The binary search needs pileUps ascending.
        std::vector<std::vector<std::size_t>> sides(pileUps.size() + 1);
        for (std::size_t i = 0; i < all.size(); ++i)
            sides[static_cast<std::size_t>(
                      std::upper_bound(pileUps.begin(), pileUps.end(), all[i].X) - pileUps.begin())]
                .push_back(i);
        for (std::vector<std::size_t>& side : sides) {
            // Farthest first, so the places from ListedBesidePileUp on are the crowded ones. Equal
            // distances keep their order in x.
            std::stable_sort(side.begin(), side.end(), [&](std::size_t i, std::size_t j) {
                return distance(all[i].X) > distance(all[j].X);
            });
            for (std::size_t k = ListedBesidePileUp; k < side.size(); ++k) {
                // NearPileUp is set only if a point is really dropped here; it selects the wording
                // of the summary line.
                keep[side[k]] = always(all[side[k]]);
                listing.NearPileUp = listing.NearPileUp || !keep[side[k]];
            }
        }
    }
    // Indexes of the points that survived the first cut; the second cut counts among these only.
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (keep[i])
            kept.push_back(i);
    // Clears the middle and leaves 12 at each end: of 30 kept points k runs from 12 to 17, which
    // drops 6 and leaves 24. Points that always holds for stay, so the list can be longer than
    // MaxListed.
    for (std::size_t k = MaxListed / 2; kept.size() > MaxListed && k + MaxListed / 2 < kept.size();
         ++k)
        keep[kept[k]] = always(all[kept[k]]);
    for (std::size_t i = 0; i < all.size(); ++i)
        (keep[i] ? listing.Shown : listing.Omitted).push_back(&all[i]);
    return listing;
}

template <class Point>
Listing<Point> Listed(const std::vector<Point>& all, const std::vector<Extended>& pileUps) {
    return Listed(all, pileUps, [](const Point&) { return false; });
}

// The line of the points left out of a section's list: how many, from where to where.
template <class Point>
void OmittedLine(Report& r, const CurveAnalysis& a, std::string_view section,
                 const Listing<Point>& listing) {
    if (listing.Omitted.empty())
        return;
    // Omitted is in the order of the analysis, so its first and last entries bound the stretch
    // named. Listed points can lie within that stretch.
    const Point& first = *listing.Omitted.front();
    const Point& last = *listing.Omitted.back();
    r.Fact(FillMessage(listing.NearPileUp ? RpMoreNearPileUp : RpMoreNotListed,
                       {section, std::to_string(listing.Omitted.size()), a.Variable,
                        EqualsText(first.X, ExactPlace(first), a.Format),
                        EqualsText(last.X, ExactPlace(last), a.Format)}));
}

// The gaps to list: an oscillation always, of the rest those nearest the ends.
Listing<CurveGap> ListedGaps(const CurveAnalysis& a) {
    return Listed(a.Gaps, {}, [](const CurveGap& g) { return g.Kind == GapKind::Oscillation; });
}

// Stretches without a value come first, then single gaps. The line "defined everywhere" appears
// only if neither gave a fact.
void Domain(Report& r, const CurveAnalysis& a) {
    r.Heading(RpHeadDomain);
    const std::string& v = a.Variable;
    bool any = false;
    for (const UndefinedPart& part : a.Undefined) {
        any = true;
        // Compared without tolerance: only a part that starts exactly at the interval's end counts
        // as touching it.
        const bool fromEdge = part.From == a.From;
        const bool toEdge = part.To == a.To;
        const char* low = part.FromIncluded ? "≤" : "<";
        const char* high = part.ToIncluded ? "≤" : "<";
        // A part of one point is named as a point. The wording for the whole interval needs both
        // ends included; otherwise the stretch is written out with "<" or "≤" at each end.
        std::string where;
        if (part.From == part.To)
            where = FillMessage(RpAtPoint, {v, Num(part.From, a.Format)});
        else if (fromEdge && toEdge && part.FromIncluded && part.ToIncluded)
            where = FillMessage(RpWhole, {Interval(a.From, a.To, a.Format)});
        else
            where = FillMessage(RpStretch,
                                {Num(part.From, a.Format), low, v, high, Num(part.To, a.Format)});
        r.Fact(FillMessage(part.Overflow ? RpOverflowFor : RpUndefinedFor, {where}));
    }
    Listing<CurveGap> gaps = ListedGaps(a);
    // Selects the gaps that do not concern the domain: the formula has a value there and the place
    // is no pole.
    const auto domainGap = [](const CurveGap* gap) {
        return !gap->Undefined && gap->Kind != GapKind::Pole;
    };
    // Filtered after the list was cut, so the choice is made from the same listing as in Gaps.
    // Both halves are filtered, or the summary line would count gaps that do not belong to this
    // section.
    std::erase_if(gaps.Shown, domainGap);
    std::erase_if(gaps.Omitted, domainGap);
    for (const CurveGap* gap : gaps.Shown) {
        any = true;
        r.Fact(FillMessage(RpDomainGap, {v, EqualsText(gap->X, ExactPlace(*gap), a.Format)}),
               gap->X);
    }
    OmittedLine(r, a, RpDomainGaps, gaps);
    // The line names the points looked at, one more than Samples: 2048 gives 2049.
    if (!any)
        r.Fact(FillMessage(RpDefinedEverywhere,
                           {Interval(a.From, a.To, a.Format), std::to_string(a.Samples + 1)}));
}

// Whether the interval or the places where f is undefined in it are not mirror images.
bool DomainAsymmetric(const CurveAnalysis& a) {
    // The interval has to be exactly centred on 0; from -2 to 2.5 is asymmetric whatever the
    // function does.
    if (a.From != -a.To)
        return true;
    for (const UndefinedPart& part : a.Undefined) {
        // A part from 1 to 2 needs one from -2 to -1. A part from -1 to 1 is its own mirror image.
        // Whether the ends are included is not compared.
        const bool mirrored =
            std::any_of(a.Undefined.begin(), a.Undefined.end(), [&](const UndefinedPart& q) {
                return q.From == -part.To && q.To == -part.From;
            });
        if (!mirrored)
            return true;
    }
    return false;
}

void Symmetry(Report& r, const CurveAnalysis& a, const ExactFacts* exact) {
    r.Heading(RpHeadSymmetry);
    const SymmetryVerdict& s = a.Symmetry;
    // Says what the verdict rests on, a symbolic proof or a number of compared pairs, and goes
    // into each of the three decided verdicts.
    const std::string how = s.Symbolic ? std::string(RpShownSymbolically)
                                       : FillMessage(RpCheckedAtPairs, {std::to_string(s.Points)});
    switch (s.Kind) {
    case SymmetryKind::Even:
        r.Fact(FillMessage(RpEven, {how}));
        return;
    case SymmetryKind::Odd:
        r.Fact(FillMessage(RpOdd, {how}));
        return;
    case SymmetryKind::Neither:
        r.Fact(FillMessage(RpNeither, {how}));
        return;
    case SymmetryKind::Unknown:
        break;
    }
    // Reached only if the symmetry is unknown. The asymmetric domain is given as the reason only
    // in a report with exact facts; without them the general wording is used.
    r.Fact(
        std::string(exact != nullptr && DomainAsymmetric(a) ? RpAsymmetricDomain : RpNotCheckable));
}

// The line for a section whose points the analysis could not list.
void TooMany(Report& r, const CurveAnalysis& a, std::string_view what) {
    r.Fact(FillMessage(RpNotListed, {what, std::to_string(a.TooManyPlaces)}));
}

// Roots calls these, but they rest on the helpers for exact values and so are defined further
// down.
void ExactRootLines(Report& r, const CurveAnalysis& a, const ExactFacts* x);
std::string ExactRootText(const CurveAnalysis& a, const ExactFacts& x, const CurvePoint& p);
CurvePoint AsDecimalZero(const CurveAnalysis& a, const ExactFacts& x, const CurvePoint& p);

// Whether a gap at x is a place where the formula has no value: x is exact there.
bool UndefinedAt(const CurveAnalysis& a, Extended x) {
    return std::any_of(a.Gaps.begin(), a.Gaps.end(),
                       [x](const CurveGap& g) { return g.X == x && g.Undefined; });
}
void YIntercept(Report& r, const CurveAnalysis& a, const ExactFacts& x);

void Roots(Report& r, const CurveAnalysis& a, const ExactFacts* exact) {
    r.Heading(RpHeadRoots);
    // Remembers where the section's facts start, so that "none" depends on the lines actually
    // written, from whichever source.
    const std::size_t first = r.Lines.size();
    // The section goes on after this line, since the exact facts may still know zeros to tell.
    if (a.TooManyPlaces > 0)
        TooMany(r, a, RpHeadRoots);
    const Listing<CurvePoint> roots = Listed(a.Roots, a.RootsPileUp);
    for (const CurvePoint* root : roots.Shown) {
        // Replaces the place by the exact zero where that is a finite decimal. Such a root then
        // counts as exact and loses its receipt below.
        const CurvePoint p = exact != nullptr ? AsDecimalZero(a, *exact, *root) : *root;
        // The first property that holds wins, so a multiplicity is named only for a root that is
        // none of the special cases.
        const std::string kind = p.AtJump    ? std::string(RpAtJump)
                                 : p.AtBound ? std::string(RpAtBound)
                                 : p.Cusp    ? std::string(RpCusp)
                                 : p.Kink    ? std::string(RpKink)
                                             : MultiplicityText(p.Multiplicity);
        const std::string x = EqualsText(p.X, p.Exact, a.Format);
        // Steps and residual are shown only for a root found numerically that is neither a kink
        // nor a jump.
        std::string line = !p.Exact && !p.Kink && !p.AtJump
                               ? FillMessage(RpRootWithReceipt, {a.Variable, x, kind,
                                                                 Receipt(p, a.Variable, a.Format)})
                               : FillMessage(RpRoot, {a.Variable, x, kind});
        if (exact != nullptr)
            line += ExactRootText(a, *exact, p);
        r.Fact(std::move(line), p.X, p.Y);
    }
    OmittedLine(r, a, RpHeadRoots, roots);
    // Also called without exact facts, in which case it adds nothing.
    ExactRootLines(r, a, exact);
    for (const Extended x : a.RootsPileUp)
        r.Fact(FillMessage(RpRootsPileUp, {a.Variable, EqualsText(x, UndefinedAt(a, x), a.Format)}),
               x);
    // Has to come before the y-intercept, which would otherwise pass for a root.
    r.NoneUnless(r.Lines.size() > first);
    if (exact != nullptr)
        YIntercept(r, a, *exact);
}

// Unlike the sections with points, this one ends after the line about too many places, as the
// exact facts add no gaps to it.
void Gaps(Report& r, const CurveAnalysis& a) {
    r.Heading(RpHeadGaps);
    if (a.TooManyPlaces > 0) {
        r.Fact(FillMessage(RpTooManyPlaces, {std::to_string(a.TooManyPlaces)}));
        return;
    }
    const std::string& v = a.Variable;
    const Listing<CurveGap> gaps = ListedGaps(a);
    for (const CurveGap* gap : gaps.Shown) {
        const CurveGap& g = *gap;
        const std::string x = EqualsText(g.X, ExactPlace(g), a.Format);
        switch (g.Kind) {
        case GapKind::Pole:
            // OneSided is asked first, so the sign change is told only for a pole with both sides.
            r.Fact(FillMessage(RpPole, {v, x,
                                        g.OneSided     ? RpOneSided
                                        : g.SignChange ? RpSignChange
                                                       : RpNoSignChange}),
                   g.X);
            break;
        case GapKind::Hole:
            // Left alone serves as the limit at a hole, and it is also the y handed on with the
            // line; a jump needs both sides and hands on no y.
            r.Fact(FillMessage(RpHole, {v, x, Num(g.Left, a.Format)}), g.X, g.Left);
            break;
        case GapKind::Jump:
            r.Fact(FillMessage(RpJump, {v, x, Num(g.Left, a.Format), Num(g.Right, a.Format)}), g.X);
            break;
        case GapKind::Oscillation:
            r.Fact(FillMessage(RpOscillation, {v, x}), g.X);
            break;
        }
    }
    OmittedLine(r, a, RpHeadPlaces, gaps);
    // Asks the analysis and not the listing, so gaps that were only left out do not lead to
    // "none".
    r.NoneUnless(!a.Gaps.empty());
}

// The exactness of x and of y is tracked separately. An extremum that lies on a root is written
// with y exactly 0 instead of the tiny value computed there.
std::string PointText(const CurveAnalysis& a, const CurvePoint& p, std::string_view name) {
    const std::string x = EqualsText(p.X, p.Exact, a.Format);
    const std::string y =
        p.OnRoot ? EqualsText(0.0L, true, a.Format) : EqualsText(p.Y, p.ExactY, a.Format);
    // The added note is the first that applies of jump, cusp and kink, and otherwise the receipt.
    // An exact point with none of these needs no note.
    if (p.AtJump || p.Kink || !p.Exact)
        return FillMessage(RpPointWith, {name, a.Variable, x, y,
                                         p.AtJump ? std::string(RpAtJump)
                                         : p.Cusp ? std::string(RpCusp)
                                         : p.Kink ? std::string(RpKink)
                                                  : Receipt(p, a.Variable, a.Format)});
    return FillMessage(RpPoint, {name, a.Variable, x, y});
}

// A value at the edge itself is preferred. Without one the behaviour just inside the interval is
// told, and inside is the sign of the side from which the edge is approached.
void Edge(Report& r, const CurveAnalysis& a, const EdgeValue& e, std::string_view name,
          std::string_view inside) {
    if (e.Y)
        r.Fact(FillMessage(RpEdgeValue, {name, Num(e.X, a.Format), Num(*e.Y, a.Format)}), e.X,
               *e.Y);
    else if (e.Inside.Kind == TrendKind::Undefined)
        r.Fact(FillMessage(RpEdgeUndefined, {name, Num(e.X, a.Format)}));
    else
        r.Fact(FillMessage(RpEdgeTrend, {name, Num(e.X, a.Format), a.Variable, inside,
                                         TrendText(e.Inside, a.Format)}),
               e.X);
}

// The evaluated trend towards ±∞ and its oblique asymptote; with settled the trend line is left
// to the symbolic limit (evaluation is the fallback), and with exactLine the asymptote too.
void Infinity(Report& r, const CurveAnalysis& a, const CurveTrend& t, std::string_view towards,
              bool settled = false, bool exactLine = false) {
    if (settled) {
        // nothing: the symbolic limit's line says it
    } else if (t.Kind != TrendKind::Undefined)
        r.Fact(FillMessage(RpTowardsInfinityUpTo,
                           {a.Variable, towards, TrendText(t, a.Format), Num(t.LastX, a.Format)}));
    else
        r.Fact(FillMessage(RpTowardsInfinity, {a.Variable, towards, TrendText(t, a.Format)}));
    // The asymptote is decided apart from the trend line: a settled limit without an exact line
    // still leaves the approximate one to be told here.
    if (!t.Asymptote || exactLine)
        return;
    // A factor of 1 or -1 is not written out, and an offset of 0 is dropped: slope -1 and offset 3
    // give "-x+3", slope 1 and offset 0 just "x".
    std::string line = t.Slope == 1.0L    ? a.Variable
                       : t.Slope == -1.0L ? "-" + a.Variable
                                          : Num(t.Slope, a.Format) + "*" + a.Variable;
    if (t.Offset != 0.0L)
        line += (t.Offset < 0 ? "-" : "+") + Num(std::fabs(t.Offset), a.Format);
    r.Fact(FillMessage(RpAsymptoteApprox, {a.Variable, towards, line}));
}

// --- the facts of exact mathematics ---

// The report writes numbers with the hyphen-minus, as the calculator reads them; "−∞" keeps
// its sign.
std::string Hyphenated(std::string text) {
    const std::string minus = "−";
    for (std::size_t at = text.find(minus); at != std::string::npos; at = text.find(minus, at)) {
        // The sign before "∞" is stepped over, as the search would otherwise find the same place
        // forever. A minus at the very end is fine too, because comparing from the end of a string
        // is allowed.
        if (text.compare(at + minus.size(), std::string("∞").size(), "∞") == 0) {
            at += minus.size();
            continue;
        }
        text.replace(at, minus.size(), "-");
    }
    return text;
}

std::string ExactNum(const ExactValue& v, NumberFormat format) {
    return Hyphenated(ExactWithDecimal(v, DisplayFormIn(format)));
}

// The tolerance is absolute up to 1 and relative beyond: 1e-9 for y = 0.5, but 1e-6 for y = 1000.
// It is scaled by y alone, so callers pass the exact value second.
bool Near(Extended x, Extended y) {
    return std::fabs(x - y) <= 1e-9L * std::max(1.0L, std::fabs(y));
}

// Both ends belong to the interval.
bool Inside(const CurveAnalysis& a, Extended x) { return x >= a.From && x <= a.To; }

// The numerical point at x, if the analysis found one.
const CurvePoint* Found(const std::vector<CurvePoint>& points, Extended x) {
    for (const CurvePoint& p : points)
        if (Near(p.X, x))
            return &p;
    return nullptr;
}

// Whether v is a finite decimal: the analysis can write it with "=".
bool FiniteDecimal(const ExactValue& v) {
    const std::optional<Rational> r = v.AsRational();
    if (!r)
        return false;
    // A fraction is a finite decimal if its denominator has no prime factors but 2 and 5: 40
    // shrinks to 5 and then to 1, while 6 stops at 3. This needs lowest terms, or 3/6 would be
    // refused, and a denominator other than 0, or the loop would not end.
    std::int64_t d = r->Den();
    while (d % 2 == 0)
        d /= 2;
    while (d % 5 == 0)
        d /= 5;
    return d == 1;
}

// Whether the analysis' line already gives the value exactly: one of a finite decimal it
// wrote with "=".
bool SaidExactly(const CurvePoint* p, const ExactValue& v) {
    // False without a point, so a fact the analysis has no line for counts as not yet said.
    return p != nullptr && p->Exact && FiniteDecimal(v);
}

// x is written exactly in either case; y falls back to its decimal value with "≈" if no exact form
// is known.
std::string PointCoordinates(const CurveAnalysis& a, const ExactPoint& p) {
    return FillMessage(RpCoordinates, {a.Variable, ExactNum(p.X.X, a.Format),
                                       p.Y ? FillMessage(RpEquals, {ExactNum(*p.Y, a.Format)})
                                           : EqualsText(p.YValue, false, a.Format)});
}

// Adds a simplified form only where it differs from what the report's head already shows.
void ExactDerivatives(Report& r, const CurveAnalysis& a, const ExactFacts& x) {
    if (!x.Forms)
        return;
    for (int order = 1; order <= 3; ++order) {
        const FormulaForms& form = (*x.Forms)[static_cast<std::size_t>(order)];
        // For the third order this text is not used: the test below stops at order 2, so a third
        // derivative is written whenever there are forms, having no line in the head to repeat.
        const std::string& mode = order == 1 ? a.FirstDerivative : a.SecondDerivative;
        if (order <= 2 && form.Plain == mode)
            continue;
        const std::string head =
            "f" + std::string(static_cast<std::size_t>(order), '\'') + "(" + a.Variable + ") = ";
        // A stacked fraction is a table: the line is a row of head, formula and note.
        r.Formula(FillMessage(RpSimplified, {head, form.Unicode, RpSimplifiedNote}),
                  "<table cellspacing=\"0\" cellpadding=\"0\"><tr><td valign=\"middle\">" + head +
                      "</td><td valign=\"middle\">" + form.Html +
                      "</td><td valign=\"middle\">&nbsp;" + std::string(RpSimplifiedNote) +
                      "</td></tr></table>");
    }
}

// Whether one of points lies at x.
bool AnyAt(const std::vector<const CurvePoint*>& points, Extended x) {
    return std::any_of(points.begin(), points.end(),
                       [x](const CurvePoint* p) { return Near(p->X, x); });
}

// The exact zero at the analysis' root p, to follow its line where it says more than the
// line's "=": " — Nullstelle exakt: x = √2 ≈ 1,41…"; else nothing.
// The exact zero in the interval at the analysis' root p, if the exact facts know one.
const ExactPoint* ExactZeroAt(const CurveAnalysis& a, const ExactFacts& x, const CurvePoint& p) {
    for (const ExactPoint& z : x.Zeros.Points)
        if (Inside(a, z.X.Value) && Near(p.X, z.X.Value))
            return &z;
    return nullptr;
}

std::string ExactRootText(const CurveAnalysis& a, const ExactFacts& x, const CurvePoint& p) {
    // Roots passes the point after AsDecimalZero, so a zero such as 3 counts as said and adds
    // nothing, whereas √2 is appended to the approximate line.
    const ExactPoint* z = ExactZeroAt(a, x, p);
    if (z == nullptr || SaidExactly(&p, z->X.X))
        return "";
    return FillMessage(RpWithExact,
                       {FillMessage(RpExactRoot, {a.Variable, ExactNum(z->X.X, a.Format)})});
}

// The root p at the exact zero there where that is a finite decimal (x = 3, not x ≈ 3).
CurvePoint AsDecimalZero(const CurveAnalysis& a, const ExactFacts& x, const CurvePoint& p) {
    // Works on a copy, so the analysis stays as it is. A root computed as 2.9999999999 next to the
    // exact zero 3 is within the tolerance and becomes x = 3, marked exact.
    CurvePoint at = p;
    if (const ExactPoint* z = ExactZeroAt(a, x, p); z != nullptr && FiniteDecimal(z->X.X)) {
        at.X = z->X.Value;
        at.Exact = true;
    }
    return at;
}

// The exact zeros the analysis missed, after its roots, with their multiplicity.
void ExactRootLines(Report& r, const CurveAnalysis& a, const ExactFacts* x) {
    if (x == nullptr)
        return;
    for (const ExactPoint& z : x->Zeros.Points) {
        // Looks through all roots of the analysis and not just those listed. A root cut from a
        // long list is already counted in the summary line and must not reappear here as a missed
        // one.
        if (!Inside(a, z.X.Value) || Found(a.Roots, z.X.Value) != nullptr)
            continue;
        // A multiplicity of 0 means there is none to name, and the line goes without it.
        if (z.X.Multiplicity > 0)
            r.Fact(FillMessage(RpExactRootWith, {a.Variable, ExactNum(z.X.X, a.Format),
                                                 MultiplicityText(z.X.Multiplicity)}),
                   z.X.Value, 0.0L);
        else
            r.Fact(FillMessage(RpExactRoot, {a.Variable, ExactNum(z.X.X, a.Format)}), z.X.Value,
                   0.0L);
    }
}

// f(0), exactly where the exact facts know it or the analysis found an exact root at 0.
void YIntercept(Report& r, const CurveAnalysis& a, const ExactFacts& x) {
    // AtZeroValue decides whether there is a line at all; AtZero only improves how it is written.
    if (!x.AtZeroValue || !Inside(a, 0.0L))
        return;
    // An exact root at 0 makes the intercept exactly 0, even if the exact facts have only a
    // decimal value for it.
    const bool root = std::any_of(a.Roots.begin(), a.Roots.end(),
                                  [](const CurvePoint& p) { return p.X == 0.0L && p.Exact; });
    r.Fact(FillMessage(RpYIntercept,
                       {x.AtZero ? FillMessage(RpEquals, {ExactNum(*x.AtZero, a.Format)})
                                 : EqualsText(root ? 0.0L : *x.AtZeroValue, root, a.Format)}));
}

// Needs the facts of a rational function; without them no vertical asymptotes are written here.
// Poles outside the interval are left out.
void ExactPoles(Report& r, const CurveAnalysis& a, const ExactFacts& x) {
    if (!x.Rational)
        return;
    for (const ExactRoot& pole : x.Rational->Poles.Roots)
        if (Inside(a, pole.Value))
            r.Fact(FillMessage(RpVerticalAsymptote, {a.Variable, ExactNum(pole.X, a.Format)}),
                   pole.Value);
}

// The exact point of points at p, if the exact facts know it, and whether its line says more
// than the analysis' (which wrote a finite decimal with "=" at most).
struct ExactAt {
    const ExactPoint* Point = nullptr;
    // The position in the searched list, by which Inflections ticks off the point and finds its
    // tangent.
    std::size_t Index = 0;
    bool SaysMore = false;
};

ExactAt FindExact(const std::vector<ExactPoint>& points, const CurvePoint& p) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        const ExactPoint& e = points[i];
        // The analysis' line is enough only if the point is marked exact and both x and y are
        // finite decimals. A minimum at x = 2 with y = -1/3 is therefore written from the exact
        // facts.
        if (Near(p.X, e.X.Value))
            return {&e, i, !SaidExactly(&p, e.X.X) || !e.Y || !SaidExactly(&p, *e.Y)};
    }
    return {};
}

// The same index serves the points and the tangents, so the two lists have to run in parallel.
void Tangent(Report& r, const CurveAnalysis& a, const ExactFacts& x, std::size_t i) {
    r.Fact(FillMessage(
        RpTangent,
        {a.Variable, Hyphenated(x.Inflection.Points[i].X.X.Text(TextStyle::Unicode)),
         Hyphenated(LineEquation(x.InflectionTangents[i], a.Variable, DisplayFormIn(a.Format)))}));
}

// A point's line: the exact one where the exact facts know more of it, else the analysis'.
void PointLine(Report& r, const CurveAnalysis& a, const CurvePoint& p, std::string_view name,
               const ExactAt& exact) {
    if (exact.SaysMore)
        r.Fact(FillMessage(RpExactPoint, {name, PointCoordinates(a, *exact.Point)}),
               exact.Point->X.Value, exact.Point->YValue);
    else
        r.Fact(PointText(a, p, name), p.X, p.Y);
}

// Exact facts only improve the wording of extrema the analysis found; critical points known to
// them alone are not added, unlike in Inflections.
void Extrema(Report& r, const CurveAnalysis& a, const ExactFacts* exact) {
    r.Heading(RpHeadExtrema);
    if (a.TooManyPlaces > 0)
        TooMany(r, a, RpHeadExtrema);
    const Listing<CurvePoint> extrema = Listed(a.Extrema, a.ExtremaPileUp);
    for (const CurvePoint* p : extrema.Shown)
        PointLine(r, a, *p, p->Kind == PointKind::Maximum ? RpMaximum : RpMinimum,
                  exact != nullptr ? FindExact(exact->Critical.Points, *p) : ExactAt{});
    OmittedLine(r, a, RpHeadExtrema, extrema);
    for (const Extended x : a.ExtremaPileUp)
        r.Fact(
            FillMessage(RpExtremaPileUp, {a.Variable, EqualsText(x, UndefinedAt(a, x), a.Format)}),
            x);
    // A line about a pile-up or about too many places also stands for extrema, so "none" must not
    // follow it.
    r.NoneUnless(!a.Extrema.empty() || !a.ExtremaPileUp.empty() || a.TooManyPlaces > 0);
    if (a.Infimum)
        r.Fact(FillMessage(RpInfimum, {Num(*a.Infimum, a.Format)}));
    if (a.Supremum)
        r.Fact(FillMessage(RpSupremum, {Num(*a.Supremum, a.Format)}));
}

// Each inflection point once, exactly where the exact facts know it, with its tangent; then
// those only the exact facts found.
void Inflections(Report& r, const CurveAnalysis& a, const ExactFacts* exact) {
    r.Heading(RpHeadInflections);
    if (a.TooManyPlaces > 0)
        TooMany(r, a, RpHeadInflections);
    // One mark for each exact inflection point. Without exact facts the list is empty, which keeps
    // the second loop from running and from using the null pointer.
    std::vector<bool> told(exact != nullptr ? exact->Inflection.Points.size() : 0);
    // Thinned out by the pile-ups of the extrema.
    const Listing<CurvePoint> inflections = Listed(a.Inflections, a.ExtremaPileUp);
    for (const CurvePoint* p : inflections.Shown) {
        const ExactAt at = exact != nullptr ? FindExact(exact->Inflection.Points, *p) : ExactAt{};
        PointLine(r, a, *p, p->Kind == PointKind::Saddle ? RpSaddle : RpInflection, at);
        if (at.Point != nullptr) {
            told[at.Index] = true;
            Tangent(r, a, *exact, at.Index);
        }
    }
    OmittedLine(r, a, RpHeadInflections, inflections);
    for (std::size_t i = 0; i < told.size(); ++i) {
        const ExactPoint& p = exact->Inflection.Points[i];
        // Left out are points already told, those outside the interval, and those near an omitted
        // point, which the summary line has counted.
        if (told[i] || !Inside(a, p.X.Value) || AnyAt(inflections.Omitted, p.X.Value))
            continue;
        r.Fact(FillMessage(RpExactPoint, {RpInflection, PointCoordinates(a, p)}), p.X.Value,
               p.YValue);
        Tangent(r, a, *exact, i);
    }
    r.NoneUnless(!a.Inflections.empty() || a.TooManyPlaces > 0 || !told.empty());
}

std::string_view SignText(int sign, std::string_view up, std::string_view down,
                          std::string_view zero) {
    return sign > 0 ? up : (sign < 0 ? down : zero);
}

// Each of the three parts writes its heading only if there are facts for it, so there is no "none"
// line here.
void ExactIntervals(Report& r, const ExactFacts& f) {
    if (!f.Monotonicity.empty()) {
        r.Heading(RpHeadMonotonicity);
        for (const SignInterval& i : f.Monotonicity)
            r.Fact(
                FillMessage(RpOnInterval, {SignText(i.Sign, RpIncreasing, RpDecreasing, RpConstant),
                                           Hyphenated(IntervalText(i))}));
    }
    if (!f.Curvature.empty()) {
        r.Heading(RpHeadCurvature);
        for (const SignInterval& i : f.Curvature)
            r.Fact(FillMessage(RpOnInterval, {SignText(i.Sign, RpConvex, RpConcave, RpStraight),
                                              Hyphenated(IntervalText(i))}));
    }
    if (!f.Range.empty()) {
        r.Heading(RpHeadRange);
        r.Fact(FillMessage(RpRange, {Hyphenated(RangeText(f.Range))}));
        // The outer ends of the whole range, taken from the first and the last interval; this
        // relies on the intervals being in ascending order.
        const RangeBound& low = f.Range.front().Lower;
        const RangeBound& high = f.Range.back().Upper;
        const auto value = [](const RangeBound& b) {
            return FillMessage(b.Exact ? RpEquals : RpApprox, {Hyphenated(b.Text)});
        };
        // An extreme value exists only where the end is finite and belongs to the range: from -1
        // included up to infinity gives a global minimum of -1 and no maximum.
        if (!low.Infinite && low.Closed)
            r.Fact(FillMessage(RpGlobalMinimum, {value(low)}));
        if (!high.Infinite && high.Closed)
            r.Fact(FillMessage(RpGlobalMaximum, {value(high)}));
    }
}

// An unknown limit gives an empty text; ExactLimit deals with that kind before it calls.
std::string LimitText(const InfinityLimit& l, NumberFormat format) {
    switch (l.Kind) {
    case LimitKind::Finite:
        return l.Value.Exact ? ExactNum(*l.Value.Exact, format)
                             : EqualsText(l.Value.Value, false, format);
    case LimitKind::PlusInfinity:
        return std::string(RpGrowsUp);
    case LimitKind::MinusInfinity:
        return std::string(RpGrowsDown);
    case LimitKind::Oscillates:
        return std::string(RpNoLimitSwings);
    case LimitKind::Poles:
        return std::string(RpNoLimitPoles);
    case LimitKind::Undefined:
        return std::string(RpUndefined);
    case LimitKind::Unknown:
        break;
    }
    return "";
}

void ExactLimit(Report& r, const CurveAnalysis& a, const InfinityLimit& l, const CurveTrend& t,
                std::string_view towards) {
    const std::string_view route = LimitRouteText(l);
    // Without a symbolic result the line shows the evaluated trend in the limit's place.
    if (l.Kind == LimitKind::Unknown) {
        r.Fact(FillMessage(RpLimit, {a.Variable, towards, route, TrendText(t, a.Format)}));
        return;
    }
    r.Fact(FillMessage(l.Hospital ? RpLimitHospital : RpLimit,
                       {a.Variable, towards, route, LimitText(l, a.Format)}));
    // The same condition makes Build suppress the approximate asymptote, so a line is not given
    // twice. The two tests have to change together.
    if (l.Line && l.Slope.Exact && l.Offset.Exact)
        r.Fact(FillMessage(RpAsymptote, {a.Variable, towards,
                                         Hyphenated(LineEquation({l.Slope, l.Offset}, a.Variable,
                                                                 DisplayFormIn(a.Format)))}));
}

// Both forms of the report are built here; exact is null for the purely numerical one, and each
// use of it is guarded or passed on as a pointer.
std::vector<ReportLine> Build(const CurveAnalysis& a, const std::vector<TableRow>& table,
                              const ExactFacts* exact) {
    Report r;
    r.Fact(FillMessage(RpFunction, {a.Variable, a.Formula}));
    r.Fact(FillMessage(RpInterval, {Interval(a.From, a.To, a.Format)}));
    // Marks a derivative that is formed numerically, so that its text is not read as a formula.
    const auto derivative = [](const std::string& text, bool numerical) {
        return numerical ? FillMessage(RpNumericalDerivative, {text}) : text;
    };
    r.Fact(FillMessage(RpFirstDerivative,
                       {a.Variable, derivative(a.FirstDerivative, a.FirstNumerical)}));
    r.Fact(FillMessage(RpSecondDerivative,
                       {a.Variable, derivative(a.SecondDerivative, a.SecondNumerical)}));
    if (exact != nullptr)
        ExactDerivatives(r, a, *exact);
    Domain(r, a);
    Symmetry(r, a, exact);
    Roots(r, a, exact);
    Gaps(r, a);
    if (exact != nullptr)
        ExactPoles(r, a, *exact);
    Extrema(r, a, exact);
    Inflections(r, a, exact);
    if (exact != nullptr)
        ExactIntervals(r, *exact);
    r.Heading(RpHeadEdges);
    // The left edge is approached from above, hence "+", and the right one from below.
    Edge(r, a, a.Left, RpLeftEdge, "+");
    Edge(r, a, a.Right, RpRightEdge, "−");
    const auto infinity = [&](const CurveTrend& t, const InfinityLimit* l, std::string_view to) {
        // Only a known symbolic limit silences the evaluated trend. Without exact facts, or with
        // an unknown limit, evaluation still speaks.
        const bool settled = l != nullptr && l->Kind != LimitKind::Unknown;
        Infinity(r, a, t, to, settled, settled && l->Line && l->Slope.Exact && l->Offset.Exact);
    };
    infinity(a.MinusInfinity, exact != nullptr ? &exact->MinusInfinity : nullptr, "−∞");
    infinity(a.PlusInfinity, exact != nullptr ? &exact->PlusInfinity : nullptr, "+∞");
    if (exact != nullptr) {
        // Comes after both evaluated trends, so the symbolic limits stand together at the end of
        // the section.
        ExactLimit(r, a, exact->MinusInfinity, a.MinusInfinity, "−∞");
        ExactLimit(r, a, exact->PlusInfinity, a.PlusInfinity, "+∞");
    }
    if (!table.empty()) {
        r.Heading(RpHeadTable);
        // An undefined row gets the word for it only in a report with exact facts; otherwise the
        // row's own text is written as it is. An empty table has no heading either.
        for (const TableRow& row : table)
            r.Fact(FillMessage(RpTableRow, {Num(row.X, a.Format), exact != nullptr && !row.Defined
                                                                      ? std::string(RpUndefined)
                                                                      : row.Value}),
                   row.X);
    }
    return r.Lines;
}

} // namespace

// The null pointer switches off each addition that needs exact facts.
std::vector<ReportLine> CurveReport(const CurveAnalysis& a, const std::vector<TableRow>& table) {
    return Build(a, table, nullptr);
}

std::vector<ReportLine> CurveReport(const CurveAnalysis& a, const std::vector<TableRow>& table,
                                    const ExactFacts& exact) {
    return Build(a, table, &exact);
}

// Headings stand in square brackets, one line each. The HTML form and the coordinates of a line
// have no place in the plain text and are dropped.
std::string ReportText(const std::vector<ReportLine>& lines) {
    std::string text;
    for (const ReportLine& line : lines) {
        if (line.Heading)
            text += "[" + line.Text + "]\n";
        else
            text += line.Text + "\n";
    }
    return text;
}

} // namespace kalmor
