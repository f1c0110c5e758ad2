// Tests of the elementary real functions: values against high-precision references, the
// exact special values, and the faults.
#include "engine/tree/elementary_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/platform/math_error.h"
#include "engine/tree/function_table.h"
#include "tests/engine/tree/node_count_fixture.h"

namespace kalmor {
namespace {

using ElementaryFunctions = TreeTest;

using RealFunction = Extended (*)(Extended);

// The reference is kept as text and converted only when the test runs, so it can carry more digits
// than Extended holds.
struct ReferenceCase {
    RealFunction Function;
    const char* Name;
    // The literal is rounded to Extended before the function sees it. For Sinh(1e-10) the
    // reference lies a relative 2.0045e-20 above 1e-10: the term x^2/6 gives only 0.167e-20 of
    // that, the rounded literal the other 1.838e-20. A new row needs its reference computed from
    // the rounded argument, not from the decimal as written.
    Extended Argument;
    const char* Reference; // 25 digits, of the function at the (rounded) argument
};

// A few ulps of the 64-bit significand: far below the 15 digits shown, far above what the
// textbook formulas keep near 0 (sinh, tanh, arcsinh, arctanh, ln(1+y)), near 1 (arccosh,
// arccos), for large arguments (arccot, arccoth) and the short gamma series (1e-10).
constexpr Extended Tolerance = 1e-18L;

// Some rows also pin a convention or a limit. ArcCot(-1) is 3*pi/4, so its results run from 0 to
// pi and do not change sign with the argument. At 11000 Sinh and Cosh share one reference, because
// exp(-11000) is far below the last digit, and the value still fits under the largest Extended,
// about 1.19e4932.
const ReferenceCase ReferenceCases[] = {
    {Sinh, "Sinh", 1e-10L, "1.000000000000000000020045e-10"},
    {Sinh, "Sinh", -3e-5L, "-3.000000000450000000087642e-5"},
    {Sinh, "Sinh", 0.5L, "5.210953054937473616224256e-1"},
    {Sinh, "Sinh", 1L, "1.175201193643801456882382"},
    {Sinh, "Sinh", -2L, "-3.626860407847018767668214"},
    {Sinh, "Sinh", 10L, "1.101323287470339337723652e+4"},
    {Sinh, "Sinh", 11000L, "8.675029096388692548192125e+4776"},
    {Cosh, "Cosh", 1e-5L, "1.000000000050000000000417"},
    {Cosh, "Cosh", 1L, "1.543080634815243778477906"},
    {Cosh, "Cosh", -20L, "2.425825977048951400151302e+8"},
    {Cosh, "Cosh", 11000L, "8.675029096388692548192125e+4776"},
    {Tanh, "Tanh", 1e-10L, "1.000000000000000000015045e-10"},
    {Tanh, "Tanh", -0.25L, "-2.449186624037091292778011e-1"},
    {Tanh, "Tanh", 1L, "7.615941559557648881194583e-1"},
    {Tanh, "Tanh", 20L, "9.999999999999999915032915e-1"},
    {Coth, "Coth", 1e-8L, "1.000000000000000033332626e+8"},
    {Coth, "Coth", 2L, "1.03731472072754809587781"},
    {Coth, "Coth", -3L, "-1.004969823313689171093151"},
    {ArcSinh, "ArcSinh", 1e-10L, "1.000000000000000000016711e-10"},
    {ArcSinh, "ArcSinh", -1L, "-8.813735870195430252326093e-1"},
    {ArcSinh, "ArcSinh", 3L, "1.818446459232066823483699"},
    {ArcSinh, "ArcSinh", 1e11L, "2.602158320349444783361516e+1"},
    {ArcSinh, "ArcSinh", -1e300L, "-6.914686750787736505148237e+2"},
    {ArcCosh, "ArcCosh", 2L, "1.316957896924816708625046"},
    {ArcCosh, "ArcCosh", 1e11L, "2.602158320349444783361511e+1"},
    {ArcCosh, "ArcCosh", 1.0000000001L, "1.414213562602437513134938e-5"},
    {ArcTanh, "ArcTanh", 1e-12L, "1.000000000000000000002601e-12"},
    {ArcTanh, "ArcTanh", 0.5L, "5.493061443340548456976226e-1"},
    {ArcTanh, "ArcTanh", -0.999999L, "-7.254328619262035053263008"},
    {ArcCoth, "ArcCoth", 2L, "5.493061443340548456976226e-1"},
    {ArcCoth, "ArcCoth", -1.5L, "-8.047189562170501873003797e-1"},
    {ArcCoth, "ArcCoth", 1e12L, "1.0e-12"},
    {LnOnePlus, "LnOnePlus", 1e-15L, "9.999999999999994999941266e-16"},
    {LnOnePlus, "LnOnePlus", -0.5L, "-6.931471805599453094172321e-1"},
    {LnOnePlus, "LnOnePlus", 3L, "1.386294361119890618834464"},
    {Log10, "Log10", 2L, "3.010299956639811952137389e-1"},
    {Log10, "Log10", 1e-300L, "-3.000000000000000000000151e+2"},
    {Log10, "Log10", 7L, "8.450980400142568307122163e-1"},
    {Log2, "Log2", 10L, "3.321928094887362347870319"},
    {Log2, "Log2", 0.3L, "-1.736965594166206166364441"},
    {Tan, "Tan", 1L, "1.557407724654902230506975"},
    {Tan, "Tan", -1.5L, "-1.410141994717171938764608e+1"},
    {Tan, "Tan", 1e-8L, "1.000000000000000033334041e-8"},
    {Cot, "Cot", 1L, "6.4209261593433070300642e-1"},
    {Cot, "Cot", 3L, "-7.015252551434533469428551"},
    {ArcSin, "ArcSin", -0.5L, "-5.235987755982988730771072e-1"},
    {ArcSin, "ArcSin", 1e-9L, "1.000000000000000000147179e-9"},
    {ArcSin, "ArcSin", 0.9999999L, "1.570349113195669875810489"},
    {ArcCos, "ArcCos", -0.5L, "2.094395102393195492308429"},
    {ArcCos, "ArcCos", 0.5L, "1.047197551196597746154214"},
    {ArcCos, "ArcCos", 0.9999999999L, "1.414213562242684385019527e-5"},
    {ArcCot, "ArcCot", -1L, "2.356194490192344928846983"},
    {ArcCot, "ArcCot", 1e10L, "9.999999999999999999966667e-11"},
    {ArcCot, "ArcCot", -1e10L, "3.141592653489793238462643"},
    {ArcCot, "ArcCot", 0.3L, "1.27933953231702952722577"},
    {Factorial, "Factorial", 0.5L, "8.862269254527580136490837e-1"},
    {Factorial, "Factorial", -0.5L, "1.772453850905516027298167"},
    {Factorial, "Factorial", 3.7L, "1.54314116000474317129183e+1"},
    {Factorial, "Factorial", 170.5L, "9.483367566824799336253405e+307"},
    {Factorial, "Factorial", -2.5L, "2.363271801207354703064223"},
    {Factorial, "Factorial", -10.3L, "5.42023413672169579803548e-6"},
    {Factorial, "Factorial", 1e-5L, "9.999942279422556767349323e-1"},
    {LnGamma, "LnGamma", 0.5L, "5.723649429247000870717137e-1"},
    {LnGamma, "LnGamma", 10L, "1.280182748008146961120772e+1"},
    {LnGamma, "LnGamma", 1e5L, "1.051287708973656894900858e+6"},
    {LnGamma, "LnGamma", 3.5L, "1.200973602347074224816022"},
    {ArcCosh, "ArcCosh", 1.000000000000001L, "4.472045759344107097889675e-8"},
    {ArcCos, "ArcCos", 0.999999999999999999L, "1.396983861923217773551096e-9"},
    {Sinh, "Sinh", -1e-300L, "-9.999999999999999999653001e-301"},
    {Tanh, "Tanh", -3e-7L, "-2.999999999999909999953655e-7"},
    {ArcTanh, "ArcTanh", 1e-7L, "1.000000000000003333317885e-7"},
};

TEST_F(ElementaryFunctions, AgreeWithReferenceToFullPrecision) {
    for (const ReferenceCase& c : ReferenceCases) {
        // strtold keeps the full significand; strtod would round to a double and leave an error
        // near 1e-16, a hundred times the tolerance.
        const Extended expected = std::strtold(c.Reference, nullptr);
        const Extended got = c.Function(c.Argument);
        // The bound scales with the result, so 8.7e4776 and 1e-300 are held to the same number of
        // digits. Neighbouring values just above 1 are about 1.08e-19 apart, so 1e-18 admits
        // roughly nine steps there. A NaN makes the comparison false and fails too.
        EXPECT_LE(std::fabs(got - expected), Tolerance * std::fabs(expected))
            << c.Name << "(" << static_cast<double>(c.Argument)
            << ") = " << static_cast<double>(got) << ", relative error "
            << static_cast<double>(std::fabs(got / expected - 1.0L));
    }
}

// A row compared without tolerance: the expected value has to be exact in Extended, like 120, or
// the very constant the routine must return, like PiHalf.
struct ExactCase {
    RealFunction Function;
    const char* Name;
    Extended Argument;
    Extended Expected;
    const char* Why;
};

// Several arguments sit where a direct formula gives way. Tanh(6000) is 1 to the last digit, yet
// exp(2*6000) is beyond the largest Extended, so a quotient of such exponentials would overflow.
// 1e27 is 2^27 * 5^27, and 5^27, about 7.45e18, still fits the 64-bit significand, so Log10 gets
// an exact argument.
const ExactCase ExactCases[] = {
    {ArcCosh, "ArcCosh", 1.0L, 0.0L, "the start of the domain"},
    {ArcSinh, "ArcSinh", 0.0L, 0.0L, "zero"},
    {ArcTanh, "ArcTanh", 0.0L, 0.0L, "zero"},
    {Tanh, "Tanh", 6000.0L, 1.0L, "beyond the limit"},
    {Tanh, "Tanh", -6000.0L, -1.0L, "beyond the limit"},
    {ArcSin, "ArcSin", 1.0L, PiHalf, "end point"},
    {ArcSin, "ArcSin", -1.0L, -PiHalf, "end point"},
    {ArcCos, "ArcCos", 0.0L, PiHalf, "zero"},
    {ArcCos, "ArcCos", -1.0L, Pi, "end point"},
    {ArcCos, "ArcCos", 1.0L, 0.0L, "end point"},
    {ArcCot, "ArcCot", 0.0L, PiHalf, "zero"},
    {Ceil, "Ceil", 2.1L, 3.0L, "up"},
    {Ceil, "Ceil", -2.1L, -2.0L, "toward zero for negatives"},
    {Ceil, "Ceil", 40000.2L, 40001.0L, "beyond 16 bits"},
    {Ceil, "Ceil", 100000.5L, 100001.0L, "beyond 16 bits"},
    {Ceil, "Ceil", 1e30L, 1e30L, "whole beyond 64 bits"},
    {Floor, "Floor", -2.1L, -3.0L, "away from zero for negatives"},
    {Floor, "Floor", 2.0L, 2.0L, "whole"},
    {Floor, "Floor", -1e30L, -1e30L, "whole beyond 64 bits"},
    {Factorial, "Factorial", 0.0L, 1.0L, "0! = 1"},
    {Factorial, "Factorial", 1.0L, 1.0L, "1! = 1"},
    {Factorial, "Factorial", 5.0L, 120.0L, "small"},
    {Factorial, "Factorial", 20.0L, 2432902008176640000.0L, "exact in 64 bits"},
    {Log10, "Log10", 1000.0L, 3.0L, "power of ten"},
    {Log10, "Log10", 1e27L, 27.0L, "largest power of ten exact in extended"},
    {Log10, "Log10", 1e-20L * 1e20L, 0.0L, "one"},
    {Log2, "Log2", 8.0L, 3.0L, "power of two"},
    {Log2, "Log2", 0x1p-16000L, -16000.0L, "tiny power of two"},
};

TEST_F(ElementaryFunctions, ExactValues) {
    for (const ExactCase& c : ExactCases)
        EXPECT_EQ(c.Function(c.Argument), c.Expected)
            << c.Name << "(" << static_cast<double>(c.Argument) << "): " << c.Why;
}

// The ratios are formed in Extended and cast afterwards, because 1754! does not fit a double.
// Doubles just below 1 are about 1.1e-16 apart, so the margin 1e-17 asks the first ratio to round
// to exactly 1.
TEST_F(ElementaryFunctions, LargeFactorials) {
    // 170! and 1754!, the last factorial inside the extended range.
    EXPECT_NEAR(static_cast<double>(Factorial(170.0L) / 7.257415615307998967e306L), 1.0, 1e-17);
    // 1754! is about 1.98e4930; one more factor gives about 3.5e4933, past the largest Extended.
    // The row for 1755 in Faults fixes the same limit from the other side.
    const Extended last = Factorial(1754.0L);
    EXPECT_TRUE(std::isfinite(last));
    // The margin is wider than for 170! because this reference has only 16 digits.
    EXPECT_NEAR(static_cast<double>(last / 1.979261890105010e4930L), 1.0, 1e-14);
}

// Results are compared for equality, so the number of roundings matters: 10^-3 must equal the
// single quotient 1/1000, while cubing a rounded 0.1 would collect several rounding errors.
// 2^16000 is exact and stays below the top of the range, 2^16384.
TEST_F(ElementaryFunctions, IntPower) {
    struct Case {
        Extended X;
        std::int16_t N;
        Extended Expected;
    };
    const Case cases[] = {
        {2.0L, 3, 8.0L},           {2.0L, 0, 1.0L}, {2.0L, -2, 0.25L},
        {-3.0L, 3, -27.0L},        {0.0L, 0, 1.0L}, {10.0L, -3, 1.0L / 1000.0L},
        {2.0L, 16000, 0x1p16000L},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntPower(c.X, c.N), c.Expected) << static_cast<double>(c.X) << "^" << c.N;
}

struct FaultCase {
    // A std::function and not a RealFunction, because IntPower takes two arguments; each lambda
    // binds its own.
    std::function<Extended()> Call;
    const char* What;
    std::string_view Message;
};

// The message tells the kinds of fault apart, and a changed formula can change it. ArcCoth shows
// this at its two ends: in ln((x+1)/(x-1))/2 an x of 1 divides by 0, which is MsgZeroDivide, while
// -1 leads to ln 0, which is MsgInvalidOp.
TEST_F(ElementaryFunctions, Faults) {
    const FaultCase cases[] = {
        {[] { return Cot(0.0L); }, "cot(0)", MsgZeroDivide},
        {[] { return Coth(0.0L); }, "coth(0)", MsgZeroDivide},
        {[] { return ArcSin(2.0L); }, "arcsin(2)", MsgInvalidOp},
        {[] { return ArcCos(-1.5L); }, "arccos(-1.5)", MsgInvalidOp},
        {[] { return ArcCosh(0.5L); }, "arccosh below 1", MsgInvalidOp},
        {[] { return ArcCosh(-3.0L); }, "arccosh of a negative", MsgInvalidOp},
        {[] { return ArcTanh(1.0L); }, "arctanh(1), the pole", MsgZeroDivide},
        {[] { return ArcTanh(-1.0L); }, "arctanh(-1), the pole", MsgZeroDivide},
        {[] { return ArcTanh(2.0L); }, "arctanh outside [-1, 1]", MsgInvalidOp},
        {[] { return ArcTanh(-1.0000001L); }, "arctanh just outside", MsgInvalidOp},
        {[] { return ArcCoth(0.5L); }, "arccoth inside (-1, 1)", MsgInvalidOp},
        {[] { return ArcCoth(1.0L); }, "arccoth(1)", MsgZeroDivide},
        {[] { return ArcCoth(-1.0L); }, "arccoth(-1): ln 0", MsgInvalidOp},
        {[] { return ArcCoth(0.0L); }, "arccoth(0)", MsgInvalidOp},
        {[] { return Factorial(-3.0L); }, "negative whole factorial: a pole", MsgZeroDivide},
        {[] { return Factorial(-1.0L); }, "(-1)!: a pole", MsgZeroDivide},
        {[] { return Factorial(1755.0L); }, "first factorial beyond the range", MsgOverflow},
        {[] { return Factorial(1e300L); }, "huge whole factorial, no endless loop", MsgOverflow},
        {[] { return Factorial(1800.5L); }, "gamma beyond the range", MsgOverflow},
        {[] { return Log10(0.0L); }, "log(0)", MsgInvalidOp},
        {[] { return Log2(-1.0L); }, "ld(-1)", MsgInvalidOp},
        {[] { return LnOnePlus(-1.0L); }, "ln(0)", MsgInvalidOp},
        {[] { return LnGamma(0.0L); }, "LnGamma outside x > 0", MsgInvalidOp},
        {[] { return Sinh(12000.0L); }, "sinh overflows", MsgOverflow},
        {[] { return Cosh(12000.0L); }, "cosh overflows", MsgOverflow},
        {[] { return IntPower(0.0L, -2); }, "0^-2", MsgZeroDivide},
        {[] { return IntPower(10.0L, 5000); }, "10^5000", MsgOverflow},
    };
    for (const FaultCase& c : cases) {
        try {
            const Extended r = c.Call();
            ADD_FAILURE() << c.What << " gave " << static_cast<double>(r);
        } catch (const EMathError& e) {
            EXPECT_EQ(e.Message(), c.Message) << c.What;
        }
    }
}

// The function table's domains against the value routines: outside, a routine raises at
// once; inside (away from any pole or overflow at these arguments) it gives a value.
TEST_F(ElementaryFunctions, DomainsAreWhereTheRoutinesRaise) {
    // The arguments hit the bounds -1, 0 and 1 exactly and lie close to them, which tells an open
    // bound from a closed one: at 1 arcsin has a value, arctanh its pole. -0.0 and NaN behave
    // specially in comparisons, and domain and routine have to treat them alike.
    const Extended arguments[] = {-3.0L, -1.0L,  -0.999L, -0.5L,  -0.0L, 0.0L,   1e-30L,
                                  0.5L,  0.999L, 1.0L,    1.001L, 3.0L,  1e300L, std::nanl("")};
    int domains = 0;
    for (const TKaFunctionRow& row : FunctionTable) {
        // A function without a limited domain may still raise at single points, as Cot does at 0,
        // so this rule cannot check it.
        if (row.Domain.What == TKaDomain::Everywhere)
            continue;
        ++domains;
        for (const Extended x : arguments) {
            bool raised = false;
            try {
                row.Value(x);
            } catch (const EMathError&) {
                raised = true;
            }
            // Equality catches both directions: a domain refusing an argument the routine accepts,
            // and one admitting an argument the routine raises on.
            EXPECT_EQ(raised, row.Domain.Refuses(x))
                << row.Text << " at " << static_cast<double>(x);
        }
    }
    // Guards against a loop that compares nothing because the rows lost their domains. Giving
    // another function a domain means raising this count.
    EXPECT_EQ(domains, 9); // ln, log, ld, sqrt, arcsin, arccos, arccosh, arctanh, arccoth
}

// A result too small for Extended is 0 and no fault, unlike one too large. Factorial(-2000.5) is
// pi / (sin(pi*x) * Gamma(2000.5)) with x = -1999.5; Gamma(2000.5), about 7e5733, is itself beyond
// the range, yet no overflow may be raised. 1e-3000 squared is 1e-6000, below the smallest
// Extended, about 3.6e-4951.
TEST_F(ElementaryFunctions, TinyResultsBecomeZero) {
    EXPECT_EQ(Factorial(-2000.5L), 0.0L); // reflection of a huge gamma value
    EXPECT_EQ(IntPower(1e-3000L, 2), 0.0L);
}

} // namespace
} // namespace kalmor
