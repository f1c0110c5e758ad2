// Tests of the simplest form of derivatives (rational functions, polynomials in one kernel) and
// of the typeset texts.
#include "engine/exact/simplest_form.h"

#include <gtest/gtest.h>

#include "engine/exact/typeset.h"
#include "engine/functions/printer.h"
#include "tests/engine/exact/exact_fixture.h"

namespace kalmor::testing {
namespace {

using SimplestFormTest = ExactTest;

TEST_F(SimplestFormTest, DerivativesInTheirSimplestForm) {
    // Order is the number of derivatives taken; 0 only brings the formula itself into its simplest
    // form. The first row traced: the quotient rule gives (2x(x² − 1) − 2x(x² − 4))/(x² − 1)²,
    // whose numerator shrinks to 6x. The second derivative has −18x² − 6 on top after one factor
    // x² − 1 cancels, hence −6(3x² + 1) over the cube.
    struct Case {
        const char* Formula;
        int Order;
        const char* Plain;
        const char* Unicode;
        const char* Why;
    } cases[] = {
        {"(x^2-4)/(x^2-1)", 1, "6*x/(x^2-1)^2", "6x/(x² − 1)²", "the school example"},
        {"(x^2-4)/(x^2-1)", 2, "-6*(3*x^2+1)/(x^2-1)^3", "−6(3x² + 1)/(x² − 1)³",
         "content taken out, sign in front"},
        {"x^3-3*x", 1, "3*x^2-3", "3x² − 3", "a polynomial stays expanded"},
        {"x^3-3*x", 2, "6*x", "6x", "a single term"},
        {"x^3-3*x", 3, "6", "6", "a constant"},
        {"x^3/3-x", 0, "x^3/3-x", "x³/3 − x", "rational coefficients"},
        {"1/x", 1, "-1/x^2", "−1/x²", "the reciprocal"},
        {"(x+1)/(2*x)", 1, "-1/(2*x^2)", "−1/(2x²)", "a number in the denominator"},
        {"(x^2+1)/(x-1)", 1, "(x^2-2*x-1)/(x-1)^2", "(x² − 2x − 1)/(x − 1)²",
         "numerator with content 1"},
        {"5", 1, "0", "0", "zero"},
        {"x*exp(-x)", 1, "-(x-1)*exp(-x)", "−(x − 1)·e⁻ˣ", "like terms of e^-x collected"},
        {"x*exp(-x)", 2, "(x-2)*exp(-x)", "(x − 2)·e⁻ˣ", "the second derivative"},
        {"ln(x)/x", 1, "(-ln(x)+1)/x^2", "(−ln(x) + 1)/x²", "over the common denominator"},
        {"x*ln(x)", 1, "ln(x)+1", "ln(x) + 1", "x times 1/x is 1"},
        {"exp(-x^2)", 2, "(4*x^2-2)*exp(-x^2)", "(4x² − 2)·exp(−x²)", "the bell curve"},
        {"exp(2*x)-4*exp(x)", 1, "2*exp(2*x)-4*exp(x)", "2e²ˣ − 4eˣ", "two powers of e^x"},
        {"ln(x^2+1)", 2, "(-2*x^2+2)/(x^2+1)^2", "(−2x² + 2)/(x² + 1)²",
         "the denominator in square-free factors"},
        {"1/ln(x)", 1, "-1/(x*ln(x)^2)", "−1/(x·ln(x)²)", "a negative power of ln"},
    };
    for (const Case& c : cases) {
        const auto f = FormulaOf(c.Formula);
        NodePtr d = SimplestDerivative(*f->Tree(), "x", c.Order, f->VarDepot());
        // A null result means that there is no simplest form; it must stop the test before both
        // printers dereference it.
        ASSERT_NE(d, nullptr) << c.Why;
        // The same tree goes through both printers, so a failure in only one of the two texts
        // points to that printer, and a failure in both rather to the tree.
        EXPECT_EQ(PrintNode(*d, true), c.Plain) << c.Why;
        EXPECT_EQ(TypesetText(*d), c.Unicode) << c.Why;
    }
}

// Null is the agreed answer for formulas outside the supported shapes: another function such as
// sin, two different kernels in one formula, or a second variable.
TEST_F(SimplestFormTest, OtherFormulasHaveNoSimplestForm) {
    for (const char* formula : {"sin(x)/x", "exp(x)*ln(x)", "a*x"}) {
        const auto f = FormulaOf(formula);
        EXPECT_EQ(SimplestDerivative(*f->Tree(), "x", 1, f->VarDepot()), nullptr) << formula;
    }
}

TEST_F(SimplestFormTest, TypesetFormulas) {
    // These trees come straight from the parser without simplification, so the table tests the
    // typesetting rules alone. The dot between factors depends on what precedes the function:
    // 2*sin(x) drops it, x*sin(x) keeps it.
    struct Case {
        const char* Formula;
        const char* Unicode;
        const char* Why;
    } cases[] = {
        {"sqrt(x)", "√x", "root of a letter"},
        {"sqrt(x^2+1)", "√(x² + 1)", "root of a sum"},
        {"x^0.5", "√x", "the power one half"},
        {"2*sin(x)", "2sin(x)", "a number before a function"},
        {"x*sin(x)", "x·sin(x)", "a letter before a function"},
        {"exp(-x)", "e⁻ˣ", "exponent in superscript"},
        {"exp(x^2)", "exp(x²)", "no superscript for a power"},
        {"abs(x-2)*(x+1)", "|x − 2|·(x + 1)", "absolute value, bracketed sum"},
        {"-(x+1)", "−(x + 1)", "negated sum"},
        {"x^(a+1)", "x^(a + 1)", "an exponent without superscript letters"},
        {"Pi*x", "π·x", "pi"},
    };
    for (const Case& c : cases) {
        const auto f = FormulaOf(c.Formula);
        EXPECT_EQ(TypesetText(*f->Tree()), c.Unicode) << c.Why;
    }
}

TEST_F(SimplestFormTest, HtmlStacksTheTopFraction) {
    const auto f = FormulaOf("(x^2-4)/(x^2-1)");
    NodePtr d = SimplestDerivative(*f->Tree(), "x", 1, f->VarDepot());
    const std::string html = TypesetHtml(*d);
    // Only pieces of the HTML are checked, the table that stacks the fraction and the texts of its
    // two parts, so that the table's attributes can change without breaking the test.
    EXPECT_NE(html.find("<table"), std::string::npos);
    EXPECT_NE(html.find("6<i>x</i>"), std::string::npos) << html;
    EXPECT_NE(html.find("(<i>x</i><sup>2</sup> − 1)<sup>2</sup>"), std::string::npos) << html;
    const auto g = FormulaOf("3*x^2-3");
    // Without a fraction at the top there is no table, and the whole text can be compared.
    EXPECT_EQ(TypesetHtml(*g->Tree()), "3<i>x</i><sup>2</sup> − 3");
}

} // namespace
} // namespace kalmor::testing
