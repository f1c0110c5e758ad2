// Tests of pasted formula text: the typographic characters, what stays unchanged, and the
// error position of a character still not understood.
#include "ui/core/input/pasted_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/core/session/calculator.h"

namespace kalmor {
namespace {

struct PasteCase {
    const char* Pasted;
    const char* Formula; // what it is read as
    const char* Result;  // its simple calculation
};

const std::vector<PasteCase>& PasteCases() {
    static const std::vector<PasteCase> cases = {
        {"5\u22123", "5-3", "2"},
        {"\u22122", "-2", "-2"},
        {"5\u20133", "5-3", "2"},
        {"2\u00d73", "2*3", "6"},
        {"2\u00b73", "2*3", "6"},
        {"7\u00f72", "7/2", "3.5"},
        {"7\u22152", "7/2", "3.5"},
        {"\u03c0", "Pi", "3.14159265358979"},
        {"2\u00d7\u03c0", "2*Pi", "6.28318530717959"},
        {"\u221a16", "sqrt(16)", "4"},
        {"\u221a(9+7)", "sqrt(9+7)", "4"},
        {"\u221a\u221a16", "sqrt(sqrt(16))", "2"},
        {"\u221a2.25+1", "sqrt(2.25)+1", "2.5"},
        {"\u221aabs(-4)", "sqrt(abs(-4))", "2"},
        {"\u221a\u03c0", "sqrt(Pi)", "1.77245385090552"},
        {"3\u00b2", "3^2", "9"},
        {"2\u00b3", "2^3", "8"},
        {"\u221a9\u00b2", "sqrt(9)^2", "9"},
        {"1\u00a0+\u20092\u202f+\u20073", "1 + 2 + 3", "6"},
        {"\uff11\uff12\uff13", "123", "123"},
        {"\u00a0\u00a012\u00a0", "  12 ", "12"},
        {"plain 1+2*3", "plain 1+2*3", "Syntaxfehler"},
        {"x\u00b2", "x^2", "0"},
    };
    return cases;
}

TEST(PastedTextTest, TypographicCharactersReadAsTheirMeaning) {
    for (const PasteCase& c : PasteCases()) {
        EXPECT_EQ(ReadPastedText(c.Pasted).Text, c.Formula) << c.Pasted;
        Calculator calculator;
        ASSERT_FALSE(calculator.ApplyCommandLine({})); // declares Pi as the window does
        calculator.SetInputText(c.Pasted);
        ASSERT_FALSE(calculator.CalcButtonClick()) << c.Pasted;
        EXPECT_EQ(calculator.ResultText, c.Result) << c.Pasted;
        EXPECT_EQ(calculator.InputText(), c.Pasted) << "the input keeps what was pasted";
    }
}

TEST(PastedTextTest, OtherCharactersKeepTheirMeaning) {
    // Look-alikes that are not in the list, and text that is not valid UTF-8, pass unchanged.
    for (const std::string text :
         {"\u2014", "\u2217", "\uff0b", "\u00bd", "\u03a0", "\xff\xfe", "\xe2\x88"})
        EXPECT_EQ(ReadPastedText(text).Text, text);
}

TEST(PastedTextTest, EachCharacterTracesBackToItsSource) {
    const ReadableText read = ReadPastedText("\u221a2\u00b2\u00d7\u03c0x");
    EXPECT_EQ(read.Text, "sqrt(2)^2*Pi x");
    EXPECT_EQ(read.Origins, (std::vector<int>{0, 0, 0, 0, 0, 1, 0, 2, 2, 3, 4, 4, 4, 5}));
}

TEST(PastedTextTest, AnIllegalCharacterIsReportedWhereItWasTyped) {
    struct Case {
        const char* Input;
        int Caret; // in characters of the input
    };
    const std::vector<Case> cases = {
        {"\u221a4\u00d7\u20ac", 3},
        {"\u03c0\u00b2+\u00a0\u20ac", 4},
        {"1\n\u221a9\n-\u20ac", 7}, // the second line gets a "+" in front
        {"\uff11\n\uff12#", 4},
    };
    for (const Case& c : cases) {
        Calculator calculator;
        calculator.SetInputText(c.Input);
        ASSERT_FALSE(calculator.CalcButtonClick()) << c.Input;
        EXPECT_EQ(calculator.ResultText, "Syntaxfehler") << c.Input;
        EXPECT_EQ(calculator.CaretPosition.value_or(-1), c.Caret) << c.Input;
    }
}

} // namespace
} // namespace kalmor
