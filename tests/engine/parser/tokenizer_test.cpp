// Tests of the tokenizer: token kinds, signs, numerals, names, placeholders and failures.
#include "engine/parser/tokenizer.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "engine/functions/creator_errors.h"
#include "engine/numtext/decimal_text.h"
#include "engine/platform/number_format.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/node_count.h"
#include "engine/tree/node_errors.h"
#include "engine/values/data_type.h"
#include "engine/values/var_depot.h"
#include "tests/engine/parser/parser_test_support.h"

namespace kalmor {
namespace {

using testing::TreeText;

// "text[node]" for each token, separated by blanks; the skip mark never shows.
std::string TokenSummary(const TKaTokenList& tokens) {
    // Tokens without a node, such as brackets and unresolved brace groups, show their text alone,
    // so "(-2)" reads "( -[neg] v[2] )". Operands show as v and functions as f, with the node
    // telling which one is meant.
    std::string summary;
    for (int i = 0; i < tokens.Count(); ++i) {
        if (i > 0)
            summary += ' ';
        summary += tokens.Text(i);
        if (tokens.Node(i))
            summary += '[' + TreeText(*tokens.Node(i)) + ']';
    }
    return summary;
}

// Each Tokens call uses a new tokenizer but the same Depot, so within one test the variables add
// up while nothing else carries over. The next test starts with a new fixture and an empty store.
class TokenizerTest : public testing::NodeCountTest {
  protected:
    std::string Tokens(const std::string& text, NumberFormat format = {}) {
        TKaMathRealTokenizer tokenizer(Depot, format);
        // The token list is a temporary that lives until the summary string is complete; no token
        // is left once Tokens returns.
        return TokenSummary(*tokenizer.Tokenize(text));
    }

    TKaVarDepot Depot;
};

TEST_F(TokenizerTest, TokenKinds) {
    struct Case {
        const char* Text;
        const char* Tokens;
        const char* Why;
    };
    // The minus is the case to watch. At the start or after "(" it is a negation with text "-";
    // after an operand or another operator it is the two-operand minus with text "M". So "2*-3"
    // passes the tokenizer and it is left to the tree builder to refuse it.
    const Case cases[] = {
        {"", "", "empty text, empty list"},
        {" \t  ", "", "blanks only"},
        {" 2 +3\t", "v[2] +[add] v[3]", "blanks and tabs vanish around and between tokens"},
        {"-2", "-[neg] v[2]", "minus at the start is a negation"},
        {"3-2", "v[3] M[sub] v[2]", "minus after an operand is the two-operand minus"},
        {"(-2)", "( -[neg] v[2] )", "minus right after ( is a negation"},
        {"( -2)", "( -[neg] v[2] )", "a blank does not change what came before"},
        {"2*-3", "v[2] *[mul] M[sub] v[3]", "minus after an operator is still M"},
        {"+2", "v[2]", "a leading plus is dropped"},
        {"(+2)", "( v[2] )", "a plus after ( is dropped"},
        {"++2", "+[add] v[2]", "after a dropped sign the next plus is an operator"},
        {"2^3!/4", "v[2] ^[pow] v[3] ![fact] /[div] v[4]", "operator characters"},
        {"1e-3 2E+10 .5 5. .", "v[0.001] v[20000000000] v[0.5] v[5] v[0]", "numeral forms"},
        {"1e5-2", "v[100000] M[sub] v[2]", "a sign counts only right after the exponent letter"},
        {"2x", "v[2] v[x]", "no implicit multiplication"},
        {"a1b2+B", "v[a1b2] +[add] v[B]", "identifiers take letters and digits"},
        {"SIN(x)sin Sin", "f[sin] ( v[x] ) f[sin] f[sin]", "function names ignore case"},
        {"Int Trunc ArcSinh", "f[trunc] f[trunc] f[arcsinh]", "two names for one code"},
        {"sinus Pi e", "v[sinus] v[Pi] v[e]", "near names are variables"},
        {"{0}", "{0}", "no placeholders given: a brace token"},
        {"{x}+1", "{x} +[add] v[1]", "a brace group that is not a number"},
        {"{12", "{12", "a brace group runs to the end without }"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tokens(c.Text), c.Tokens) << c.Text << " — " << c.Why;
}

TEST_F(TokenizerTest, RegionalDecimalSeparator) {
    // A regional separator is accepted in addition to the point, not in its place.
    EXPECT_EQ(Tokens("1,5+1.5", NumberFormat{','}), "v[1.5] +[add] v[1.5]")
        << "both read as one and a half";
    TKaMathRealTokenizer tokenizer(Depot);
    EXPECT_THROW(tokenizer.Tokenize("1,5"), EBadToken) << "with a point, a comma is illegal";
}

TEST_F(TokenizerTest, IdentifiersCreateVariablesInTheStore) {
    // The returned summary is dropped on purpose; what counts is the side effect on Depot.
    Tokens("a+b*A");
    ASSERT_EQ(Depot.Count(), 2) << "a and A are one variable";
    // The lookup ignores case, so "A" finds the entry that the earlier "a" created.
    EXPECT_EQ(Depot.VariableAt(Depot.IndexOf("A"))->Name(), "a") << "first spelling kept";
    EXPECT_EQ(Depot.GetValue("b"), 0.0L);
}

// The store is not rolled back on failure. In "a+b_" both a and b are entered before the
// underscore is refused, and they remain.
TEST_F(TokenizerTest, VariablesStayWhenTokenizingFails) {
    TKaMathRealTokenizer tokenizer(Depot);
    EXPECT_THROW(tokenizer.Tokenize("a+b_"), EBadToken);
    EXPECT_EQ(Depot.Count(), 2);
}

// The result -1 stands for text that is not a usable placeholder, yet other negative numbers pass
// through, as {-3} shows. Whether a number has a table entry is for the caller to check.
TEST_F(TokenizerTest, PlaceholderIndex) {
    struct Case {
        const char* Text;
        int Index;
        const char* Why;
    };
    const Case cases[] = {
        {"{0}", 0, "plain number"},
        {"{19}", 19, "last table entry"},
        {"{25}", 25, "a number; the table decides"},
        {"{-3}", -3, "signed 16-bit"},
        {"{x}", -1, "not a number"},
        {"{}", -1, "nothing between the braces"},
        {"{1", -1, "no closing brace"},
        {"{99999}", -1, "outside 16 bits"},
        {"v", -1, "not a brace token"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TKaMathAbstractTokenizer::PlaceholderIndex(c.Text), c.Index)
            << c.Text << " — " << c.Why;
}

TEST_F(TokenizerTest, TemplateCopiesAndDestroysPlaceholders) {
    // Declared before the nodes made with it, so it is destroyed after them.
    TKaVarDepot other;
    TKaPlaceholders placeholders;
    // Entries 0 and 1 are filled and 2 stays empty, which is why {2} comes out below as a plain
    // brace token.
    placeholders[0] = TKaOperatorNode::CreateVariable(dtExtended, "x", other);
    placeholders[1] = TKaOperatorNode::Create(dtExtended, opAdd);
    // Position -1 appends, so y followed by 1 gives add(y,1).
    placeholders[1]->AddChild(-1, TKaOperatorNode::CreateVariable(dtExtended, "y", other));
    placeholders[1]->AddChild(-1, TKaOperatorNode::CreateExtendedConstant(1.0L));
    // Kept only as an address to compare with; the node itself is given away by the move below and
    // must not be read through this pointer.
    const TKaOperatorNode* first = placeholders[0].get();
    TKaMathRealTokenizer tokenizer(Depot);
    const auto tokens = tokenizer.TokenizeTemplate("{0}*{1}+{0}-{2}", std::move(placeholders));
    EXPECT_EQ(TokenSummary(*tokens), "v[x] *[mul] v[add(y,1)] +[add] v[x] M[sub] {2}");
    EXPECT_NE(tokens->Node(0), tokens->Node(4)) << "each occurrence is its own copy";
    EXPECT_NE(tokens->Node(0), first);
    // The copies are x, the three nodes of add(y,1) and x again; the operators are *, + and M. The
    // brace token {2} adds no node.
    EXPECT_EQ(NodeCount(), StartCount() + 5 + 3)
        << "five copied nodes and three operators live; the given nodes are gone";
}

TEST_F(TokenizerTest, ErrorPosition) {
    struct Case {
        const char* Text;
        int ErrorPos;
        const char* Why;
    };
    // Positions start at 1 after trimming, but inner blanks still count: "  2 * (  +  " becomes "2
    // * (  +", where the plus is character 8. In "{ää}_" the underscore is character 5 although it
    // is byte 7.
    const Case cases[] = {
        {"+", 1, "a lone sign"},
        {"(+", 2, "a sign at the end after ("},
        {"  2 * (  +  ", 8, "positions count in the trimmed text"},
        {"x_1", 2, "the underscore"},
        {"1+ä", 3, "a character outside the alphabet"},
        {"{ää}_", 5, "positions count characters, not bytes"},
    };
    for (const Case& c : cases) {
        // A new tokenizer for each case keeps an ErrorPos from the previous text out of the
        // comparison. It stands outside the throwing statement so that the field can be read
        // afterwards.
        TKaMathRealTokenizer tokenizer(Depot);
        // The exception class varies here, ESyntaxError for a trailing sign and EBadToken for a
        // bad character, so only the throw itself is checked.
        EXPECT_ANY_THROW(tokenizer.Tokenize(c.Text)) << c.Text;
        EXPECT_EQ(tokenizer.ErrorPos, c.ErrorPos) << c.Text << " — " << c.Why;
    }
}

TEST_F(TokenizerTest, NodeLimitWhileMakingTokens) {
    // "1+2+3" needs five token nodes and there is room for two, so the failure comes midway with
    // tokens already made.
    MaxNodeCountGuard limit(NodeCount() + 2);
    TKaMathRealTokenizer tokenizer(Depot);
    EXPECT_THROW(tokenizer.Tokenize("1+2+3"), ETooMuchInstances);
    // The tokenizer is still in scope, so this also shows that it keeps no nodes for itself after
    // a failure.
    EXPECT_EQ(NodeCount(), StartCount()) << "the tokens made so far are destroyed";
}

// The short reading must give exactly the general reading's value, or leave the numeral to it.
TEST(ShortNumeralTest, AgreesWithTheGeneralReading) {
    struct Case {
        const char* Numeral;
        bool Short;
        const char* Why;
    };
    // The limit counts written digits, leading zeros included, which is why a tiny value with 19
    // digits is declined. Being declined does not mean invalid: "1e-3" is a good numeral that
    // merely needs the general reading.
    const Case cases[] = {
        {"0", true, "zero"},
        {"1.125", true, "exact in binary"},
        {"0.1", true, "rounded once"},
        {"3.14159265358979323", true, "18 digits, the most it takes"},
        {"0.000000000000000001", false, "19 digits: the general reading"},
        {"123456789012345678", true, "18 integer digits"},
        {"1234567890123456789", false, "19 integer digits"},
        {"5.", true, "no digits after the point"},
        {".5", true, "none before it"},
        {".", false, "no digits at all"},
        {"1e-3", false, "exponents go to the general reading"},
        {"1.2.3", false, "a second point"},
    };
    for (const Case& c : cases) {
        const std::optional<Extended> fast = ReadShortNumeral(c.Numeral);
        EXPECT_EQ(fast.has_value(), c.Short) << c.Numeral << " — " << c.Why;
        if (fast) {
            const std::optional<Extended> general = ReadNumeral(c.Numeral);
            ASSERT_TRUE(general.has_value()) << c.Numeral;
            // Compared without tolerance, because a difference in the last bit would make a value
            // depend on which reading took the numeral.
            EXPECT_EQ(*fast, *general) << c.Numeral << " — " << c.Why;
        }
    }
    std::mt19937 random(5u); // random digit strings with the point anywhere
    for (int round = 0; round < 5000; ++round) {
        std::string numeral;
        // 1 to 18 digits, the range the short reading must take, so an empty result below is a
        // failure.
        const int digits = 1 + static_cast<int>(random() % 18);
        // The point may come before any digit or not at all: with three digits, 0 gives a form
        // like .123, while 3 is never reached by the loop and leaves a plain integer.
        const int point = static_cast<int>(random() % (digits + 1));
        for (int i = 0; i < digits; ++i) {
            if (i == point)
                numeral += '.';
            numeral += static_cast<char>('0' + random() % 10);
        }
        const std::optional<Extended> fast = ReadShortNumeral(numeral);
        ASSERT_TRUE(fast.has_value()) << numeral;
        EXPECT_EQ(*fast, *ReadNumeral(numeral)) << numeral;
    }
}

} // namespace
} // namespace kalmor
