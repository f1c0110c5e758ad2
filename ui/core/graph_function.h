// The formula a graph shows: a private copy evaluated at many points, its symbolic derivatives
// and the parts of its tree where it may jump.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/extended.h"

namespace kalmor {

class TKaMathTreeFunction;

// How a watched part of the tree divides the axis into classes: the formula can only jump or
// have a pole where the class of its argument changes.
enum class GraphWatchKind : std::uint8_t {
    Sign,  // -1, 0, 1: a denominator, a power's base, a logarithm's argument, sgn, heav, ...
    Whole, // floor(u): floor, ceil, trunc, frac, the factorial
    Round, // floor(u + 1/2)
    Tan,   // floor((u - pi/2) / pi): the poles of tan
    Cot,   // floor(u / pi): the poles of cot
};

class GraphFunction {
  public:
    // Copies source (tree and variable store) and evaluates it in variable, which is declared
    // in the copy when the formula lacks it. The tree must have been built (the parser run);
    // without a tree every value is undefined.
    GraphFunction(TKaMathTreeFunction& source, std::string_view variable);
    ~GraphFunction();
    GraphFunction(const GraphFunction&) = delete;
    GraphFunction& operator=(const GraphFunction&) = delete;

    // The value at x; nothing where the formula gives an error.
    std::optional<Extended> ValueAt(Extended x);
    // The error text at x (empty where there is a value).
    std::string ErrorAt(Extended x);
    // ValueAt at n points: defined[i] says whether values[i] holds a value.
    void ValuesAt(const Extended* points, Extended* values, std::uint8_t* defined, std::size_t n);

    // The derivative of order 1 to 3, when the formula has one symbolically.
    bool HasDerivative(int order) const;
    std::optional<Extended> DerivativeAt(int order, Extended x);

    // The watched parts of the tree; ClassesAt writes the class of each at x (one value per
    // watch, in the order of the watches; nothing where the part is undefined).
    std::size_t WatchCount() const { return Watches_.size(); }
    std::optional<Extended> WatchClassAt(std::size_t index, Extended x);
    // The classes of one watch at n points: an undefined class is written as a value no class
    // takes (see UndefinedClass).
    void WatchClassesAt(std::size_t index, const Extended* points, Extended* classes,
                        std::size_t n);
    static Extended UndefinedClass();

  private:
    struct Evaluator;
    struct Watch;
    void CollectWatches();

    std::string Variable_;
    std::unique_ptr<Evaluator> Main_;
    std::unique_ptr<Evaluator> Derivatives_[3];
    std::vector<std::unique_ptr<Watch>> Watches_;
};

} // namespace kalmor
