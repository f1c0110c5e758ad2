// The real roots of a polynomial over the rationals in closed form: rational roots of any
// degree, quadratic and biquadratic surds, each with its multiplicity and checked in
// extended precision before it is given.
#pragma once

#include <vector>

#include "engine/exact/exact_value.h"
#include "engine/exact/polynomial.h"

namespace kalmor {

struct ExactRoot {
    ExactValue X;
    Extended Value = 0.0L; // X in extended precision
    int Multiplicity = 1;
};

struct ExactRoots {
    std::vector<ExactRoot> Roots; // ascending
    // Every real root is among Roots; false when a factor of degree 3 or more is left whose
    // roots have no closed form here (they are for a numerical search), or on overflow.
    bool Complete = true;
    // The factors left unsolved, with their multiplicity.
    std::vector<PowerFactor> Unsolved;
};

ExactRoots SolveExactly(const Polynomial& p);

} // namespace kalmor
