// Fuzz target: the exact mathematics of a formula. Text is parsed and its exact facts are
// found; every exact zero must vanish on the formula, every decided finite limit be finite,
// and no node may outlive the run.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/exact/exact_facts.h"
#include "engine/exact/tree_value.h"
#include "engine/functions/tree_function.h"
#include "engine/parser/math_parser.h"
#include "engine/tree/node_count.h"
#include "engine/values/var_depot.h"
#include "fuzz/fuzz_check.h"

namespace kalmor {
namespace {

// An input goes from RunInput, which drops long and multi-line texts, to Facts, which parses it
// into a tree, asks for its exact facts in x and tests them against numeric evaluations of the
// same tree. RunInput compares the node count before and after that call, which works because
// everything Facts builds is held by its locals. A failed check aborts the process through
// FuzzRequire.
std::string Decimal(Extended x) { return std::to_string(static_cast<double>(x)); }

void Facts(const std::string& text) {
    TKaMathTreeFunction function;
    auto parser = std::make_unique<TKaMathParser>(&function);
    // Taken before release() empties the unique_ptr, so p still reaches the parser once the
    // function has been given it.
    TKaMathParser& p = *parser;
    function.SetCreator(parser.release());
    function.DeclareVariable("x");
    p.SetText(text);
    p.Execute();
    if (function.Tree() == nullptr)
        return;
    TKaOperatorNode& root = *function.Tree();
    const ExactFacts facts = ExactFactsOf(root, "x", function.VarDepot(), Decimal);
    for (const InfinityLimit* l : {&facts.MinusInfinity, &facts.PlusInfinity})
        FuzzRequire(l->Kind != LimitKind::Finite || std::isfinite(l->Value.Value),
                    "a decided limit is a number", text);
    TKaVarDepot& depot = function.VarDepot();
    TKaSingleVariable& x = *depot.VariableAt(depot.IndexOf("x"));
    for (const ExactPoint& z : facts.Zeros.Points) {
        const std::optional<Extended> y = TreeValueAt(root, x, z.X.Value);
        // The step grows with the zero but never falls below 1e-4: a zero at 200 is probed 0.02 to
        // each side, one at 0 by 1e-4.
        const Extended h = 1e-4L * std::max(1.0L, std::fabs(z.X.Value));
        const std::optional<Extended> left = TreeValueAt(root, x, z.X.Value - h);
        const std::optional<Extended> right = TreeValueAt(root, x, z.X.Value + h);
        // The neighbours set the scale: for x-2 at 2 they are about 2e-4 in size, so the value may
        // be about 4e-10. A point where one of the three evaluations gives no value is skipped.
        if (y && left && right)
            FuzzRequire(std::fabs(*y) <= 1e-6L * (std::fabs(*left) + std::fabs(*right)) + 1e-12L,
                        "an exact zero vanishes on the formula", text);
    }
}

void RunInput(const std::uint8_t* data, std::size_t size) {
    if (size > 400)
        return; // long formulas only cost time here
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\n') != std::string::npos || text.find('\r') != std::string::npos)
        return;
    const int nodes = NodeCount();
    Facts(text);
    FuzzRequire(NodeCount() == nodes, "the exact facts leave no node behind", text);
}

} // namespace
} // namespace kalmor

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kalmor::RunInput(data, size);
    return 0;
}
