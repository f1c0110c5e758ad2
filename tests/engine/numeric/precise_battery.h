// The battery of the accurate methods: integrals, derivatives and roots with 30-digit
// references, shared by their tests and their benchmark.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>

#include "engine/platform/extended.h"

namespace kalmor::battery {

// The references were computed with 60-digit arithmetic and are given to 30 digits.
inline Extended Reference(const char* text) { return std::strtold(text, nullptr); }

// Correct significant digits of value against reference (the full 19.3 where they agree).
inline double Digits(Extended value, Extended reference) {
    // The result is the negative decimal logarithm of the relative error: 2.002 against 2 has an
    // error of 0.001 and so gives 3 digits. A reference of 0 would divide by 0 and yield minus
    // infinity, so the tables checked through this function hold no zero reference.
    const Extended error = std::fabs(value - reference);
    const Extended scale = std::fabs(reference);
    // log10(0) would give infinity. 19.3 is what a 64-bit mantissa can hold, 64 * log10(2).
    if (error == 0.0L)
        return 19.3;
    return static_cast<double>(-std::log10(error / scale));
}

// Exact stays text until Reference reads it straight into Extended. A number passed through double
// would keep only about 16 digits, fewer than the tests ask for.
struct IntegralCase {
    const char* Text;
    Extended Lower, Upper;
    const char* Exact;
};

// The integrands are smooth up to and including both bounds; sqrt(x+1), for one, is singular only
// at -1, outside 0 to 3, and gives 2/3 * (8 - 1) = 14/3. 1/(1+25*x^2) is the sharp one, with
// complex poles only 0.2 away from the interval. A new entry must be smooth too, as this table is
// held to 17 digits.
inline const IntegralCase SmoothIntegrals[] = {
    {"sin(x)", 0L, 3L, "1.98999249660044545727157279473"},
    {"exp(x)", 0L, 2L, "6.38905609893065022723042746058"},
    {"1/(1+x^2)", -2L, 2L, "2.21429743558818100603413092036"},
    {"x^5", 0L, 1L, "0.166666666666666666666666666667"},
    {"sqrt(x+1)", 0L, 3L, "4.66666666666666666666666666667"},
    {"exp(0-x)*cos(5*x)", 0L, 4L, "0.0413896766925544761925731220529"},
    {"ln(1+x)", 0L, 1L, "0.386294361119890618834464242916"},
    {"cos(x)^2", 0L, 10L, "5.22823631268190691359402499596"},
    {"1/(2+sin(x))", 0L, 6.25L, "3.61086688783054186521394051289"},
    {"exp(0-x^2)", -3L, 3L, "1.77241469651904246778896915582"},
    {"x*exp(x)", 0L, 1L, "1.0"},
    {"arctan(x)", 0L, 5L, "5.23795556571433828157099985071"},
    {"1/x", 1L, 10L, "2.30258509299404568401799145468"},
    {"sinh(x)", 0L, 2L, "2.76219569108363145956221347777"},
    {"x^10-3*x^4+2", -1L, 1.5L, "7.79807350852272727272727272727"},
    {"sin(10*x)", 0L, 3L, "0.0845748550112415949281337853386"},
    {"exp(x)*sin(x)", 0L, 5L, "-91.7080910027208139004748057218"},
    {"1/(1+25*x^2)", -1L, 1L, "0.549360306778006344344508770578"},
    {"cosh(x)^(0-2)", -1L, 2L, "1.72562173603158177206587200671"},
    {"x^2*cos(x)", 0L, 3.5L, "-10.1507248948541778071243835871"},
};

// The trouble sits at a bound and not inside, at 0 or, for sqrt(1-x^2), at both ends. Some
// integrands are infinite there, others like sqrt(x) are finite but have an infinite slope. The
// integrals still converge, so a method must manage without a usable value at the end.
inline const IntegralCase SingularIntegrals[] = {
    {"1/sqrt(x)", 0L, 1L, "2.0"},
    {"ln(x)", 0L, 1L, "-1.0"},
    {"sqrt(x)", 0L, 1L, "0.666666666666666666666666666667"},
    {"x*ln(x)", 0L, 1L, "-0.25"},
    {"sqrt(1-x^2)", -1L, 1L, "1.57079632679489661923132169164"},
    {"ln(x)^2", 0L, 1L, "2.0"},
    {"x^(0-0.25)", 0L, 1L, "1.33333333333333333333333333333"},
    {"sqrt(x)*ln(x)", 0L, 1L, "-0.444444444444444444444444444444"},
    {"ln(x)/sqrt(x)", 0L, 1L, "-4.0"},
    {"exp(x)/sqrt(x)", 0L, 2L, "6.6876855256219744701022458543"},
};

struct DerivativeCase {
    const char* Text;
    Extended X;
    std::int32_t Order;
    const char* Exact;
};

// Each formula appears with orders 1, 2 and 4; x^5 at 2 gives 5 * 16 = 80, 20 * 8 = 160 and 120 *
// 2 = 240. The points are exact in binary, so the reference belongs to the very x that is
// evaluated. The kink test also uses this table for its smooth points, so a formula with a kink
// must not be added.
inline const DerivativeCase Derivatives[] = {
    {"sin(x)", 1L, 1, "0.540302305868139717400936607443"},
    {"sin(x)", 1L, 2, "-0.84147098480789650665250232163"},
    {"sin(x)", 1L, 4, "0.84147098480789650665250232163"},
    {"exp(x)", 0.5L, 1, "1.64872127070012814684865078781"},
    {"exp(x)", 0.5L, 2, "1.64872127070012814684865078781"},
    {"exp(x)", 0.5L, 4, "1.64872127070012814684865078781"},
    {"ln(x)", 3L, 1, "0.333333333333333333333333333333"},
    {"ln(x)", 3L, 2, "-0.111111111111111111111111111111"},
    {"ln(x)", 3L, 4, "-0.0740740740740740740740740740741"},
    {"x^5", 2L, 1, "80.0"},
    {"x^5", 2L, 2, "160.0"},
    {"x^5", 2L, 4, "240.0"},
    {"arctan(x)", 0.75L, 1, "0.64"},
    {"arctan(x)", 0.75L, 2, "-0.6144"},
    {"arctan(x)", 0.75L, 4, "1.32120576"},
    {"1/(1+x^2)", 0.375L, 1, "-0.576468380559204353537249014825"},
    {"1/(1+x^2)", 0.375L, 2, "-0.779153610253536477840300038302"},
    {"1/(1+x^2)", 0.375L, 4, "-3.82087291666438844497735587851"},
    {"exp(sin(x))", 1L, 1, "1.25338076749344683697237458088"},
    {"exp(sin(x))", 1L, 2, "-1.27482037042069605989148408755"},
    {"exp(sin(x))", 1L, 4, "0.94953001188472077245790078138"},
    {"sqrt(x)", 2L, 1, "0.353553390593273762200422181052"},
    {"sqrt(x)", 2L, 2, "-0.0883883476483184405501055452631"},
    {"sqrt(x)", 2L, 4, "-0.0828640759202985380157239486842"},
    {"x*exp(x)", -0.5L, 1, "0.303265329856316711801899767496"},
    {"x*exp(x)", -0.5L, 2, "0.909795989568950135405699302487"},
    {"x*exp(x)", -0.5L, 4, "2.12285730899421698261329837247"},
    {"cos(x)^3", 0.375L, 1, "-0.951405092388857043218494110278"},
    {"cos(x)^3", 0.375L, 2, "-1.66802787923123461560403794075"},
    {"cos(x)^3", 0.375L, 4, "9.42920518160722579353948071334"},
};

struct RootCase {
    const char* Text;
    Extended Start;
    const char* Exact;
};

// These are simple roots, where f crosses 0 with a slope, so they can be found to the last places.
// The start picks the root: tan(x)-x begins at 4.5 because the pole at about 4.712 is near. No
// root is 0, where a distance in units in the last place would be measured in the smallest
// numbers.
inline const RootCase Roots[] = {
    {"x^2-2", 1L, "1.41421356237309504880168872421"},
    {"cos(x)-x", 1L, "0.739085133215160641655312087674"},
    {"exp(x)-3", 0L, "1.09861228866810969139524523692"},
    {"x^3-2*x-5", 2L, "2.09455148154232659148238654058"},
    {"ln(x)-1", 2L, "2.71828182845904523536028747135"},
    {"x*exp(x)-1", 0.5L, "0.56714329040978387299996866221"},
    {"tan(x)-x", 4.5L, "4.49340945790906417530788092728"},
    {"sin(x)", 3L, "3.14159265358979323846264338328"},
    {"x^5-x-1", 1L, "1.16730397826141868425604589985"},
    {"arctan(x)-0.5", 0L, "0.54630248984379051325517946578"},
};

// Units in the last place between a and b.
inline double UlpsApart(Extended a, Extended b) {
    // The unit is the gap from |b| to the next larger number, so b is the yardstick and the
    // arguments are not interchangeable. For b = 1 it is about 1.08e-19, and a = 1 + 2.17e-19 is 2
    // units away.
    const Extended ulp =
        std::nextafter(std::fabs(b), std::numeric_limits<Extended>::infinity()) - std::fabs(b);
    // Two numbers this close together subtract without rounding, so a limit of 2.0 can be checked
    // sharply.
    return static_cast<double>(std::fabs(a - b) / ulp);
}

} // namespace kalmor::battery
