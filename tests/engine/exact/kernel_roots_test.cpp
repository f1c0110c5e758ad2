// Tests of the exact zeros of formulas polynomial in e^(r·U) or ln U, on derivatives as the
// differencer and the simplifier leave them.
#include "engine/exact/kernel_roots.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/exact/exact_fixture.h"

namespace kalmor::testing {
namespace {

using KernelRootsTest = ExactTest;

TEST_F(KernelRootsTest, ZerosInClosedForm) {
    // The formulas are solved as polynomials in the kernel. With t = e^x, exp(2*x)*2-4*exp(x) is
    // 2t² − 4t = 2t(t − 2); t = 0 is never reached, and t = 2 gives ln 2. With t = ln x,
    // ln(x)-1/ln(x) vanishes where t² = 1, so x is 1/e or e.
    struct Case {
        const char* Formula;
        const char* Roots;
        bool Complete;
        const char* Why;
    } cases[] = {
        {"ln(x)+x*1/x", "1/e", true, "f' of x ln x: the minimum at 1/e"},
        {"(1/x*x-ln(x))/x^2", "e", true, "f' of ln(x)/x: the maximum at e"},
        {"exp(-x)+(-x)*exp(-x)", "1", true, "f' of x e^-x: e^-x never vanishes"},
        {"exp(2*x)*2-4*exp(x)", "ln 2", true, "a quadratic in e^x"},
        {"exp(-x^2)*x*x*4+(-exp(-x^2))*2", "−√2/2; √2/2", true, "f'' of the bell curve"},
        {"exp(x)-2", "ln 2", true, "e^x = 2"},
        {"exp(x)+1", "", true, "e^x = -1 has no solution"},
        {"x*ln(x)", "1", true, "0 is outside the domain of ln"},
        {"ln(x^2+1)", "0", true, "ln U = 0 where U = 1"},
        {"x*exp(x)-1", "", false, "Lambert's equation has no closed form here"},
        {"2*ln(x)+1", "", false, "e^(-1/2) is not written"},
        {"ln(x)-1/ln(x)", "1/e; e", true, "ln x = ±1, the pole at 1 excluded"},
    };
    for (const Case& c : cases) {
        const auto f = FormulaOf(c.Formula);
        ASSERT_NE(f->Tree(), nullptr) << c.Formula;
        const std::optional<KernelRoots> roots = KernelZeros(*f->Tree(), "x", f->VarDepot());
        // An empty optional would mean that the formula has the wrong shape. Rows without a closed
        // form, such as x*exp(x)-1, must still return a result, with no roots and Complete false.
        ASSERT_TRUE(roots) << c.Why;
        std::string text;
        for (const ExactValue& r : roots->Roots)
            text += (text.empty() ? "" : "; ") + r.Text(TextStyle::Unicode);
        EXPECT_EQ(text, c.Roots) << c.Why;
        EXPECT_EQ(roots->Complete, c.Complete) << c.Why;
    }
}

// Each formula fails in its own way: no kernel at all, a function that is neither exp nor ln, two
// kinds of kernel at once, an exponent that is not rational in x, and two exponents, x² and x,
// that are no constant multiples of each other.
TEST_F(KernelRootsTest, OtherFormulasAreRefused) {
    for (const char* formula :
         {"x^2-1", "sin(x)", "exp(x)*ln(x)", "exp(sin(x))", "exp(x^2)+exp(x)"}) {
        const auto f = FormulaOf(formula);
        EXPECT_FALSE(KernelZeros(*f->Tree(), "x", f->VarDepot())) << formula;
    }
}

} // namespace
} // namespace kalmor::testing
