// Receipts of the numerical methods: how a result came about and how far it can be trusted.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/numerics/integrand_survey.h"
#include "engine/platform/extended.h"

namespace kalmor {

// A figure the receipts gather in double: saturated at the largest double, since an extended
// value beyond the range has no double (the conversion would be undefined).
inline double ReceiptDouble(Extended value) {
    constexpr double largest = std::numeric_limits<double>::max();
    if (std::fabs(value) <= largest)
        return static_cast<double>(value);
    return value > 0.0L ? largest : -largest;
}

// Whether an error bound leaves not even the first significant digit of value sure: the bound
// reaches half a unit of that digit.
inline bool NoRightDigit(Extended value, Extended estimate) {
    if (value == 0.0L || !std::isfinite(value) || !(estimate >= 0.0L))
        return false;
    const Extended unit = std::pow(10.0L, std::floor(std::log10(std::fabs(value))));
    return estimate >= 0.5L * unit;
}

// Why Newton's method stopped.
enum class TKaNewtonStop : std::uint8_t {
    Converged,       // the step met Delta
    IterationLimit,  // MaxIterations steps without meeting it
    ZeroDerivative,  // the difference quotient was 0
    Diverging,       // the steps grew or did not shrink towards the end
    EvaluationError, // the formula or the arithmetic failed; ErrorText says which
    Stopped,         // the progress callback asked to stop
};

struct TKaNewtonReceipt {
    std::int64_t Steps = 0;
    std::uint64_t Evaluations = 0;
    Extended LastStep = 0.0L; // |Δx| of the last step taken
    // f at the last iterate evaluated (the one before the result: the result itself is not
    // evaluated again, which would cost an evaluation and draw random numbers).
    Extended Residual = 0.0L;
    bool HasResidual = false;
    TKaNewtonStop Reason = TKaNewtonStop::Converged;
    // Converged, but linearly (each step a steady fraction of the last): a multiple root.
    bool MultipleRoot = false;
    std::string ErrorText;
    // Converged to a root no larger than a few difference steps: the quotient's step is as
    // large as the root, so few of its digits are right.
    bool StepAsLargeAsRoot = false;
    // The specified quotient was 0 for a function that is not flat there: the step was
    // scaled to |x| instead.
    bool ScaledStep = false;
    // The derivative was lost after steps that grew: the iteration ran away before.
    bool RanAway = false;
    // The accurate method: the symbolic derivative, a bracketing fallback, a bound of the
    // root's error.
    bool Precise = false;
    bool SymbolicDerivative = false;
    bool Bracketed = false;
    bool HasEstimate = false;
    Extended Estimate = 0.0L;
    bool Untrustworthy = false; // the estimate leaves no digit of the root sure
};

struct TKaSimpsonReceipt {
    std::uint64_t Evaluations = 0;
    std::int64_t Intervals = 0; // whole subintervals
    // From the Richardson correction E = (S_h - S_2h) / 15, S_2h taken from every other
    // point: Estimate = 2·|E| plus the rounding of the sum, a bound of the error of smooth
    // integrands; Improved = S_h + E.
    bool HasEstimate = false;
    Extended Estimate = 0.0L;
    Extended Improved = 0.0L;
    bool TooFewIntervals = false;  // fewer than two whole subintervals: no halving
    bool Jump = false;             // a jump or a pole in the interval
    bool EstimateTooLarge = false; // |E| above |value|
    bool NoDigitSure = false;      // the estimate leaves not even the first digit sure
    // What a survey of the integrand found (only where values repeat), with the evaluation
    // noise it measured; that noise over the interval is part of Estimate.
    bool Surveyed = false;
    std::vector<TKaFeaturePlace> Features;
    // One place holds most of the halving's difference (what Jump says without a survey).
    bool Concentrated = false;
    // The halving's estimate fell short of the difference to the survey's finer grid, which
    // then became the estimate.
    bool Underestimated = false;
    Extended Noise = 0.0L;
    // Why there is no estimate although there were intervals enough.
    enum class TNoEstimate : std::uint8_t { None, NotFinite, Underflow } NoEstimate{};
};

// The accurate integral: the rules used on the pieces between the break points.
struct TKaPreciseIntegralReceipt {
    std::uint64_t Evaluations = 0;
    int Pieces = 0;
    bool GaussKronrod = false; // adaptive Gauss–Kronrod (61 points) on some piece
    bool TanhSinh = false;     // the double-exponential rule on some piece
    bool HasEstimate = false;
    Extended Estimate = 0.0L;
    std::vector<TKaFeaturePlace> Features;
    Extended Noise = 0.0L;
    // The part of Estimate from next to singular ends, closer than the rules can sample.
    Extended EndTail = 0.0L;
    bool Untrustworthy = false; // the estimate leaves no digit of the value sure
};

// The accurate derivative: Ridders' extrapolation or the symbolic derivative evaluated.
struct TKaPreciseDiffReceipt {
    std::uint64_t Evaluations = 0;
    bool Symbolic = false;    // the symbolic derivative's value was taken
    bool HasSymbolic = false; // the differencer built one
    bool HasRidders = false;
    Extended RiddersEstimate = 0.0L;
    // The two disagreed beyond their estimates; the symbolic derivative's value was taken.
    bool Disagree = false;
    bool HasEstimate = false;
    Extended Estimate = 0.0L;
    bool Untrustworthy = false; // the estimate leaves no digit of the value sure
    // The one-sided derivatives differ beyond the estimate (a kink, cusp or jump): the
    // estimate is their gap.
    bool Kink = false;
};

struct TKaDiffNumReceipt {
    std::uint64_t Evaluations = 0;
    // The largest difference to the same quotient with half and twice the step, plus the
    // rounding bound 2^n·eps·max|f|/h^n.
    bool HasEstimate = false;
    Extended Estimate = 0.0L;
    Extended RoundingBound = 0.0L;
    bool Untrustworthy = false; // the estimate exceeds |value|
    bool NoDigitSure = false;   // the estimate leaves not even the first digit sure
    // The part of the estimate from x ± h not being x ± h exactly and from the noise of f.
    Extended RepresentationBound = 0.0L;
    Extended NoiseBound = 0.0L;
};

} // namespace kalmor
