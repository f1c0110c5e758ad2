// Tests of the place and reason every refusal of the parser carries.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/functions/tree_function.h"
#include "engine/parser/math_parser.h"
#include "engine/platform/engine_messages.h"
#include "engine/platform/utf8.h"
#include "engine/tree/node_count.h"
#include "tests/engine/node_count_test.h"

namespace kalmor {
namespace {

// Fixture with one function object whose creator is replaced on each Parse call. The tests read
// the outcome from the parser's public fields: ErrorText for the general message, ErrorReason for
// the detail, ErrorFirst and ErrorLast for the span. A refusal thus shows up as field values, not
// as an exception.
class ErrorSpanTest : public testing::NodeCountTest {
  protected:
    // Main is a member and outlives TearDown, so the tree of the last accepted formula has to go
    // first. Otherwise its nodes would still be alive when the base class finishes the test.
    void TearDown() override {
        Main.SetTree(nullptr);
        NodeCountTest::TearDown();
    }
    // The new parser is handed to Main through SetCreator and is not deleted here. Use the
    // returned reference only until the next Parse call, which gives Main another creator.
    TKaMathParser& Parse(const std::string& text) {
        auto* parser = new TKaMathParser(&Main);
        Main.SetCreator(parser);
        parser->SetText(text);
        parser->Execute();
        return *parser;
    }
    TKaMathTreeFunction Main;
};

// Counts UTF-8 characters by skipping continuation bytes, because spans are measured in
// characters. "2*π·3" has 7 bytes but gives 5.
int Characters(const std::string& text) {
    int count = 0;
    for (const char c : text)
        count += IsUtf8Continuation(c) ? 0 : 1;
    return count;
}

TEST_F(ErrorSpanTest, EveryKindOfRefusalSaysWhereAndWhy) {
    struct Case {
        const char* Note;
        std::string Text;
        // First = 0 marks a case whose exact place is left open; the loop then checks only that
        // the span stays inside the text.
        int First, Last; // 1-based characters, inclusive
        std::string Reason;
    };
    // 601 characters with 300 brackets open at once, enough to meet the nesting limit before any
    // other error can arise.
    const std::string nested = std::string(300, '(') + "1" + std::string(300, ')');
    // The span covers the whole offending piece, not just the point where reading stopped: in
    // "1+1.2.3*4" the numeral 1.2.3 fills characters 3 to 7. For a missing operand it covers the
    // operator that lacks it, so "2*" gives 2 to 2.
    const std::vector<Case> cases = {
        {"the bracket left open", "1+(2*3", 3, 3, std::string(ReasonOpenBracket)},
        {"the innermost bracket left open", "(1+(2", 4, 4, std::string(ReasonOpenBracket)},
        {"two operands without an operator", "2 3", 3, 3, "Zwischen 2 und 3 fehlt ein Operator"},
        {"a closing bracket too many", "(1))", 4, 4, std::string(ReasonCloseBracket)},
        {"a closing bracket first", ")+1", 1, 1, std::string(ReasonCloseBracket)},
        {"a closing bracket after an operator", "3*)", 3, 3, std::string(ReasonCloseBracket)},
        {"an unknown character", "1+#", 3, 3, "Illegales Zeichen: #"},
        {"an umlaut counts one character", "äb", 1, 1, "Illegales Zeichen: ä"},
        {"after pi and a middle dot", "2*π·3", 3, 3, "Illegales Zeichen: π"},
        {"a multiplication dot between digits", "12·3", 3, 3, "Illegales Zeichen: ·"},
        {"an invalid byte is written as its code", "1+\xff\xfe", 3, 3, "Illegales Zeichen: \\xFF"},
        {"so is a lead byte without its continuation", "2*\xc3(", 3, 3, "Illegales Zeichen: \\xC3"},
        {"a bad number, all of it", "1+1.2.3*4", 3, 7, "Keine gültige Zahl: 1.2.3"},
        {"a bad exponent", "2e+", 1, 3, "Keine gültige Zahl: 2e+"},
        {"a number beyond the largest", "2*1e4933", 3, 8, "Zahl zu groß für den Rechner: 1e4933"},
        {"a written exponent beyond the limit", "0.001e5000", 1, 10,
         "Zahl zu groß für den Rechner: 0.001e5000"},
        {"a huge exponent", "1e99999999999999999999", 1, 22,
         "Zahl zu groß für den Rechner: 1e99999999999999999999"},
        {"a number below the smallest exponent", "1e-5000+x", 1, 7,
         "Zahl zu klein für den Rechner: 1e-5000"},
        {"a plus alone", "+", 1, 1, std::string(MsgPlusAtEnd)},
        {"an operator without its second operand", "2*", 2, 2, "Nach * fehlt ein Operand"},
        {"a bracket left open at the end", "2*(", 3, 3, "Nach ( fehlt ein Operand"},
        {"an operator in front", "*2", 1, 1, "Vor * fehlt ein Operand"},
        {"a negative exponent without brackets", "2^-1", 3, 3,
         "Nach ^ fehlt ein Operand; einen negativen Wert hier in Klammern setzen, etwa (-1)"},
        {"a closing bracket read as the missing operand", "(3*)", 3, 3, "Nach * fehlt ein Operand"},
        {"the two-operand minus is named as typed", "(2-)", 3, 3, "Nach - fehlt ein Operand"},
        {"an operator before a bracket, more following", "(2-)*2", 3, 3,
         "Nach - fehlt ein Operand"},
        {"a repeated operator before a bracket", "(1-2-)*2", 5, 5, "Nach - fehlt ein Operand"},
        {"a power before a bracket", "((2^)+1)", 4, 4, "Nach ^ fehlt ein Operand"},
        {"a negation before a bracket", "(-)*2", 2, 2, "Nach - fehlt ein Operand"},
        {"a function name without argument", "sin", 1, 3, "Nach sin fehlt ein Argument"},
        {"empty brackets of a function", "2+sin()", 6, 6,
         "Leere Klammer: sin() braucht ein Argument"},
        {"empty brackets", "()*2", 1, 1, std::string(ReasonEmptyBracket)},
        {"the nesting limit", nested, 0, 0, std::string(MsgNestingTooDeep)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        TKaMathParser& parser = Parse(c.Text);
        // The general message is the same for each kind of refusal; what tells them apart is
        // ErrorReason.
        EXPECT_EQ(parser.ErrorText, MsgSyntaxError);
        EXPECT_EQ(parser.ErrorReason, c.Reason);
        if (c.First > 0) {
            EXPECT_EQ(parser.ErrorFirst, c.First);
            EXPECT_EQ(parser.ErrorLast, c.Last);
        } else {
            EXPECT_GE(parser.ErrorFirst, 1);
            EXPECT_LE(parser.ErrorLast, Characters(c.Text));
        }
    }
}

// 41 operands and 40 plus signs make 81 tokens, far more than the 20 nodes allowed, so the refusal
// comes from the node limit although the formula is well formed.
TEST_F(ErrorSpanTest, TheNodeLimitOfALongFormula) {
    std::string text = "1";
    for (int i = 0; i < 40; ++i)
        text += "+x";
    // The limit is set relative to the nodes alive now. The guard must stay in scope to the end,
    // since the expected message below quotes MaxNodeCount() as the parser met it.
    MaxNodeCountGuard limit(NodeCount() + 20);
    TKaMathParser& parser = Parse(text);
    EXPECT_EQ(parser.ErrorText, MsgSyntaxError);
    EXPECT_EQ(parser.ErrorReason,
              "Formel zu groß: mehr als " + std::to_string(MaxNodeCount()) + " Rechenschritte");
    // The leading "1" fits within the limit, so the span cannot begin before character 2.
    EXPECT_GE(parser.ErrorFirst, 2);
    EXPECT_LE(parser.ErrorLast, Characters(text));
}

TEST_F(ErrorSpanTest, AcceptedFormulasCarryNoPlace) {
    for (const std::string text : {"1+2", "sin(x)^2", "(1)", "-x!"}) {
        SCOPED_TRACE(text);
        TKaMathParser& parser = Parse(text);
        EXPECT_EQ(parser.ErrorText, "");
        // Places count from 1, which leaves 0 free to mean that there is no error place.
        EXPECT_EQ(parser.ErrorFirst, 0);
        EXPECT_EQ(parser.ErrorReason, "");
    }
}

// Checks the span rules on random texts instead of listed ones, so combinations nobody wrote down
// are covered too.
TEST_F(ErrorSpanTest, EverySpanOfAGeneratedRefusalLiesInsideTheFormula) {
    // Pieces are joined without separators and so form new tokens across their borders: "2.5" and
    // "." give a numeral with two points, "sin" and "x" give the name sinx. Two-byte characters
    // are included so that a span counted in bytes would run past the end.
    const std::vector<std::string> pieces = {"1",  "x",  "2.5", "+", "-",  "*",  "/", "^",  "!",
                                             "(",  ")",  "sin", " ", "ä",  "π",  "#", "1e", ".",
                                             "e+", "ln", "{0}", "·", "E5", "x2", "(("};
    // A fixed seed, used with plain remainders instead of a library distribution, yields the same
    // formulas on each run and platform, so a failure can be repeated.
    std::mt19937 random(20261226);
    int refused = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        const int length = 1 + static_cast<int>(random() % 9);
        for (int k = 0; k < length; ++k)
            text += pieces[random() % pieces.size()];
        TKaMathParser& parser = Parse(text);
        if (parser.ErrorText.empty())
            continue;
        ++refused;
        SCOPED_TRACE(text);
        // The parser's text is trimmed: the span counts from its first character.
        const int characters = Characters(text);
        EXPECT_FALSE(parser.ErrorReason.empty());
        EXPECT_GE(parser.ErrorFirst, 1);
        EXPECT_LE(parser.ErrorFirst, characters);
        // Last may be one less than First, which describes an empty span: 3 and 2 name a place
        // before character 3 without covering any character.
        EXPECT_GE(parser.ErrorLast, parser.ErrorFirst - 1);
        EXPECT_LE(parser.ErrorLast, characters);
    }
    // Keeps the loop from passing without testing anything: over a third of the 3000 texts must
    // really be refused.
    EXPECT_GT(refused, 1000);
}

} // namespace
} // namespace kalmor
