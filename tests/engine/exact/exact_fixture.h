// Shared support of the exact-mathematics tests: formulas parsed into tree functions of x.
#pragma once

#include <cmath>
#include <memory>
#include <string_view>

#include "engine/functions/tree_function.h"
#include "engine/parser/math_parser.h"
#include "tests/engine/node_count_test.h"

namespace kalmor::testing {

// The tree function of text in x; its tree is null when the text does not parse.
inline std::unique_ptr<TKaMathTreeFunction> FormulaOf(std::string_view text) {
    auto function = std::make_unique<TKaMathTreeFunction>();
    auto* parser = new TKaMathParser(function.get());
    function->SetCreator(parser);
    parser->SetText(std::string(text));
    parser->Execute();
    function->DeclareVariable("x");
    function->DeclareVariable("e");
    function->SetVariable("e", std::exp(1.0L));
    function->DeclareVariable("Pi");
    function->SetVariable("Pi", 3.14159265358979323846264338327950288L);
    return function;
}

using ExactTest = NodeCountTest;

} // namespace kalmor::testing
