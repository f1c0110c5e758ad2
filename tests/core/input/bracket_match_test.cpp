// Tests of the bracket marks: the pair at the caret and the brackets without a partner.
#include "ui/core/input/bracket_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalmor {
namespace {

TEST(BracketMatchTest, PairAtTheCaretAndUnmatchedBrackets) {
    struct Case {
        std::u16string Text;
        int Caret;
        int Open;
        int Close;
        std::vector<int> Unmatched;
    };
    const std::vector<Case> cases = {
        {u"sin(x)", 6, 3, 5, {}},      // just after ")"
        {u"sin(x)", 3, 3, 5, {}},      // just before "("
        {u"sin(x)", 4, 3, 5, {}},      // just after "("
        {u"sin(x)", 2, -1, -1, {}},    // no bracket at the caret
        {u"(1+(2*3)", 8, 3, 7, {0}},   // an open one left over
        {u"(1+(2*3)", 1, -1, -1, {0}}, // the caret at the unmatched one
        {u"1)+(2", 2, -1, -1, {1, 3}}, // a closing one first, an open one last
        {u"((a)))(", 5, 0, 4, {5, 6}},
        {u"\u221a(\u03c0)", 4, 1, 3, {}}, // other characters are single units too
        {u"", 0, -1, -1, {}},
    };
    for (const Case& c : cases) {
        const BracketMarks marks = MatchBrackets(c.Text, c.Caret);
        EXPECT_EQ(marks.Open, c.Open) << c.Caret;
        EXPECT_EQ(marks.Close, c.Close) << c.Caret;
        EXPECT_EQ(marks.Unmatched, c.Unmatched) << c.Caret;
    }
}

} // namespace
} // namespace kalmor
