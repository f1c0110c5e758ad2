// Receipts of the numerical methods: how a result came about and how far it can be trusted.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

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
    bool Jump = false;             // one place holds most of the difference: jump or pole
    bool EstimateTooLarge = false; // |E| above |value|
};

struct TKaDiffNumReceipt {
    std::uint64_t Evaluations = 0;
    // The largest difference to the same quotient with half and twice the step, plus the
    // rounding bound 2^n·eps·max|f|/h^n.
    bool HasEstimate = false;
    Extended Estimate = 0.0L;
    Extended RoundingBound = 0.0L;
    bool Untrustworthy = false; // the estimate exceeds |value|
};

} // namespace kalmor
