// Tests of the number edits: reading, focus checks, display form and the general float text.
#include "ui/core/input/number_edit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kalmor {
namespace {

// Covers the way of a number between an edit's text and its value, in both directions and with
// either decimal separator. ReadNumberEdit throws on text it cannot convert, CheckNumberEdit turns
// such a failure or a forbidden sign into a warning text, and GeneralFloatText and DisplayForm
// write values back. Every call gets its format as an argument, so the results do not depend on
// the locale of the machine.
constexpr NumberFormat Point{'.'};
constexpr NumberFormat Comma{','};
// Given with more digits than a long double holds, so the 15 digits expected below come from the
// rounding of the text form, not from a short literal.
constexpr Extended Pi = 3.14159265358979323846264338327950288L;

TEST(NumberEditTest, GeneralFloatTextHasFifteenDigitsAndSwitchesToExponents) {
    struct Case {
        const char* Note;
        Extended Value;
        char Separator;
        const char* Expected;
    };
    // The value is rounded to 15 significant digits first and the form is chosen afterwards.
    // 9.9999999999999999 therefore becomes "10", and 1234567890123456 loses its last digit to give
    // 1.23456789012346E15.
    const Case cases[] = {
        {"pi: 15 significant digits", Pi, '.', "3.14159265358979"},
        {"pi on a comma system: 14 decimals after a comma", Pi, ',', "3,14159265358979"},
        {"e", std::exp(1.0L), '.', "2.71828182845905"},
        {"zero", 0.0L, '.', "0"},
        {"negative zero prints as zero", -0.0L, '.', "0"},
        {"trailing zeros go", 2.5L, '.', "2.5"},
        {"negative", -0.1L, ',', "-0,1"},
        {"integers stay plain", 3.0L, '.', "3"},
        {"15 integer digits stay fixed", 123456789012345.0L, '.', "123456789012345"},
        {"16 integer digits switch to the exponent", 1234567890123456.0L, '.',
         "1.23456789012346E15"},
        {"a round power shows no fraction", 1e20L, '.', "1E20"},
        {"1e-5 is still fixed", 0.00001L, '.', "0.00001"},
        {"below 1e-5 the exponent is negative", 1.5e-7L, ',', "1,5E-7"},
        {"rounding carries into the next decade", 9.9999999999999999L, '.', "10"},
        {"the largest values keep their exponent", 1.1e4000L, '.', "1.1E4000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GeneralFloatText(c.Value, NumberFormat{c.Separator}), c.Expected) << c.Note;
    }
}

TEST(NumberEditTest, ReadNumberEditUsesTheGivenSeparatorAndNamesTheText) {
    // The comparison is exact and against a long double literal, so a detour through double would
    // show wherever Extended is wider than double.
    EXPECT_EQ(ReadNumberEdit("0,1", Comma), 0.1L);
    EXPECT_EQ(ReadNumberEdit("-2,5e3", Comma), -2500.0L);
    // A try block instead of EXPECT_THROW, because the message is compared as well.
    try {
        ReadNumberEdit("0.1", Comma);
        ADD_FAILURE() << "a point on a comma system must not convert";
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "'0.1' ist kein gültiger Gleitkommawert");
    }
    EXPECT_EQ(ReadNumberEdit("1e-20", Point), 1e-20L);
    // Empty text, letters, the other separator, an exponent without digits and a doubled sign must
    // all throw; none may be read in part.
    for (const char* text : {"", "abc", "1,5", "1e", "--1"})
        EXPECT_THROW(ReadNumberEdit(text, Point), EConvertError) << text;
}

TEST(NumberEditTest, FocusChecksGiveTheTwoWarnings) {
    constexpr const char* XNotReal =
        "'x' ist kein gültiger Gleitkommawert\nHier muß eine reelle Zahl eingegeben werden!";
    constexpr const char* EmptyNotReal =
        "'' ist kein gültiger Gleitkommawert\nHier muß eine reelle Zahl eingegeben werden!";
    constexpr const char* NotPositive = "Der Wert muß größer 0 sein!";
    struct Case {
        const char* Note;
        NumberEdit Edit;
        const char* Text;
        const char* Expected; // nullptr: accepted
    };
    // Conversion comes before the range check: an empty width gets the message about the number,
    // not the one about being greater than 0. Only the width and the delta must be positive.
    const Case cases[] = {
        {"start value may be negative", NumberEdit::StartEdit, "-3", nullptr},
        {"start value must be a number: the conversion's message, then the hint",
         NumberEdit::StartEdit, "x", XNotReal},
        {"zero interval width", NumberEdit::IntgNumIntvEdit, "0", NotPositive},
        {"negative delta", NumberEdit::DeltaEdit, "-1e-20", NotPositive},
        {"positive delta", NumberEdit::DeltaEdit, "1e-20", nullptr},
        {"bounds may be zero", NumberEdit::IntgNumFromEdit, "0", nullptr},
        {"the point may be negative", NumberEdit::DiffNumXValueEdit, "-0.5", nullptr},
        {"a width that is no number", NumberEdit::IntgNumIntvEdit, "", EmptyNotReal},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> message = CheckNumberEdit(c.Edit, c.Text, Point);
        // No expected text means that the edit is accepted. In the other branch a missing message
        // is replaced by "(accepted)", so a wrong acceptance fails with readable output.
        if (c.Expected == nullptr)
            EXPECT_FALSE(message) << c.Note;
        else
            EXPECT_EQ(message.value_or("(accepted)"), c.Expected) << c.Note;
    }
}

TEST(NumberEditTest, DisplayFormUsesTheGivenSeparator) {
    EXPECT_EQ(DisplayForm(2.5L, Comma), "2,5");
    EXPECT_EQ(DisplayForm(2.5L, Point), "2.5");
    // A whole number is shown without a separator or decimals.
    EXPECT_EQ(DisplayForm(7.0L, Comma), "7");
}

} // namespace
} // namespace kalmor
