// Shared test support of the symbolic transformations: formulas parsed into tree functions,
// their printed text and value, and a check that no node outlives a test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/functions/printer.h"
#include "engine/functions/tree_function.h"
#include "engine/parser/math_parser.h"
#include "engine/platform/extended.h"
#include "tests/engine/node_count_test.h"

namespace kalmor::testing {

// A tree function with the parser of text as its creator, not yet run: no tree.
inline std::unique_ptr<TKaMathTreeFunction> Unbuilt(std::string_view text) {
    auto function = std::make_unique<TKaMathTreeFunction>();
    auto* parser = new TKaMathParser(function.get());
    function->SetCreator(parser);
    parser->SetText(std::string(text));
    return function;
}

// A tree function with the parser as its creator, parsed from text.
inline std::unique_ptr<TKaMathTreeFunction> Parsed(std::string_view text) {
    auto function = Unbuilt(text);
    function->Creator()->Execute();
    EXPECT_TRUE(function->Creator()->ErrorText.empty()) << text;
    return function;
}

inline std::string Printed(const TKaMathTreeFunction& function) { return FunctionText(function); }

// The value of function at x; false when the evaluation reports an error.
inline bool ValueAt(TKaMathTreeFunction& function, Extended x, Extended& value) {
    function.DeclareVariable("x");
    function.SetVariable("x", x);
    function.Evaluate();
    value = function.Value;
    return function.ErrorText.empty();
}

using SymbolicTest = NodeCountTest;

} // namespace kalmor::testing
