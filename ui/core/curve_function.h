// The functions of a curve analysis: the formula and its first three derivatives as real
// functions of one variable, symbolic where the differencer can, numerical otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/functions/progress.h"
#include "engine/platform/extended.h"

namespace kalmor {

class TKaMathTreeFunction;

// One real function of the analysis variable. Every evaluation counts one unit of work on
// the meter, which raises EKaCancelled when a stop is asked for.
class CurveFunction {
  public:
    // The value at x, or nothing where the formula is undefined (any error text).
    std::optional<Extended> At(Extended x);
    // The tree function behind this one; null for a numerical derivative.
    TKaMathTreeFunction* Tree() const { return Tree_.get(); }
    // Whether the last evaluation failed by overflow: the values left the number range.
    bool Overflowed() const;
    // True when the function is a difference quotient of the one below it.
    bool Numerical() const { return Lower_ != nullptr; }

  private:
    friend class CurveFunctions;
    std::unique_ptr<TKaMathTreeFunction> Tree_;
    int Index_ = -1;                 // the variable's index in Tree_'s store
    CurveFunction* Lower_ = nullptr; // numerical: the function this is the derivative of
    Extended Noise_ = 0.0L;          // the rounding noise of the last value
    TKaProgressMeter* Meter_ = nullptr;
};

// The formula f and f', f'', f''' of one variable.
class CurveFunctions {
  public:
    // Copies source (which holds a tree) with its variable values; the derivatives are
    // built by the differencer and simplified as the calculator's derivative mode does.
    // A derivative the differencer cannot build becomes a central difference quotient.
    CurveFunctions(TKaMathTreeFunction& source, std::string_view variable, TKaProgressMeter& meter);
    ~CurveFunctions();
    CurveFunctions(const CurveFunctions&) = delete;
    CurveFunctions& operator=(const CurveFunctions&) = delete;

    // order 0 is f itself, 1 to 3 its derivatives.
    CurveFunction& Order(int order) { return Functions_[static_cast<std::size_t>(order)]; }
    // The printed formula of f' (order 1) or f'' (order 2), or the differencer's error text.
    const std::string& DerivativeText(int order) const {
        return Texts_[static_cast<std::size_t>(order)];
    }
    const std::string& Variable() const { return Variable_; }

  private:
    std::array<CurveFunction, 4> Functions_;
    std::array<std::string, 4> Texts_;
    std::string Variable_;
};

} // namespace kalmor
