// Tests of the closed-form roots of polynomials.
#include "engine/exact/exact_roots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/exact/rational_function.h"
#include "tests/engine/exact/exact_fixture.h"

namespace kalmor::testing {
namespace {

using ExactRootsTest = ExactTest;

// "x*m" per root (m the multiplicity), in ascending order.
std::string Listed(const ExactRoots& roots) {
    std::string text;
    // The separator goes in only once the text holds something, so an empty list gives an empty
    // text.
    for (const ExactRoot& r : roots.Roots)
        text += (text.empty() ? "" : "; ") + r.X.Text(TextStyle::Unicode) +
                (r.Multiplicity > 1 ? " (" + std::to_string(r.Multiplicity) + "×)" : "");
    return text;
}

TEST_F(ExactRootsTest, RootsInClosedForm) {
    // Roots is the text that Listed builds, so one comparison fixes the number of roots, their
    // order and their multiplicities. An empty text has two meanings that Complete tells apart:
    // x^2+1 has no real root, while x^3-2 has one that is not listed.
    struct Case {
        const char* Formula;
        const char* Roots;
        bool Complete;
        const char* Why;
    } cases[] = {
        {"x^2-3", "−√3; √3", true, "a quadratic surd"},
        {"x^2-4*x+2", "2 − √2; 2 + √2", true, "surds with a rational part"},
        {"x^2+1", "", true, "no real root"},
        {"(x-2)^2*(x+1)", "−1; 2 (2×)", true, "a double root"},
        {"6*x^3-11*x^2+6*x-1", "1/3; 1/2; 1", true, "rational roots of a cubic"},
        {"x^3-2*x^2-2*x", "1 − √3; 0; 1 + √3", true, "a root at zero, the rest a quadratic"},
        {"x^4-5*x^2+6", "−√3; −√2; √2; √3", true, "biquadratic with rational squares"},
        {"x^4-4*x^2+1", "−√2/2 − √6/2; √2/2 − √6/2; −√2/2 + √6/2; √2/2 + √6/2", true,
         "biquadratic roots that denest"},
        {"x^4-2*x^2-1", "−√(1 + √2); √(1 + √2)", true, "nested roots, two complex"},
        {"x^3-2", "", false, "a cube root is left to the numerical search"},
        {"(x^2-2)^2", "−√2 (2×); √2 (2×)", true, "double surds"},
        {"x^5-x", "−1; 0; 1", true, "degree five with rational roots"},
    };
    for (const Case& c : cases) {
        const auto f = FormulaOf(c.Formula);
        const std::optional<RationalFunction> r = ExtractRational(*f->Tree(), "x");
        ASSERT_TRUE(r) << c.Formula;
        // Solving the numerator alone loses nothing here, because the formulas in the table are
        // polynomials. For x^4-4*x^2+1 the squares are x² = 2 ± √3, and √(2 + √3) becomes √2/2 +
        // √6/2, since ((√2 + √6)/2)² = (8 + 4√3)/4 = 2 + √3.
        const ExactRoots roots = SolveExactly(r->Num);
        EXPECT_EQ(Listed(roots), c.Roots) << c.Why;
        EXPECT_EQ(roots.Complete, c.Complete) << c.Why;
        // Checks the numerical value apart from the text: put into the polynomial, it may leave at
        // most 1e-15 in extended precision.
        for (const ExactRoot& root : roots.Roots)
            EXPECT_LE(std::fabs(r->Num.At(root.Value)), 1e-15L) << c.Why;
    }
}

} // namespace
} // namespace kalmor::testing
