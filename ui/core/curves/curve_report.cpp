// The German report of a curve analysis: one fact per line under its section headings.
#include "ui/core/curves/curve_report.h"

#include <algorithm>
#include <cmath>

#include "engine/exact/exact_facts.h"
#include "ui/core/curves/curve_analysis.h"
#include "ui/core/curves/curve_table.h"
#include "ui/core/input/number_edit.h"

namespace kalmor {

std::string EqualsText(Extended x, bool exact, NumberFormat format) {
    return (exact ? "= " : "≈ ") + DisplayForm(x, format);
}

std::string StepsText(int steps) {
    return std::to_string(steps) + (steps == 1 ? " Schritt" : " Schritte");
}

namespace {

std::string Num(Extended x, NumberFormat format) { return DisplayForm(x, format); }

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
std::string Receipt(const CurvePoint& p, const std::string& variable, NumberFormat format) {
    const char* function = p.Kind == PointKind::Root         ? "f"
                           : p.Kind == PointKind::Inflection ? "f''"
                                                             : "f'";
    const int steps = p.Receipt.Iterations;
    return StepsText(steps) + ", |" + function + "(" + variable +
           ")| = " + Num(p.Receipt.Residual, format);
}

std::string Interval(Extended from, Extended to, NumberFormat format) {
    return "[" + Num(from, format) + "; " + Num(to, format) + "]";
}

std::string TrendText(const CurveTrend& t, NumberFormat format) {
    switch (t.Kind) {
    case TrendKind::Limit:
        return "gegen " + Num(t.Limit, format) + " (≈)";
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
    case TrendKind::Unknown:
        break;
    }
    return "kein Grenzwert erkennbar";
}

class Report {
  public:
    void Heading(const std::string& text) { Lines.push_back({text, true, {}, {}, {}}); }
    void Fact(std::string text, std::optional<Extended> x = {}, std::optional<Extended> y = {}) {
        Lines.push_back({std::move(text), false, x, y, {}});
    }
    void Formula(std::string text, std::string html) {
        Lines.push_back({std::move(text), false, {}, {}, std::move(html)});
    }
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
    for (const UndefinedPart& part : a.Undefined) {
        any = true;
        const bool fromEdge = part.From == a.From;
        const bool toEdge = part.To == a.To;
        std::string text = part.Overflow ? "Überlauf (Werte zu groß) für " : "Nicht definiert für ";
        const std::string low = part.FromIncluded ? " ≤ " : " < ";
        const std::string high = part.ToIncluded ? " ≤ " : " < ";
        if (part.From == part.To)
            text += v + " = " + Num(part.From, a.Format);
        else if (fromEdge && toEdge && part.FromIncluded && part.ToIncluded)
            text += "ganz " + Interval(a.From, a.To, a.Format);
        else
            text += Num(part.From, a.Format) + low + v + high + Num(part.To, a.Format);
        r.Fact(text + " (≈)");
    }
    for (const CurveGap& gap : a.Gaps)
        if (gap.Undefined || gap.Kind == GapKind::Pole) {
            any = true;
            r.Fact("Definitionslücke: " + v + " " + EqualsText(gap.X, gap.Undefined, a.Format),
                   gap.X);
        }
    if (!any)
        r.Fact("Definiert auf ganz " + Interval(a.From, a.To, a.Format) + " (an " +
               std::to_string(a.Samples + 1) + " Stellen geprüft)");
}

// Whether the interval or the places where f is undefined in it are not mirror images.
bool DomainAsymmetric(const CurveAnalysis& a) {
    if (a.From != -a.To)
        return true;
    for (const UndefinedPart& part : a.Undefined) {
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
    r.Heading("Symmetrie");
    const SymmetryVerdict& s = a.Symmetry;
    const std::string how =
        s.Symbolic ? "symbolisch gezeigt"
                   : "numerisch an " + std::to_string(s.Points) + " Stellenpaaren geprüft";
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
    if (exact != nullptr && DomainAsymmetric(a))
        r.Fact("keine Symmetrie (Definitionsbereich nicht symmetrisch)");
    else
        r.Fact("Nicht prüfbar: zu wenige Stellen definiert");
}

void ExactRootLines(Report& r, const CurveAnalysis& a, const ExactFacts* x);
void YIntercept(Report& r, const CurveAnalysis& a, const ExactFacts& x);

void Roots(Report& r, const CurveAnalysis& a, const ExactFacts* exact) {
    r.Heading("Nullstellen");
    const std::size_t first = r.Lines.size();
    for (const CurvePoint& p : a.Roots) {
        std::string text = "Nullstelle: " + a.Variable + " " + EqualsText(p.X, p.Exact, a.Format) +
                           " (" +
                           (p.Cusp   ? "Spitze"
                            : p.Kink ? "Knick"
                                     : MultiplicityText(p.Multiplicity));
        if (!p.Exact && !p.Kink)
            text += "; " + Receipt(p, a.Variable, a.Format);
        r.Fact(text + ")", p.X, p.Y);
    }
    ExactRootLines(r, a, exact);
    r.NoneUnless(r.Lines.size() > first);
    if (exact != nullptr)
        YIntercept(r, a, *exact);
}

void Gaps(Report& r, const CurveAnalysis& a) {
    r.Heading("Polstellen");
    const std::string& v = a.Variable;
    for (const CurveGap& g : a.Gaps) {
        switch (g.Kind) {
        case GapKind::Pole:
            r.Fact("Polstelle: " + v + " " + EqualsText(g.X, g.Undefined, a.Format) +
                       (g.OneSided     ? " (einseitig)"
                        : g.SignChange ? " (mit Vorzeichenwechsel)"
                                       : " (ohne Vorzeichenwechsel)"),
                   g.X);
            break;
        case GapKind::Hole:
            r.Fact("Hebbare Lücke: " + v + " " + EqualsText(g.X, g.Undefined, a.Format) +
                       ", Grenzwert y ≈ " + Num(g.Left, a.Format),
                   g.X, g.Left);
            break;
        case GapKind::Jump:
            r.Fact("Sprungstelle: " + v + " " + EqualsText(g.X, g.Undefined, a.Format) + " (von " +
                       Num(g.Left, a.Format) + " auf " + Num(g.Right, a.Format) + ")",
                   g.X);
            break;
        case GapKind::Oscillation:
            r.Fact("Unstetigkeit: " + v + " " + EqualsText(g.X, g.Undefined, a.Format) +
                       " (schwingt)",
                   g.X);
            break;
        }
    }
    r.NoneUnless(!a.Gaps.empty());
}

std::string PointText(const CurveAnalysis& a, const CurvePoint& p, const std::string& name) {
    std::string text = name + ": " + a.Variable + " " + EqualsText(p.X, p.Exact, a.Format) +
                       ", y " + (p.OnRoot ? "= 0" : EqualsText(p.Y, p.ExactY, a.Format));
    if (p.Kink)
        return text + (p.Cusp ? " (Spitze)" : " (Knick)");
    if (!p.Exact)
        text += " (" + Receipt(p, a.Variable, a.Format) + ")";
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

void Edge(Report& r, const CurveAnalysis& a, const EdgeValue& e, const std::string& name,
          const std::string& inside) {
    if (e.Y)
        r.Fact(name + ": f(" + Num(e.X, a.Format) + ") = " + Num(*e.Y, a.Format), e.X, *e.Y);
    else if (e.Inside.Kind == TrendKind::Undefined)
        r.Fact(name + ": f(" + Num(e.X, a.Format) + ") nicht definiert");
    else
        r.Fact(name + ": f(" + Num(e.X, a.Format) + ") nicht definiert, für " + a.Variable + " → " +
                   Num(e.X, a.Format) + inside + " " + TrendText(e.Inside, a.Format),
               e.X);
}

void Infinity(Report& r, const CurveAnalysis& a, const CurveTrend& t, const std::string& towards) {
    std::string text = "Für " + a.Variable + " → " + towards + ": " + TrendText(t, a.Format);
    if (t.Kind != TrendKind::Undefined)
        text += ", ausgewertet bis " + a.Variable + " = " + Num(t.LastX, a.Format);
    r.Fact(text);
    if (!t.Asymptote)
        return;
    std::string line = t.Slope == 1.0L    ? a.Variable
                       : t.Slope == -1.0L ? "-" + a.Variable
                                          : Num(t.Slope, a.Format) + "*" + a.Variable;
    if (t.Offset != 0.0L)
        line += (t.Offset < 0 ? "-" : "+") + Num(std::fabs(t.Offset), a.Format);
    r.Fact("Asymptote für " + a.Variable + " → " + towards + ": y ≈ " + line);
}

// --- the facts of exact mathematics ---

// The report writes numbers with the hyphen-minus, as the calculator reads them; "−∞" keeps
// its sign.
std::string Hyphenated(std::string text) {
    const std::string minus = "−";
    for (std::size_t at = text.find(minus); at != std::string::npos; at = text.find(minus, at)) {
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

bool Near(Extended x, Extended y) {
    return std::fabs(x - y) <= 1e-9L * std::max(1.0L, std::fabs(y));
}

bool Inside(const CurveAnalysis& a, Extended x) { return x >= a.From && x <= a.To; }

// The numerical point at x, if the analysis found one.
const CurvePoint* Found(const std::vector<CurvePoint>& points, Extended x) {
    for (const CurvePoint& p : points)
        if (Near(p.X, x))
            return &p;
    return nullptr;
}

// Whether the analysis' line already gives the value exactly: one of a finite decimal it
// wrote with "=".
bool SaidExactly(const CurvePoint* p, const ExactValue& v) {
    if (p == nullptr || !p->Exact)
        return false;
    const std::optional<Rational> r = v.AsRational();
    if (!r)
        return false;
    std::int64_t d = r->Den();
    while (d % 2 == 0)
        d /= 2;
    while (d % 5 == 0)
        d /= 5;
    return d == 1;
}

std::string PointCoordinates(const CurveAnalysis& a, const ExactPoint& p) {
    return a.Variable + " = " + ExactNum(p.X.X, a.Format) + ", y " +
           (p.Y ? "= " + ExactNum(*p.Y, a.Format) : "≈ " + Num(p.YValue, a.Format));
}

void ExactDerivatives(Report& r, const CurveAnalysis& a, const ExactFacts& x) {
    if (!x.Forms)
        return;
    for (int order = 1; order <= 3; ++order) {
        const FormulaForms& form = (*x.Forms)[static_cast<std::size_t>(order)];
        const std::string& mode = order == 1 ? a.FirstDerivative : a.SecondDerivative;
        if (order <= 2 && form.Plain == mode)
            continue;
        const std::string head =
            "f" + std::string(static_cast<std::size_t>(order), '\'') + "(" + a.Variable + ") = ";
        // A stacked fraction is a table: the line is a row of head, formula and note.
        r.Formula(head + form.Unicode + " (vereinfacht)",
                  "<table cellspacing=\"0\" cellpadding=\"0\"><tr><td valign=\"middle\">" + head +
                      "</td><td valign=\"middle\">" + form.Html +
                      "</td><td valign=\"middle\">&nbsp;(vereinfacht)</td></tr></table>");
    }
}

// The exact zeros after the numerical ones; where the analysis missed one, its multiplicity.
void ExactRootLines(Report& r, const CurveAnalysis& a, const ExactFacts* x) {
    if (x == nullptr)
        return;
    for (const ExactPoint& z : x->Zeros.Points) {
        if (!Inside(a, z.X.Value))
            continue;
        const CurvePoint* found = Found(a.Roots, z.X.Value);
        if (SaidExactly(found, z.X.X))
            continue;
        std::string text = "Nullstelle exakt: " + a.Variable + " = " + ExactNum(z.X.X, a.Format);
        if (found == nullptr && z.X.Multiplicity > 0)
            text += " (" + MultiplicityText(z.X.Multiplicity) + ")";
        r.Fact(text, z.X.Value, 0.0L);
    }
}

void YIntercept(Report& r, const CurveAnalysis& a, const ExactFacts& x) {
    if (x.AtZeroValue && Inside(a, 0.0L))
        r.Fact("y-Achsenabschnitt: f(0) " + (x.AtZero ? "= " + ExactNum(*x.AtZero, a.Format)
                                                      : "≈ " + Num(*x.AtZeroValue, a.Format)));
}

void ExactPoles(Report& r, const CurveAnalysis& a, const ExactFacts& x) {
    if (!x.Rational)
        return;
    for (const ExactRoot& pole : x.Rational->Poles.Roots)
        if (Inside(a, pole.Value))
            r.Fact("Senkrechte Asymptote: " + a.Variable + " = " + ExactNum(pole.X, a.Format),
                   pole.Value);
}

void ExactExtrema(Report& r, const CurveAnalysis& a, const ExactFacts& x) {
    for (const ExactPoint& p : x.Critical.Points) {
        const CurvePoint* found = Found(a.Extrema, p.X.Value);
        if (found == nullptr || (SaidExactly(found, p.X.X) && p.Y && SaidExactly(found, *p.Y)))
            continue;
        const char* name = found->Kind == PointKind::Maximum ? "Maximum" : "Minimum";
        r.Fact(std::string(name) + " exakt: " + PointCoordinates(a, p), p.X.Value, p.YValue);
    }
}

void ExactInflections(Report& r, const CurveAnalysis& a, const ExactFacts& x) {
    for (std::size_t i = 0; i < x.Inflection.Points.size(); ++i) {
        const ExactPoint& p = x.Inflection.Points[i];
        if (!Inside(a, p.X.Value))
            continue;
        const CurvePoint* found = Found(a.Inflections, p.X.Value);
        const bool saddle = found != nullptr && found->Kind == PointKind::Saddle;
        if (!SaidExactly(found, p.X.X) || !p.Y || !SaidExactly(found, *p.Y))
            r.Fact(std::string(saddle ? "Sattelpunkt" : "Wendepunkt") +
                       " exakt: " + PointCoordinates(a, p),
                   p.X.Value, p.YValue);
        r.Fact(
            "Wendetangente bei " + a.Variable + " = " + Hyphenated(p.X.X.Text(TextStyle::Unicode)) +
            ": " +
            Hyphenated(LineEquation(x.InflectionTangents[i], a.Variable, DisplayFormIn(a.Format))));
    }
}

std::string SignText(int sign, const char* up, const char* down, const char* zero) {
    return sign > 0 ? up : (sign < 0 ? down : zero);
}

void ExactIntervals(Report& r, const ExactFacts& f) {
    if (!f.Monotonicity.empty()) {
        r.Heading("Monotonie");
        for (const SignInterval& i : f.Monotonicity)
            r.Fact(
                SignText(i.Sign, "streng monoton steigend", "streng monoton fallend", "konstant") +
                " auf " + Hyphenated(IntervalText(i)));
    }
    if (!f.Curvature.empty()) {
        r.Heading("Krümmung");
        for (const SignInterval& i : f.Curvature)
            r.Fact(SignText(i.Sign, "linksgekrümmt", "rechtsgekrümmt", "nicht gekrümmt") + " auf " +
                   Hyphenated(IntervalText(i)));
    }
    if (!f.Range.empty()) {
        r.Heading("Wertebereich");
        r.Fact("W = " + Hyphenated(RangeText(f.Range)));
        const RangeBound& low = f.Range.front().Lower;
        const RangeBound& high = f.Range.back().Upper;
        if (!low.Infinite && low.Closed)
            r.Fact("Globales Minimum: y = " + Hyphenated(low.Text));
        if (!high.Infinite && high.Closed)
            r.Fact("Globales Maximum: y = " + Hyphenated(high.Text));
    }
}

std::string LimitText(const InfinityLimit& l, NumberFormat format) {
    switch (l.Kind) {
    case LimitKind::Finite:
        return l.Value.Exact ? ExactNum(*l.Value.Exact, format) : "≈ " + Num(l.Value.Value, format);
    case LimitKind::PlusInfinity:
        return "wächst unbeschränkt (gegen +∞)";
    case LimitKind::MinusInfinity:
        return "fällt unbeschränkt (gegen −∞)";
    case LimitKind::Oscillates:
        return "kein Grenzwert (schwingt)";
    case LimitKind::Poles:
        return "kein Grenzwert (Polstellen bis ins Unendliche)";
    case LimitKind::Undefined:
        return "nicht definiert";
    case LimitKind::Unknown:
        break;
    }
    return "";
}

void ExactLimit(Report& r, const CurveAnalysis& a, const InfinityLimit& l, const CurveTrend& t,
                const std::string& towards) {
    const std::string head =
        "Grenzwert für " + a.Variable + " → " + towards + " (" + std::string(LimitRouteText(l));
    if (l.Kind == LimitKind::Unknown) {
        r.Fact(head + "): " + TrendText(t, a.Format));
        return;
    }
    r.Fact(head + (l.Hospital ? ", mit l'Hospital" : "") + "): " + LimitText(l, a.Format));
    if (l.Line && l.Slope.Exact && l.Offset.Exact)
        r.Fact("Asymptote für " + a.Variable + " → " + towards + ": " +
               Hyphenated(LineEquation({l.Slope, l.Offset}, a.Variable, DisplayFormIn(a.Format))));
}

std::vector<ReportLine> Build(const CurveAnalysis& a, const std::vector<TableRow>& table,
                              const ExactFacts* exact) {
    Report r;
    r.Fact("Funktion: f(" + a.Variable + ") = " + a.Formula);
    r.Fact("Intervall: " + Interval(a.From, a.To, a.Format));
    const std::string numeric = " (numerisch genähert)";
    r.Fact("f'(" + a.Variable + ") = " + a.FirstDerivative + (a.FirstNumerical ? numeric : ""));
    r.Fact("f''(" + a.Variable + ") = " + a.SecondDerivative + (a.SecondNumerical ? numeric : ""));
    if (exact != nullptr)
        ExactDerivatives(r, a, *exact);
    Domain(r, a);
    Symmetry(r, a, exact);
    Roots(r, a, exact);
    Gaps(r, a);
    if (exact != nullptr)
        ExactPoles(r, a, *exact);
    Extrema(r, a);
    if (exact != nullptr)
        ExactExtrema(r, a, *exact);
    Inflections(r, a);
    if (exact != nullptr) {
        ExactInflections(r, a, *exact);
        ExactIntervals(r, *exact);
    }
    r.Heading("Verhalten am Rand");
    Edge(r, a, a.Left, "Linker Rand", "+");
    Edge(r, a, a.Right, "Rechter Rand", "−");
    Infinity(r, a, a.MinusInfinity, "−∞");
    Infinity(r, a, a.PlusInfinity, "+∞");
    if (exact != nullptr) {
        ExactLimit(r, a, exact->MinusInfinity, a.MinusInfinity, "−∞");
        ExactLimit(r, a, exact->PlusInfinity, a.PlusInfinity, "+∞");
    }
    if (!table.empty()) {
        r.Heading("Wertetabelle");
        for (const TableRow& row : table)
            r.Fact(
                "f(" + Num(row.X, a.Format) + ") = " +
                    (exact != nullptr && !row.Defined ? std::string("nicht definiert") : row.Value),
                row.X);
    }
    return r.Lines;
}

} // namespace

std::vector<ReportLine> CurveReport(const CurveAnalysis& a, const std::vector<TableRow>& table) {
    return Build(a, table, nullptr);
}

std::vector<ReportLine> CurveReport(const CurveAnalysis& a, const std::vector<TableRow>& table,
                                    const ExactFacts& exact) {
    return Build(a, table, &exact);
}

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
