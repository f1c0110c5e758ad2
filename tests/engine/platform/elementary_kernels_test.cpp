// The elementary kernels against MPFR on a few thousand points of each range, their special
// arguments and the ranges left to the run-time library.
#include "engine/platform/elementary_kernels.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <limits>
#include <random>

namespace kalmor {
namespace {

using Reference = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// |y - f(x)| in units of the last place of the exact value.
double UlpError(Reference f, Extended x, Extended y) {
    mpfr_t v, exact;
    mpfr_inits2(160, v, exact, nullptr);
    mpfr_set_ld(v, x, MPFR_RNDN);
    f(exact, v, MPFR_RNDN);
    mpfr_set_ld(v, y, MPFR_RNDN);
    mpfr_sub(v, v, exact, MPFR_RNDN);
    mpfr_mul_2si(v, v, 64 - mpfr_get_exp(exact), MPFR_RNDN);
    const double e = std::fabs(mpfr_get_d(v, MPFR_RNDN));
    mpfr_clears(v, exact, nullptr);
    return e;
}

struct Case {
    const char* Name;
    Reference Exact;
    Extended (*Ours)(Extended);
    Extended Lower, Upper;
};

// The bound the kernels keep: half an ulp of the final rounding and a little for the rest
// (the run-time library's reach about 1 ulp on the same points).
constexpr double MaxUlp = 0.6;

TEST(ElementaryKernels, StayWithinTheirBoundAgainstMpfr) {
    const Case cases[] = {
        {"sin", mpfr_sin, ElementarySin, -4.0L, 4.0L},
        {"sin", mpfr_sin, ElementarySin, -1e6L, 1e6L},
        {"cos", mpfr_cos, ElementaryCos, -4.0L, 4.0L},
        {"cos", mpfr_cos, ElementaryCos, -1e6L, 1e6L},
        {"exp", mpfr_exp, ElementaryExp, -30.0L, 30.0L},
        {"exp", mpfr_exp, ElementaryExp, -11350.0L, 11355.0L},
        {"ln", mpfr_log, ElementaryLn, 0.25L, 4.0L},
        {"ln", mpfr_log, ElementaryLn, 1.0L - 0x1p-20L, 1.0L + 0x1p-20L},
        {"ln", mpfr_log, ElementaryLn, 1e-300L, 1e300L},
    };
    std::mt19937_64 random(2718);
    for (const Case& c : cases) {
        double worst = 0.0;
        Extended worstX = 0.0L;
        for (int i = 0; i < 4000; ++i) {
            const Extended u = static_cast<Extended>(random() >> 1) * 0x1p-63L;
            const Extended x = c.Lower + (c.Upper - c.Lower) * u;
            const double e = UlpError(c.Exact, x, c.Ours(x));
            if (e > worst) {
                worst = e;
                worstX = x;
            }
        }
        EXPECT_LE(worst, MaxUlp) << c.Name << " at " << static_cast<double>(worstX);
    }
}

TEST(ElementaryKernels, HardArguments) {
    // Next to the multiples of pi/2 (the reduction's cancellation), next to 1 (the
    // logarithm's), at the table's seams and at the edges of the ranges.
    const Extended pi2 = 1.57079632679489661923132169163975144L;
    for (const Extended x : {pi2, 2 * pi2, 3 * pi2, 1000 * pi2, 355.0L, 0x1p20L, 0.125L,
                             0.1249999999L, 0.78539816339744830962L, 1e-9L, 3e-10L})
        for (const Extended s : {x, -x, std::nextafter(x, 0.0L), std::nextafter(x, 10 * x)}) {
            EXPECT_LE(UlpError(mpfr_sin, s, ElementarySin(s)), MaxUlp) << static_cast<double>(s);
            EXPECT_LE(UlpError(mpfr_cos, s, ElementaryCos(s)), MaxUlp) << static_cast<double>(s);
        }
    for (const Extended x : {1.0L + 0x1p-63L, 1.0L - 0x1p-64L, 1.5L, 0.75L, 2.0L, 0x1p-16382L,
                             std::numeric_limits<Extended>::max()})
        EXPECT_LE(UlpError(mpfr_log, x, ElementaryLn(x)), MaxUlp) << static_cast<double>(x);
    for (const Extended x : {0x1p-70L, -0x1p-70L, 11354.0L, -11354.0L, 0.5L * 0.693147L})
        EXPECT_LE(UlpError(mpfr_exp, x, ElementaryExp(x)), MaxUlp) << static_cast<double>(x);
}

TEST(ElementaryKernels, ExactValuesAndTheLibrarysRanges) {
    EXPECT_EQ(ElementaryExp(0.0L), 1.0L);
    EXPECT_EQ(ElementaryLn(1.0L), 0.0L);
    EXPECT_EQ(ElementaryCos(0.0L), 1.0L);
    EXPECT_EQ(ElementarySin(0.0L), 0.0L);
    EXPECT_TRUE(std::signbit(ElementarySin(-0.0L)));
    const Extended inf = std::numeric_limits<Extended>::infinity();
    EXPECT_TRUE(std::isnan(ElementarySin(inf)));
    EXPECT_TRUE(std::isnan(ElementaryLn(-1.0L)));
    EXPECT_EQ(ElementaryLn(0.0L), -inf);
    EXPECT_EQ(ElementaryExp(12000.0L), inf);
    EXPECT_EQ(ElementaryExp(-inf), 0.0L);
    // Beyond the kernels' ranges the run-time library's values, bit for bit.
    for (const Extended x : {1e7L, -3e9L, 1e4000L})
        EXPECT_EQ(ElementarySin(x), std::sin(x));
    EXPECT_EQ(ElementaryExp(-11400.0L), std::exp(-11400.0L));
    EXPECT_EQ(ElementaryLn(0x1p-16400L), std::log(0x1p-16400L));
}

TEST(ElementaryKernels, LibrarySwitch) {
    SetLibraryElementary(true);
    EXPECT_EQ(ElementarySin(1.0L), std::sin(1.0L));
    EXPECT_EQ(ElementaryExp(1.0L), std::exp(1.0L));
    EXPECT_TRUE(LibraryElementary());
    SetLibraryElementary(false);
    EXPECT_FALSE(LibraryElementary());
}

} // namespace
} // namespace kalmor
