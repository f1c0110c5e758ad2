// Tests of the message templates: filling the placeholders and recognising a filled template.
#include "engine/platform/message_template.h"

#include <gtest/gtest.h>

namespace kalmor {
namespace {

// Checks the filling of numbered placeholders and its reverse, deciding whether a text could have
// come from a template. Placeholders count from 1, so %2 takes the second argument wherever it
// stands, and when recognising a text a placeholder may stand for an empty run.
TEST(MessageTemplate, FillsNumberedPlaceholders) {
    EXPECT_EQ(FillMessage("%2 vor %1", {"a", "b"}), "b vor a");
    EXPECT_EQ(FillMessage("%1", {"%2"}), "%2") << "an argument is not read again";
    EXPECT_EQ(FillMessage("100% und %3", {"a"}), "100% und %3") << "no such argument: kept";
}

TEST(MessageTemplate, RecognisesFilledTemplates) {
    struct Case {
        const char* Text;
        const char* Message;
        bool Fits;
    };
    // In a%1b%2b both letters b must be found: ab has only one and cannot fit, while abb fits with
    // both placeholders empty.
    const Case cases[] = {
        {"Es gibt keine 3. Ableitung!", "Es gibt keine %1. Ableitung!", true},
        {"Es gibt keine . Ableitung!", "Es gibt keine %1. Ableitung!", true},
        {"Es gibt keine 3. Ableitung", "Es gibt keine %1. Ableitung!", false},
        {"von:1 bis:2", "von:%1 bis:%2", true},
        {"von:1 bis", "von:%1 bis:%2", false},
        {"ab", "a%1b%2b", false},
        {"abb", "a%1b%2b", true},
        {"genau", "genau", true},
        {"genauer", "genau", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitsMessage(c.Text, c.Message), c.Fits) << c.Text << " / " << c.Message;
}

} // namespace
} // namespace kalmor
