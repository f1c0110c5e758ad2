// A value of a wrapped function where an evaluation error is no value rather than the end:
// for the looks beside a method (surveys, noise, estimates) and the accurate methods.
#pragma once

#include <cmath>
#include <exception>
#include <optional>

#include "engine/functions/math_function.h"
#include "engine/numeric/numeric_errors.h"

namespace kalmor {

// evaluate() where it gives a finite value; an evaluation error clears function's error text
// and gives nothing. A stop request goes on.
template <class F>
std::optional<Extended> TolerantValue(TKaMathFunction& function, const F& evaluate) {
    try {
        const Extended v = evaluate();
        if (std::isfinite(v))
            return v;
    } catch (const EKaCancelled&) {
        throw;
    } catch (const std::exception&) {
        function.SetErrorText("");
    }
    return std::nullopt;
}

} // namespace kalmor
