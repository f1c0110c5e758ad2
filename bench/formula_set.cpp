// The benchmarks' formula set, hand-written long double code for each formula, and a formula
// text parsed into a tree function.
#include "bench/formula_set.h"

#include <cmath>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <utility>

#include "engine/parser/math_parser.h"
#include "engine/values/var_depot.h"

namespace kalmor {

// The path is a macro set by the build. If the file can't be opened, the first getline fails and
// the list comes back empty, without an error.
std::vector<BenchFormula> ReadBenchFormulas() {
    std::vector<BenchFormula> formulas;
    std::ifstream in(KALMOR_BENCH_FORMULAS);
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos)
            continue;
        // The first tab splits the line: for cubic, a tab and x^3-3*x, tab is 5, the name is the
        // first 5 characters and the text starts at index 6. Later tabs stay in the text.
        formulas.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return formulas;
}

namespace {

// The same operations as the trees (x^2 is one multiplication there too).
long double Linear(long double x) { return 2 * x + 1; }
long double Quadratic(long double x) { return x * x + 3 * x - 7; }
// Written 0 - x, not -x, to keep the subtraction that a formula text with exp(0-x) has.
long double SinExp(long double x) { return std::sin(x) * std::exp(0 - x); }
long double SqrtFrac(long double x) { return std::sqrt(x * x + 1) / (x + 2); }
long double Product5(long double x) { return (x + 1) * (x + 2) * (x + 3) * (x + 4) * (x + 5); }
long double MixFun(long double x) { return std::atan(x) + std::log(x + 10) - std::cosh(x / 10); }

// 40 coefficients, the highest power first, so the polynomial has degree 39.
constexpr long double HornerCoefficients[] = {
    1.125L,  -0.625L, 1.875L, 0.125L,  -1.625L, 0.875L,  -0.875L, 1.625L, -0.125L, -1.875L,
    0.625L,  -1.125L, 1.375L, -0.375L, -2.125L, 0.375L,  -1.375L, 1.125L, -0.625L, 1.875L,
    0.125L,  -1.625L, 0.875L, -0.875L, 1.625L,  -0.125L, -1.875L, 0.625L, -1.125L, 1.375L,
    -0.375L, -2.125L, 0.375L, -1.375L, 1.125L,  -0.625L, 1.875L,  0.125L, -1.625L, 0.875L};
// Horner's scheme: three coefficients a, b, c would give (a*x+b)*x+c. The loop stops before the
// last coefficient, which is added without a multiplication.
long double Horner40(long double x) {
    long double r = HornerCoefficients[0] * x;
    for (std::size_t i = 1; i + 1 < std::size(HornerCoefficients); ++i)
        r = (r + HornerCoefficients[i]) * x;
    return r + HornerCoefficients[std::size(HornerCoefficients) - 1];
}

// The lengths 7 and 5 have no common factor, so a pair of slope and offset comes back only after
// 35 terms and the 30 terms of Sum30 all differ. Term 8 is 0.75*x + 1.375.
constexpr long double SumSlopes[] = {0.5L, 0.75L, 1, 1.25L, 1.5L, 1.75L, 2};
constexpr long double SumOffsets[] = {1, 1.125L, 1.25L, 1.375L, 1.5L};
long double Sum30(long double x) {
    long double r = 0;
    for (int i = 0; i < 30; ++i)
        r += SumSlopes[i % 7] * x + SumOffsets[i % 5];
    return r;
}

// The names must equal those in the formula file, as they are the only link between a text and its
// native code.
constexpr std::pair<std::string_view, NativeCode> Natives[] = {
    {"linear", Linear},     {"quadratic", Quadratic}, {"sinexp", SinExp},
    {"sqrtfrac", SqrtFrac}, {"product5", Product5},   {"mixfun", MixFun},
    {"horner40", Horner40}, {"sum30", Sum30},
};

} // namespace

// On null the evaluation benchmark leaves the formula out of its comparison.
NativeCode NativeFormula(std::string_view name) {
    for (const auto& [n, code] : Natives)
        if (n == name)
            return code;
    return nullptr;
}

// Function takes over the parser through SetCreator. x is declared before its index is looked up
// and before the text is parsed. A failed parse isn't reported here; callers can test
// Function.Tree() for null.
ParsedFormula::ParsedFormula(const std::string& text) : Parser(new TKaMathParser(&Function)) {
    Function.SetCreator(Parser);
    Function.DeclareVariable("x");
    X = Function.VarDepot().VariableAt(Function.VariableIndex("x"));
    Parser->SetText(text);
    Parser->Execute();
}

} // namespace kalmor
