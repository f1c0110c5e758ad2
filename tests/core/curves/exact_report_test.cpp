// Tests of the report with the facts of exact mathematics: the lines it adds for school
// functions, and the route of each limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/core/curves/curve_report.h"
#include "ui/core/curves/curve_session.h"
#include "ui/core/session/calculator.h"

namespace kalmor {
namespace {

std::string ReportOf(const char* formula, Extended from, Extended to) {
    Calculator calculator(NumberFormat{','});
    calculator.SetInputText(formula);
    CurveSession session;
    EXPECT_TRUE(session.Run(calculator, "x", {from, to}, {})) << formula;
    return ReportText(session.Report(1.0L));
}

TEST(ExactReportTest, SchoolFunctionsGetTheirExactLines) {
    struct Case {
        const char* Formula;
        Extended From, To;
        std::vector<const char*> Lines;
    } cases[] = {
        {"x^2-2",
         0,
         5,
         {"Nullstelle exakt: x = √2 ≈ 1,4142135623731\n", "y-Achsenabschnitt: f(0) = -2\n",
          "[Monotonie]\nstreng monoton fallend auf ]−∞; 0]\nstreng monoton steigend auf [0; +∞[\n",
          "[Krümmung]\nlinksgekrümmt auf ]−∞; +∞[\n", "[Wertebereich]\nW = [-2; +∞[\n",
          "Globales Minimum: y = -2\n",
          "Grenzwert für x → +∞ (symbolisch): wächst unbeschränkt (gegen +∞)\n"}},
        {"(x^2-4)/(x^2-1)",
         -10,
         10,
         {"f'(x) = 6x/(x² − 1)² (vereinfacht)\n", "Senkrechte Asymptote: x = -1\n",
          "streng monoton fallend auf ]-1; 0]\n", "W = ]−∞; 1[ ∪ [4; +∞[\n",
          "Grenzwert für x → −∞ (symbolisch): 1\nAsymptote für x → −∞: y = 1\n",
          "f(1) = nicht definiert\n"}},
        {"x^3-3*x", -10, 10, {"Wendetangente bei x = 0: y = -3x\n"}},
        {"x^4-4*x^2+2",
         -10,
         10,
         {"Minimum exakt: x = √2 ≈ 1,4142135623731, y = -2\n",
          "Wendepunkt exakt: x = √6/3 ≈ 0,816496580927726, y = -2/9 ≈ -0,222222222222222\n",
          "Wendetangente bei x = √6/3: y = -16√6/9·x + 10/3\n"}},
        {"x*ln(x)", 0, 5, {"Minimum exakt: x = 1/e ≈ 0,367879441171442, y = -1/e ≈ "}},
        {"1/(1+exp(-x))",
         -10,
         10,
         {"y-Achsenabschnitt: f(0) = 1/2 = 0,5\n", "Grenzwert für x → −∞ (symbolisch): 0\n"}},
        {"(1+1/x)^x", 1, 10, {"Grenzwert für x → +∞ (symbolisch): e ≈ 2,71828182845905\n"}},
        {"arctan(x)",
         -10,
         10,
         {"Grenzwert für x → +∞ (symbolisch): π/2 ≈ 1,5707963267949\n",
          "Asymptote für x → +∞: y = π/2\n"}},
        {"tan(x)-x",
         -1,
         1,
         {"Grenzwert für x → +∞ (symbolisch): kein Grenzwert (Polstellen bis ins Unendliche)\n"}},
        {"frac(x)", -3, 3, {"Grenzwert für x → +∞ (numerisch): "}},
        {"sqrt(x)",
         -4,
         4,
         {"keine Symmetrie (Definitionsbereich nicht symmetrisch)\n",
          "Nullstelle: x = 0 (am Rand des Definitionsbereichs)\n",
          "y-Achsenabschnitt: f(0) = 0\n"}},
        // The greatest value (√2/2)·e^(-1/2) is known only numerically.
        {"x*exp(-x^2)",
         -10,
         10,
         {"Globales Minimum: y ≈ -0,428881942480353\n",
          "Globales Maximum: y ≈ 0,428881942480353\n"}},
        {"x-floor(x)", -3, 3, {"y-Achsenabschnitt: f(0) = 0\n"}},
        {"sqrt(4-x^2)", -10, 10, {"Nullstelle: x = 2 (am Rand des Definitionsbereichs)\n"}},
        // The double root 3 is found numerically an ulp off; the exact facts know it.
        {"x^3-6*x^2+9*x", -10, 10, {"Nullstelle: x = 3 (doppelt)\n", "Wendepunkt: x = 2, y = 2\n"}},
        // The root x = √2 with its exact value on one line.
        {"x^2-2", 0, 5, {") — Nullstelle exakt: x = √2 ≈ 1,4142135623731\n"}},
    };
    for (const Case& c : cases) {
        const std::string report = ReportOf(c.Formula, c.From, c.To);
        for (const char* line : c.Lines)
            EXPECT_NE(report.find(line), std::string::npos) << c.Formula << ": " << line << "\n"
                                                            << report;
    }
}

TEST(ExactReportTest, NumericalLinesStayAndExactOnesFollow) {
    const std::string report = ReportOf("x^2-2", 0, 5);
    const std::size_t numeric = report.find("Nullstelle: x ≈ 1,4142135623731 (einfach; ");
    const std::size_t exact = report.find("Nullstelle exakt: x = √2");
    ASSERT_NE(numeric, std::string::npos) << report;
    EXPECT_LT(numeric, exact);
    // No exact line repeats what the analysis already wrote with "=".
    EXPECT_EQ(report.find("Minimum exakt"), std::string::npos) << report;
}

// Evaluation is the fallback: where the symbolic limit is known, no evaluated trend beside it
// (ln(x)/x was also said to go "gegen 1,12771828873E-12"); where it is not, the trend stays.
TEST(ExactReportTest, ASymbolicLimitTakesThePlaceOfTheEvaluatedTrend) {
    const std::string settled = ReportOf("ln(x)/x", -10, 10);
    EXPECT_NE(settled.find("Grenzwert für x → +∞ (symbolisch): 0\n"), std::string::npos) << settled;
    EXPECT_EQ(settled.find("Für x → +∞"), std::string::npos) << settled;
    EXPECT_EQ(settled.find("E-12"), std::string::npos) << settled;
    const std::string oblique = ReportOf("(x^2+1)/(x-2)", -10, 10);
    EXPECT_NE(oblique.find("Asymptote für x → +∞: y = x + 2\n"), std::string::npos) << oblique;
    EXPECT_EQ(oblique.find("Asymptote für x → +∞: y ≈"), std::string::npos) << oblique;
}

} // namespace
} // namespace kalmor
