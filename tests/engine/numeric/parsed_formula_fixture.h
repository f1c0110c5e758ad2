// The fixture of the tests of the numerical methods on parsed formulas.
#pragma once

#include <string>

#include "engine/functions/tree_function.h"
#include "engine/parser/math_parser.h"
#include "tests/engine/numeric/lambda_function.h"

namespace kalmor::numeric_test {

class ParsedFormulaTest : public NumericTest {
  protected:
    void TearDown() override {
        Main.SetTree(nullptr);
        NumericTest::TearDown();
    }
    // The main function with the formula as its parser's text and x declared.
    void SetFormula(const std::string &text) {
        auto *parser = new TKaMathParser(&Main);
        Main.SetCreator(parser);
        parser->SetText(text);
        Main.DeclareVariable("x");
    }
    // The formula's own value and error text at x.
    std::string ErrorAt(Extended x) {
        Main.SetVariable("x", x);
        Main.Evaluate();
        return Main.ErrorText;
    }

    TKaMathTreeFunction Main;
};

} // namespace kalmor::numeric_test
