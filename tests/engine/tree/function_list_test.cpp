// Tests of the function-name list: order, case-insensitive look-up, agreement with the node
// code texts.
#include "engine/tree/function_list.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/text_case.h"
#include "engine/tree/function_table.h"
#include "engine/tree/node_codes.h"
#include "tests/engine/tree/node_count_fixture.h"

namespace kalmor {
namespace {

using FunctionNames = TreeTest;

// Checks the engine's list of function names as a two-way index between positions, names and node
// codes. A name goes through FindFunction to a position, and FunctionCode turns that position into
// the code a tree node carries. Unknown names give -1, so a position must be checked before it is
// used. A small list of its own, filled in its constructor, shows that the index belongs to the
// base class and not to the engine's names.
TEST_F(FunctionNames, HoldsTheNamesInMenuOrder) {
    const TKaAbstractFunctionList& list = FunctionList();
    // An ASSERT, because the reads below go up to position 33 and need all 34 entries.
    ASSERT_EQ(list.Count(), 34);
    EXPECT_EQ(list.Name(0), "Exp");
    EXPECT_EQ(list.Name(22), "Int");
    EXPECT_EQ(list.Name(23), "Trunc");
    EXPECT_EQ(list.Name(29), "Ceil");
    EXPECT_EQ(list.Name(30), "Floor");
    EXPECT_EQ(list.Name(31), "Heav"); // after Ceil and Floor
    EXPECT_EQ(list.Name(33), "Rnd");
    EXPECT_EQ(&list, &FunctionList()); // one list for the engine
}

TEST_F(FunctionNames, FindsNamesWithoutRegardToCase) {
    const TKaAbstractFunctionList& list = FunctionList();
    struct Case {
        const char* Name;
        int Code; // -1: not a function name
    };
    // Int and Trunc are two names for one code. A name must match as a whole: arcsinhx, one letter
    // too long, is not found.
    const Case cases[] = {
        {"arcsinh", fnArcSinh},
        {"ARCSINH", fnArcSinh},
        {"ArcSinh", fnArcSinh},
        {"Int", fnTrunc},
        {"TRUNC", fnTrunc},
        {"heav", fnHeav},
        {"ld", fnLd},
        {"Pi", -1},
        {"e", -1},
        {"sinus", -1},
        {"", -1},
        {"Si", -1},
        {"arcsinhx", -1},
        {"Ä", -1},
    };
    for (const Case& c : cases) {
        const int position = list.FindFunction(c.Name);
        if (c.Code < 0) {
            EXPECT_EQ(position, -1) << c.Name;
        } else {
            // Stops the test on -1, which must not reach FunctionCode.
            ASSERT_GE(position, 0) << c.Name;
            EXPECT_EQ(list.FunctionCode(position), c.Code) << c.Name;
        }
    }
}

TEST_F(FunctionNames, EveryNameIsFoundAtItsPositionAndPrintsAsItsCode) {
    const TKaAbstractFunctionList& list = FunctionList();
    for (int i = 0; i < list.Count(); ++i) {
        // Expecting exactly i also rules out two names that differ only in case, since one of them
        // would be found at the other's position.
        EXPECT_EQ(list.FindFunction(UpperCase(list.Name(i))), i) << list.Name(i);
        const std::string printed(NodeCodeText(list.FunctionCode(i)));
        if (list.Name(i) != "Int") { // Int prints as trunc
            EXPECT_TRUE(SameText(printed, list.Name(i))) << list.Name(i) << " prints " << printed;
        }
    }
}

// A list of another kind fills itself the same way.
class TwoNameList : public TKaAbstractFunctionList {
  public:
    TwoNameList() { Fill(); }

  protected:
    void FillFunctions() override {
        // Added against alphabetical order, so positions 0 and 1 below prove that the order of
        // adding is kept.
        AddFunction("Zeta", 7);
        AddFunction("alpha", 9);
    }
};

TEST_F(FunctionNames, AnotherListIsIndexedToo) {
    const TwoNameList list;
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.FindFunction("ALPHA"), 1);
    EXPECT_EQ(list.FindFunction("zeta"), 0);
    EXPECT_EQ(list.FunctionCode(1), 9);
}

} // namespace
} // namespace kalmor
