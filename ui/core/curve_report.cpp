// The German report of a curve analysis: one fact per line under its section headings.
#include "ui/core/curve_report.h"

#include <cmath>

#include "ui/core/curve_analysis.h"
#include "ui/core/curve_table.h"
#include "ui/core/number_edit.h"

namespace kalmor {

namespace {

// The helpers below print positions, limits and residuals through this one, so a new display form
// here reaches all of them; counts and the value strings of the table bypass it.
std::string Num(Extended x) { return DisplayForm(x); }

// "= 1" for an exact value, "≈ 1,4142135623731" for one found numerically.
std::string Equals(Extended x, bool exact) { return (exact ? "= " : "≈ ") + Num(x); }

// Words exist for 1 to 4; other values fall back to digits, so 5 gives "5-fach".
std::string MultiplicityText(int m) {
    switch (m) {
    case 1:
        return "einfach";
    case 2:
        return "doppelt";
    case 3:
        return "dreifach";
    case 4:
        return "vierfach";
    default:
        return std::to_string(m) + "-fach";
    }
}

// How the point was found: the steps (Newton or bisection) on the function whose root it is (f, f'
// or f'') and that function's value there.
std::string Receipt(const CurvePoint& p, const std::string& variable) {
    // Everything that is neither a root nor a plain inflection takes f', so a saddle point listed
    // among the inflections names f' and not f''.
    const char* function = p.Kind == PointKind::Root         ? "f"
                           : p.Kind == PointKind::Inflection ? "f''"
                                                             : "f'";
    // Only a count of exactly 1 takes the singular; 0 prints "0 Schritte". The residual is put
    // after the bars as it comes, without fabs, so it must already be a magnitude.
    const int steps = p.Receipt.Iterations;
    return std::to_string(steps) + (steps == 1 ? " Schritt, |" : " Schritte, |") + function + "(" +
           variable + ")| = " + Num(p.Receipt.Residual);
}

std::string Interval(Extended from, Extended to) { return "[" + Num(from) + "; " + Num(to) + "]"; }

// The phrases continue a sentence: Infinity puts them after a colon, Edge directly after the
// approached position. A rewording has to read well in both places.
std::string TrendText(const CurveTrend& t) {
    switch (t.Kind) {
    case TrendKind::Limit:
        return "gegen " + Num(t.Limit) + " (≈)";
    case TrendKind::GrowsUp:
        return "wächst unbeschränkt (gegen +∞)";
    case TrendKind::GrowsDown:
        return "fällt unbeschränkt (gegen −∞)";
    case TrendKind::Oscillates:
        return "schwingt";
    case TrendKind::OscillatesUnbounded:
        return "schwingt unbeschränkt";
    case TrendKind::Undefined:
        return "nicht definiert";
    // Unknown shares the closing text with any value outside the enumeration. Without a default
    // label, compilers can warn when a new kind is added and not handled here.
    case TrendKind::Unknown:
        break;
    }
    return "kein Grenzwert erkennbar";
}

// Collects the lines in call order. A fact belongs to a section only by standing after its
// heading, so each section function writes its heading first.
class Report {
  public:
    void Heading(const std::string& text) { Lines.push_back({text, true, {}, {}}); }
    void Fact(std::string text, std::optional<Extended> x = {}, std::optional<Extended> y = {}) {
        Lines.push_back({std::move(text), false, x, y});
    }
    // Appends at the end, so it has to be called before the next heading is written.
    void NoneUnless(bool any) {
        if (!any)
            Fact("keine");
    }
    std::vector<ReportLine> Lines;
};

void Domain(Report& r, const CurveAnalysis& a) {
    r.Heading("Definitionsbereich");
    const std::string& v = a.Variable;
    bool any = false;
    // Several parts may be listed, each as its own fact without a coordinate, since a part is
    // usually a range and not one place.
    for (const UndefinedPart& part : a.Undefined) {
        any = true;
        // Exact comparison: a part reaches the edge only if it carries the very value of the
        // interval bound, not one that is merely close.
        const bool fromEdge = part.From == a.From;
        const bool toEdge = part.To == a.To;
        std::string text = part.Overflow ? "Überlauf (Werte zu groß) für " : "Nicht definiert für ";
        // The flags choose the signs on each side: a part from 0 excluded to 2 included reads "0 <
        // x ≤ 2".
        const std::string low = part.FromIncluded ? " ≤ " : " < ";
        const std::string high = part.ToIncluded ? " ≤ " : " < ";
        // Tested first, so a part shrunk to one point prints "x = 2" whatever its flags say,
        // instead of "2 ≤ x ≤ 2".
        if (part.From == part.To)
            text += v + " = " + Num(part.From);
        else if (fromEdge && toEdge && part.FromIncluded && part.ToIncluded)
            text += "ganz " + Interval(a.From, a.To);
        else
            text += Num(part.From) + low + v + high + Num(part.To);
        r.Fact(text + " (≈)");
    }
    // A jump, hole or oscillation at a place where f has a value takes nothing from the domain and
    // is left to the later gap section; a pole is listed either way. Undefined also serves as the
    // exactness flag, so a pole without it prints "≈".
    for (const CurveGap& gap : a.Gaps)
        if (gap.Undefined || gap.Kind == GapKind::Pole) {
            any = true;
            r.Fact("Definitionslücke: " + v + " " + Equals(gap.X, gap.Undefined), gap.X);
        }
    // Reached only when neither loop wrote a fact. A Samples of 100 is reported as 101 places.
    if (!any)
        r.Fact("Definiert auf ganz " + Interval(a.From, a.To) + " (an " +
               std::to_string(a.Samples + 1) + " Stellen geprüft)");
}

void Symmetry(Report& r, const CurveAnalysis& a) {
    r.Heading("Symmetrie");
    const SymmetryVerdict& s = a.Symmetry;
    const std::string how =
        s.Symbolic ? "symbolisch gezeigt"
                   : "numerisch an " + std::to_string(s.Points) + " Stellenpaaren geprüft";
    // The decided verdicts return at once, so the closing line is reached only when there were too
    // few places to judge.
    switch (s.Kind) {
    case SymmetryKind::Even:
        r.Fact("Achsensymmetrisch zur y-Achse: gerade (" + how + ")");
        return;
    case SymmetryKind::Odd:
        r.Fact("Punktsymmetrisch zum Ursprung: ungerade (" + how + ")");
        return;
    case SymmetryKind::Neither:
        r.Fact("Weder gerade noch ungerade (" + how + ")");
        return;
    case SymmetryKind::Unknown:
        break;
    }
    r.Fact("Nicht prüfbar: zu wenige Stellen definiert");
}

void Roots(Report& r, const CurveAnalysis& a) {
    r.Heading("Nullstellen");
    for (const CurvePoint& p : a.Roots) {
        // The parenthesis opened here is closed in the Fact call below, which lets the receipt
        // slip in between: "(doppelt; 7 Schritte, |f(x)| = ...)". An exact root or a kink gets no
        // receipt.
        std::string text = "Nullstelle: " + a.Variable + " " + Equals(p.X, p.Exact) + " (" +
                           (p.Kink ? "Knick" : MultiplicityText(p.Multiplicity));
        if (!p.Exact && !p.Kink)
            text += "; " + Receipt(p, a.Variable);
        r.Fact(text + ")", p.X, p.Y);
    }
    r.NoneUnless(!a.Roots.empty());
}

void Gaps(Report& r, const CurveAnalysis& a) {
    r.Heading("Polstellen");
    const std::string& v = a.Variable;
    for (const CurveGap& g : a.Gaps) {
        switch (g.Kind) {
        case GapKind::Pole:
            // OneSided is asked before SignChange, because a change of sign means something only
            // when both sides exist.
            r.Fact("Polstelle: " + v + " " + Equals(g.X, g.Undefined) +
                       (g.OneSided     ? " (einseitig)"
                        : g.SignChange ? " (mit Vorzeichenwechsel)"
                                       : " (ohne Vorzeichenwechsel)"),
                   g.X);
            break;
        // The left value alone stands for the limit and also becomes the y coordinate, so a marker
        // can be placed in the hole.
        case GapKind::Hole:
            r.Fact("Hebbare Lücke: " + v + " " + Equals(g.X, g.Undefined) + ", Grenzwert y ≈ " +
                       Num(g.Left),
                   g.X, g.Left);
            break;
        // A jump has two values at one x, so only x goes along as a coordinate.
        case GapKind::Jump:
            r.Fact("Sprungstelle: " + v + " " + Equals(g.X, g.Undefined) + " (von " + Num(g.Left) +
                       " auf " + Num(g.Right) + ")",
                   g.X);
            break;
        case GapKind::Oscillation:
            r.Fact("Unstetigkeit: " + v + " " + Equals(g.X, g.Undefined) + " (schwingt)", g.X);
            break;
        }
    }
    r.NoneUnless(!a.Gaps.empty());
}

// One Exact flag governs both coordinates. A kink returns before the receipt is added, since no
// derivative has a root there to report on.
std::string PointText(const CurveAnalysis& a, const CurvePoint& p, const std::string& name) {
    std::string text =
        name + ": " + a.Variable + " " + Equals(p.X, p.Exact) + ", y " + Equals(p.Y, p.Exact);
    if (p.Kink)
        return text + " (Knick)";
    if (!p.Exact)
        text += " (" + Receipt(p, a.Variable) + ")";
    return text;
}

void Extrema(Report& r, const CurveAnalysis& a) {
    r.Heading("Extrempunkte");
    for (const CurvePoint& p : a.Extrema)
        r.Fact(PointText(a, p, p.Kind == PointKind::Maximum ? "Maximum" : "Minimum"), p.X, p.Y);
    r.NoneUnless(!a.Extrema.empty());
}

void Inflections(Report& r, const CurveAnalysis& a) {
    r.Heading("Wendepunkte");
    for (const CurvePoint& p : a.Inflections)
        r.Fact(PointText(a, p, p.Kind == PointKind::Saddle ? "Sattelpunkt" : "Wendepunkt"), p.X,
               p.Y);
    r.NoneUnless(!a.Inflections.empty());
}

// Three outcomes: a value at the edge, nothing even close to it, or no value but a trend from
// inside. inside is the sign written after the position, so a left edge at 0 reads "x → 0+". Y is
// tested first, which makes the dereference valid.
void Edge(Report& r, const CurveAnalysis& a, const EdgeValue& e, const std::string& name,
          const std::string& inside) {
    if (e.Y)
        r.Fact(name + ": f(" + Num(e.X) + ") = " + Num(*e.Y), e.X, *e.Y);
    else if (e.Inside.Kind == TrendKind::Undefined)
        r.Fact(name + ": f(" + Num(e.X) + ") nicht definiert");
    else
        r.Fact(name + ": f(" + Num(e.X) + ") nicht definiert, für " + a.Variable + " → " +
                   Num(e.X) + inside + " " + TrendText(e.Inside),
               e.X);
}

void Infinity(Report& r, const CurveAnalysis& a, const CurveTrend& t, const std::string& towards) {
    std::string text = "Für " + a.Variable + " → " + towards + ": " + TrendText(t);
    // LastX tells how far out the trend was followed; for an undefined trend it is left out.
    if (t.Kind != TrendKind::Undefined)
        text += ", ausgewertet bis " + a.Variable + " = " + Num(t.LastX);
    r.Fact(text);
    if (!t.Asymptote)
        return;
    // Slopes of 1 and -1 drop the factor: 1 gives "x", -1 gives "-x", 2 gives "2*x".
    std::string line = t.Slope == 1.0L    ? a.Variable
                       : t.Slope == -1.0L ? "-" + a.Variable
                                          : Num(t.Slope) + "*" + a.Variable;
    // The sign is written separately and the magnitude taken with fabs, so slope 2 and offset -3
    // give "2*x-3" and not "2*x+-3". A zero offset adds nothing.
    if (t.Offset != 0.0L)
        line += (t.Offset < 0 ? "-" : "+") + Num(std::fabs(t.Offset));
    r.Fact("Asymptote für " + a.Variable + " → " + towards + ": y ≈ " + line);
}

} // namespace

std::vector<ReportLine> CurveReport(const CurveAnalysis& a, const std::vector<TableRow>& table) {
    Report r;
    r.Fact("Funktion: f(" + a.Variable + ") = " + a.Formula);
    r.Fact("Intervall: " + Interval(a.From, a.To));
    const std::string numeric = " (numerisch genähert)";
    r.Fact("f'(" + a.Variable + ") = " + a.FirstDerivative + (a.FirstNumerical ? numeric : ""));
    r.Fact("f''(" + a.Variable + ") = " + a.SecondDerivative + (a.SecondNumerical ? numeric : ""));
    Domain(r, a);
    Symmetry(r, a);
    Roots(r, a);
    Gaps(r, a);
    Extrema(r, a);
    Inflections(r, a);
    r.Heading("Verhalten am Rand");
    // The interval is entered from above at its left end and from below at its right end, hence
    // "+" here and "−" for the other.
    Edge(r, a, a.Left, "Linker Rand", "+");
    Edge(r, a, a.Right, "Rechter Rand", "−");
    Infinity(r, a, a.MinusInfinity, "−∞");
    Infinity(r, a, a.PlusInfinity, "+∞");
    // An empty table drops the whole section, heading included, instead of printing "keine".
    if (!table.empty()) {
        r.Heading("Wertetabelle");
        for (const TableRow& row : table)
            r.Fact("f(" + Num(row.X) + ") = " + row.Value, row.X);
    }
    return r.Lines;
}

// Keeps only the text; the coordinates of the lines are dropped. Headings become "[Nullstellen]",
// and every line, the last included, ends with a newline.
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
