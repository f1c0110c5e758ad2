// What exact mathematics says about one formula of one variable, in one call for a curve
// analysis: limits at ±∞ for every formula; the simplest derivatives, the zeros of f, f' and f''
// in closed form with f there, and the tangents at the inflection points where the algebra has
// them; the intervals of monotonicity and curvature and the range of values where the zeros
// and poles are all known; for a rational function also its poles.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/exact/curve_lines.h"
#include "engine/exact/exact_roots.h"
#include "engine/exact/infinity_limit.h"
#include "engine/exact/kernel_roots.h"
#include "engine/exact/rational_function.h"
#include "engine/exact/sign_intervals.h"
#include "engine/exact/value_range.h"

namespace kalmor {

class TKaOperatorNode;
class TKaVarDepot;

// A formula in its simplest form: as the calculator reads it, typeset, and as HTML.
struct FormulaForms {
    std::string Plain;
    std::string Unicode;
    std::string Html;
};

// A point of the curve: x exact, y exact where it follows exactly.
struct ExactPoint {
    ExactRoot X;
    std::optional<ExactValue> Y;
    Extended YValue = 0.0L;
};

// Zeros of f, f' or f'' with the points of the curve there.
struct ExactPoints {
    std::vector<ExactPoint> Points; // ascending
    bool Complete = false;          // every real zero is among them
};

struct RationalFacts {
    RationalFunction F;
    ExactRoots Poles; // of the denominator: the vertical asymptotes
};

struct ExactFacts {
    // f, f', f'', f''' in their simplest form, for a rational function or a polynomial in one
    // kernel e^(r·U) or ln U.
    std::optional<std::array<FormulaForms, 4>> Forms;
    InfinityLimit MinusInfinity;
    InfinityLimit PlusInfinity;
    ExactPoints Zeros;
    ExactPoints Critical;                      // zeros of f'
    ExactPoints Inflection;                    // zeros of f'' where it changes sign
    std::vector<CurveLine> InflectionTangents; // parallel to Inflection.Points
    // Over the whole line, for a rational function and for a polynomial in e^(r·U) with
    // polynomial coefficients; empty where the zeros of f' or f'' are not all known.
    std::vector<SignInterval> Monotonicity; // sign of f'
    std::vector<SignInterval> Curvature;    // sign of f''
    std::vector<RangeInterval> Range;
    std::optional<ExactValue> AtZero;    // f(0) where it follows exactly
    std::optional<Extended> AtZeroValue; // f(0); nothing where f is undefined there
    std::optional<RationalFacts> Rational;
};

// The zeros of a formula in closed form, each checked on it.
struct ClosedZeros {
    std::vector<ExactRoot> Roots; // ascending; Multiplicity 0 where it is not known
    bool Complete = false;        // every real zero is among them
};

// The zeros of the formula under root (f, or f' and f'' as the differencer gives them): the
// numerator's roots of a rational function, the zeros of a polynomial in e^(r·U) or ln U;
// nothing for other formulas.
std::optional<ClosedZeros> ClosedFormZeros(TKaOperatorNode& root, std::string_view variable,
                                           TKaVarDepot& depot);

// The facts of the formula under root in variable over the whole real line; depot is the
// formula's store (it holds variable; derivatives are bound there for a moment); number
// writes the decimals of texts that are not exact.
ExactFacts ExactFactsOf(TKaOperatorNode& root, std::string_view variable, TKaVarDepot& depot,
                        const NumberText& number);

} // namespace kalmor
