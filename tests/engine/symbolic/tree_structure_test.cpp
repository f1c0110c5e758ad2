// Tests of the tree structure keys: the text and the print signature read from a key are
// those of the tree it was written from.
#include "engine/symbolic/tree_structure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/symbolic/differencer.h"
#include "engine/tree/node_count.h"
#include "tests/engine/symbolic/random_formula.h"
#include "tests/engine/symbolic/symbolic_fixture.h"

namespace kalmor::testing {
namespace {

class TreeStructureTest : public SymbolicTest {};

TEST_F(TreeStructureTest, TextAndSignatureReadFromTheKey) {
    // Brackets, negative numbers at the front and inside, names differing in letter case,
    // functions of several kinds, and the unsimplified derivatives of random formulas.
    std::vector<std::string> texts = {"-2*x",     "x*(-2)",        "(-2)^x",  "x-(-3)",
                                      "-(x+1)*y", "(x*y)/(x/y)",   "x^(y^2)", "(-x)!",
                                      "X+x-xX",   "sin(x)*ln(-x)", "1E300*x", "0.1+0.2"};
    RandomFormula generator(8080);
    for (int i = 0; i < 120; ++i)
        texts.push_back(generator.Next(4));
    std::string key;
    std::string signature;
    std::string expected;
    for (const std::string& text : texts) {
        auto function = Parsed(text);
        for (int round = 0; round < 2; ++round) {
            const int start = NodeCount();
            ASSERT_TRUE(StructureKey(*function->Tree(), key, NodeCount())) << text;
            EXPECT_EQ(TextOfKey(key), Printed(*function)) << text << ", round " << round;
            SignatureOfKey(key, signature);
            PrintSignature(*function->Tree(), expected);
            EXPECT_EQ(signature, expected) << text << ", round " << round;
            EXPECT_EQ(NodeCount(), start) << "no node built";
            if (text.find('!') != std::string::npos)
                break; // no derivative
            function->SetTree(DeriveSubtree(*function->Tree(), "x", function->VarDepot()));
        }
    }
}

TEST_F(TreeStructureTest, KeyIncompleteBeyondItsNodes) {
    auto function = Parsed("x*(x+1)");
    std::string key;
    EXPECT_TRUE(StructureKey(*function->Tree(), key, 5));
    EXPECT_FALSE(StructureKey(*function->Tree(), key, 4));
}

} // namespace
} // namespace kalmor::testing
