// Formulas that are polynomials in one transcendental kernel K, e^(r·U) or ln U for a
// polynomial U, with rational functions of x as coefficients: read from a tree,
// differentiated exactly, and written back as a tree with like powers of K collected.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "engine/exact/rational_function.h"
#include "engine/tree/operator_node.h"

namespace kalmor {

class TKaVarDepot;

// e^(Rate·U) or ln U; U an integer polynomial, for e^ with a positive leading coefficient.
struct Kernel {
    enum Kind : std::uint8_t { None, Exp, Ln } What = None;
    Polynomial U;
    Rational Rate = 0;
};

// Σ form[i] K^i (i may be negative).
using KernelForm = std::map<int, RationalFunction>;

struct KernelFormula {
    Kernel K;
    KernelForm Form;
};

// The formula under root in that form; nothing for a formula without a kernel (a rational
// function) or with anything else (two kernels, trigonometric functions, parameters).
std::optional<KernelFormula> ReadKernelFormula(const TKaOperatorNode& root,
                                               std::string_view variable);

KernelFormula Derivative(const KernelFormula& f);

// The tree of f: like powers of K collected over a common denominator,
// (−x + 1)*exp(−x), (−ln(x)+1)/x^2; null where the coefficients outgrow the exact integers.
NodePtr KernelTree(const KernelFormula& f, std::string_view variable, TKaVarDepot& depot);

} // namespace kalmor
