// Regression test of the symbolic results: simplification, derivatives of orders 1 to 5 (raw
// and simplified) and antiderivatives of a fixed formula set, compared text for text with the
// results recorded in transform_results.txt.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/exception.h"
#include "engine/symbolic/differencer.h"
#include "engine/symbolic/integrator.h"
#include "engine/symbolic/simplifier.h"
#include "engine/tree/node_count.h"
#include "tests/engine/parser/parser_test_support.h"
#include "tests/engine/symbolic/random_formula.h"
#include "tests/engine/symbolic/symbolic_fixture.h"

namespace kalmor::testing {
namespace {

// Hand-picked formulas beside the benchmark set: rule corners of the simplifier and the
// differencer (nested powers, variable exponents, letter case, several variables, zeros).
constexpr const char* ExtraFormulas[] = {"x^3",
                                         "x*sin(x)",
                                         "sin(2*x)*exp(x^2)",
                                         "(x^2+1)/(x-1)",
                                         "arctan(x)/sqrt(1+x^2)",
                                         "x^2*sin(x)*exp(x)",
                                         "x^2^0.5",
                                         "(x^2)^0.5",
                                         "2^x",
                                         "x^x",
                                         "1/x",
                                         "3/x",
                                         "0/x",
                                         "x/0",
                                         "arccos(2*x)",
                                         "tan(x)*cot(x)",
                                         "ln(x)*log(x)*ld(x)",
                                         "x+x+x-x",
                                         "-(-x)",
                                         "x-x",
                                         "X*x+x",
                                         "y*x+y^2*x^3",
                                         "sqr(x)/sqrt(x)",
                                         "sinh(x)*cosh(x)/tanh(x)",
                                         "coth(x)+arcsinh(x)",
                                         "arccosh(x)*arctanh(x)-arccot(x)",
                                         "arcsin(x)^2",
                                         "exp(-x)*0*x",
                                         "1*x*1",
                                         "(x*x)^2*x",
                                         "x/y/2/x",
                                         "-1*(-x)",
                                         "(-2)^x",
                                         "2*x^2-2*x^2",
                                         "5",
                                         "y"};

// Random formulas of the property tests' generator.
constexpr int RandomCount = 200;
constexpr int RandomDepth = 5;

// Longer results are recorded by their length and a hash.
constexpr std::size_t MaxRecordedText = 160;

std::string Recorded(const std::string& text) {
    if (text.size() <= MaxRecordedText)
        return text;
    std::uint64_t hash = 14695981039346656037ULL; // FNV-1a
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(hash));
    return "#" + std::to_string(text.size()) + ":" + digest;
}

// The result function's text after its creator ran (simplified when asked), or the error
// text, or the message of an exception, each marked.
std::string ResultOf(TKaFunctionCreator& creator, TKaMathTreeFunction& result, bool simplify) {
    try {
        creator.Execute();
        if (!creator.ErrorText.empty())
            return "!" + creator.ErrorText;
        if (simplify)
            Simplify(result);
        return Recorded(Printed(result));
    } catch (const Exception& e) {
        return "!!" + e.Message();
    }
}

std::string Derived(const std::string& formula, int order, bool simplify) {
    auto source = Parsed(formula);
    TKaMathTreeFunction result;
    auto* differencer = new TKaMathDifferencer(&result);
    result.SetCreator(differencer);
    differencer->SetSourceFunction(source.get());
    differencer->SetOrder(order);
    differencer->VarName = "x";
    return ResultOf(*differencer, result, simplify);
}

std::string Integrated(const std::string& formula) {
    auto source = Parsed(formula);
    TKaMathTreeFunction result;
    auto* integrator = new TKaMathIntegrator(&result);
    result.SetCreator(integrator);
    integrator->SetSourceFunction(source.get());
    integrator->VarName = "x";
    return ResultOf(*integrator, result, true);
}

std::string Simplified(const std::string& formula) {
    auto function = Parsed(formula);
    try {
        Simplify(*function);
        return Recorded(Printed(*function));
    } catch (const Exception& e) {
        return "!!" + e.Message();
    }
}

std::vector<std::string> Formulas() {
    std::vector<std::string> formulas;
    for (const std::vector<std::string>& row : ReadDataTable("formulas.txt"))
        formulas.push_back(row.at(1));
    formulas.insert(formulas.end(), std::begin(ExtraFormulas), std::end(ExtraFormulas));
    RandomFormula generator(31337);
    for (int i = 0; i < RandomCount; ++i)
        formulas.push_back(generator.Next(RandomDepth));
    return formulas;
}

// Key (mode TAB formula) to result; modes: S simplified, R raw first derivative, D1 to D5
// simplified derivatives, I simplified antiderivative, L1 to L5 derivatives under a low
// live-node limit.
using Results = std::map<std::string, std::string>;

Results Compute() {
    Results results;
    const std::vector<std::string> formulas = Formulas();
    for (const std::string& f : formulas) {
        results["S\t" + f] = Simplified(f);
        results["R\t" + f] = Derived(f, 1, false);
        for (int order = 1; order <= 5; ++order)
            results["D" + std::to_string(order) + "\t" + f] = Derived(f, order, true);
        results["I\t" + f] = Integrated(f);
    }
    // The node limit reached inside the derivation or the simplification.
    const MaxNodeCountGuard low(NodeCount() + 1500);
    for (std::size_t i = 0; i < 14 && i < formulas.size(); ++i)
        for (int order = 1; order <= 5; ++order)
            results["L" + std::to_string(order) + "\t" + formulas[i]] =
                Derived(formulas[i], order, true);
    return results;
}

std::string FixturePath() {
    return std::string(KALMOR_SOURCE_DIR) + "/tests/engine/symbolic/transform_results.txt";
}

Results ReadFixture() {
    Results results;
    std::ifstream in(FixturePath());
    EXPECT_TRUE(in) << "cannot read " << FixturePath();
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t mode = line.find('\t');
        const std::size_t formula = mode == std::string::npos ? mode : line.find('\t', mode + 1);
        if (line.empty() || line[0] == '#' || formula == std::string::npos)
            continue;
        results[line.substr(0, formula)] = line.substr(formula + 1);
    }
    return results;
}

class TransformResultsTest : public SymbolicTest {};

TEST_F(TransformResultsTest, SameAsRecorded) {
    const Results expected = ReadFixture();
    const Results actual = Compute();
    int differences = 0;
    for (const auto& [key, text] : actual) {
        const auto at = expected.find(key);
        if (at == expected.end())
            ADD_FAILURE() << "not recorded: " << key;
        else if (at->second != text)
            ADD_FAILURE() << key << "\n  recorded: " << at->second << "\n  now:      " << text;
        differences += at == expected.end() || at->second != text ? 1 : 0;
    }
    EXPECT_EQ(expected.size(), actual.size());
    if (differences == 0 && expected.size() == actual.size())
        return;
    // The results as they are now, for a review and, when a rule changed on purpose, as the
    // new fixture.
    const std::filesystem::path written = std::filesystem::current_path() / "transform_results.txt";
    std::ofstream out(written);
    out << "# Symbolic results: MODE<TAB>FORMULA<TAB>RESULT (see transform_results_test.cpp)\n";
    for (const auto& [key, text] : actual)
        out << key << '\t' << text << '\n';
    ADD_FAILURE() << differences << " differences; the results now are in " << written;
}

} // namespace
} // namespace kalmor::testing
