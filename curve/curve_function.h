// A formula as a real function of one variable: values one and many at a time, its first
// three derivatives (symbolic where the differencer can, a difference quotient otherwise) and
// the watched parts of its tree, whose classes change where the formula may step.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "curve/curve_watches.h"
#include "engine/numeric/progress.h"
#include "engine/platform/extended.h"

namespace kalmor {

class TKaMathTreeFunction;

// The formula or one of its derivatives. With a meter, every evaluation counts one unit of
// work on it, which raises EKaCancelled when a stop is asked for.
class CurveOrder {
  public:
    CurveOrder();
    ~CurveOrder();
    CurveOrder(const CurveOrder&) = delete;
    CurveOrder& operator=(const CurveOrder&) = delete;

    // The value at x, or nothing where the formula is undefined (any error text).
    std::optional<Extended> At(Extended x);
    // At at n points: defined[i] says whether values[i] holds a value; texts, when given,
    // gets the error text of each point without one.
    void AtMany(const Extended* points, Extended* values, std::uint8_t* defined, std::size_t n,
                std::string* texts = nullptr);
    // The error text of the last evaluation (empty after a value).
    std::string ErrorText() const;
    // Whether the last evaluation failed by overflow: the values left the number range.
    bool Overflowed() const;
    // True when this is a difference quotient of the order below it.
    bool Numerical() const { return Lower_ != nullptr; }
    // The tree function behind this order; null for a difference quotient.
    TKaMathTreeFunction* Tree() const { return Tree_.get(); }
    // Evaluates tree (a formula or a derivative) in variable.
    void Bind(std::unique_ptr<TKaMathTreeFunction> tree, std::string_view variable);

  private:
    friend class CurveFunction;
    std::optional<Extended> Quotient(Extended x);
    // After a point the flattened form refused: the nodes' evaluation there, for its text.
    void Settle() const;

    std::unique_ptr<TKaMathTreeFunction> Tree_;
    std::byte* Slot_ = nullptr;   // the variable's value in Tree_'s store, when extended
    int Index_ = -1;              // the variable's index in Tree_'s store
    CurveOrder* Lower_ = nullptr; // numerical: the order this is the derivative of
    Extended Noise_ = 0.0L;       // the rounding noise of the last value
    TKaProgressMeter* Meter_ = nullptr;
    mutable bool Refused_ = false; // the last point was refused, its text not made yet
    Extended RefusedAt_ = 0.0L;
};

struct CurveFunctionOptions {
    // Counts every evaluation; null: none counted.
    TKaProgressMeter* Meter = nullptr;
    // A symbolic derivative of a tree whose derivative would exceed this many nodes is not
    // built (0: no bound); that order and the next are difference quotients.
    std::int64_t MaxDerivativeNodes = 0;
    // Evaluates the formula and the class watches once while built, so that the first
    // evaluation of many points runs the flattened form; builds the class watches' trees.
    bool ForDrawing = false;
    // Builds the class watches' trees (WatchClassAt), also without drawing.
    bool ClassWatches = false;

    // What a graph needs: class watches, the derivatives within reach.
    static CurveFunctionOptions Drawing() { return {nullptr, 20000, true, true}; }
    // What a curve analysis needs: every evaluation counted, the class watches for the places
    // where the formula may step.
    static CurveFunctionOptions Analysis(TKaProgressMeter& meter) {
        return {&meter, 0, false, true};
    }
};

class CurveFunction {
  public:
    // Copies source (tree and variable store) and evaluates it in variable, which is declared
    // in the copy when the formula lacks it. The derivatives are built by the differencer and
    // simplified as the calculator's derivative mode does, parameters keeping their values.
    // Without a tree every value is undefined.
    CurveFunction(TKaMathTreeFunction& source, std::string_view variable,
                  const CurveFunctionOptions& options = CurveFunctionOptions::Drawing());
    ~CurveFunction();
    CurveFunction(const CurveFunction&) = delete;
    CurveFunction& operator=(const CurveFunction&) = delete;

    // order 0 is the formula itself, 1 to 3 its derivatives.
    CurveOrder& Order(int order) { return Orders_[static_cast<std::size_t>(order)]; }
    // The printed formula (order 0) or derivative, or the differencer's error text.
    const std::string& DerivativeText(int order) const {
        return Texts_[static_cast<std::size_t>(order)];
    }
    const std::string& Variable() const { return Variable_; }

    std::optional<Extended> ValueAt(Extended x) { return Orders_[0].At(x); }
    // The error text at x (empty where there is a value).
    std::string ErrorAt(Extended x);
    void ValuesAt(const Extended* points, Extended* values, std::uint8_t* defined, std::size_t n) {
        Orders_[0].AtMany(points, values, defined, n);
    }
    // Whether the derivative of order 1 to 3 tells its sign: symbolic, or a difference
    // quotient at most two steps above a symbolic order or the formula (x!, whose derivative
    // the differencer cannot build, has extrema).
    bool HasDerivative(int order) const;
    // The derivative's value, symbolic or the difference quotient; nothing without one.
    std::optional<Extended> DerivativeAt(int order, Extended x);

    // A root of order found before within (a, b), if one is: a picture redrawn while panning
    // finds its points again without a new search. Remember adds one.
    std::optional<Extended> KnownRoot(int order, Extended a, Extended b) const;
    void RememberRoot(int order, Extended x);

    // Every watched part of the tree with its special places, outer parts first.
    const std::vector<CurveWatch>& Watches() const { return Watches_; }

    // The class watches (built for drawing): parts whose class changes where the formula may
    // have a pole or a jump; ClassAt gives the class at x (nothing where the part is undefined).
    std::size_t WatchCount() const { return ClassWatches_.size(); }
    // Whether the function over the watched part runs off to infinity where its class changes.
    bool WatchIsPole(std::size_t index) const;
    std::optional<Extended> WatchClassAt(std::size_t index, Extended x);
    // The classes of one watch at n points; an undefined class is written as UndefinedClass.
    void WatchClassesAt(std::size_t index, const Extended* points, Extended* classes,
                        std::size_t n);
    static Extended UndefinedClass();

  private:
    struct ClassWatch;
    void BuildDerivatives(std::int64_t maxNodes);
    void BuildClassWatches();

    std::string Variable_;
    std::array<CurveOrder, 4> Orders_;
    std::array<std::string, 4> Texts_;
    std::vector<CurveWatch> Watches_;
    std::vector<std::unique_ptr<ClassWatch>> ClassWatches_;
    std::array<std::vector<Extended>, 4> KnownRoots_; // ascending
};

} // namespace kalmor
