// Tests of the upper-casing and case-insensitive comparison of names.
#include "engine/platform/text_case.h"

#include <string>

#include <gtest/gtest.h>

namespace kalmor {
namespace {

TEST(TextCase, UpperCase) {
    struct Case {
        const char* Note;
        std::string In;
        std::string Out;
    };
    const Case cases[] = {
        {"ASCII letters", "abcXyz", "ABCXYZ"},
        {"digits and signs unchanged", "x1_+{}", "X1_+{}"},
        {"umlauts", "äöü", "ÄÖÜ"},
        {"sharp s has no capital", "straße", "STRAßE"},
        {"accented letters", "éàçñ", "ÉÀÇÑ"},
        {"division sign is no letter", "÷", "÷"},
        {"y with diaeresis", "ÿ", "Ÿ"},
        {"letters beyond Latin-1", "šœž", "ŠŒŽ"},
        {"capitals stay", "ÄÖÜŠ", "ÄÖÜŠ"},
        {"three-byte characters pass", "€x", "€X"},
        {"Cyrillic is not a code-page letter", "ж", "ж"},
        {"a broken sequence passes byte by byte", std::string("\xC3") + "a",
         std::string("\xC3") + "A"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Note);
        EXPECT_EQ(UpperCase(c.In), c.Out);
    }
}

TEST(TextCase, Comparison) {
    struct Case {
        const char* Note;
        const char* A;
        const char* B;
        int Sign;
    };
    const Case cases[] = {
        {"case differs only", "Abc", "aBC", 0},
        {"umlaut in either case", "Äx", "äX", 0},
        {"A before b regardless of case", "A", "b", -1},
        {"b before C", "b", "C", -1},
        {"prefix first", "ab", "ABC", -1},
        {"sharp s is not ss", "ß", "SS", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Note);
        const int r = CompareText(c.A, c.B);
        EXPECT_EQ((r > 0) - (r < 0), c.Sign);
        EXPECT_EQ(SameText(c.A, c.B), c.Sign == 0);
    }
}

TEST(TextCase, ComparisonOrdersAsTheUpperCasedTexts) {
    // Random names from pieces that upper-case to one, two or three bytes, or pass unchanged:
    // the order must be that of the upper-cased texts compared byte by byte.
    const std::string pieces[] = {
        "a",
        "Z",
        "z",
        "_",
        "1",
        "\x7F",
        "ä",
        "Ä",
        "ÿ",
        "Ÿ",
        "š",
        "ß",
        "÷",
        "€",
        "ж",
        "\xC3",
        "\x80",
        "\xFF",
        "\xC1\xA1" /* overlong a */,
        "\xC0\x80" /* overlong NUL */,
        std::string(1, '\0'),
    };
    constexpr unsigned count = sizeof pieces / sizeof pieces[0];
    unsigned state = 12345;
    const auto draw = [&state](unsigned n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    const auto name = [&] {
        std::string s;
        for (unsigned k = draw(5); k > 0; --k)
            s += pieces[draw(count)];
        return s;
    };
    const auto sign = [](int r) { return (r > 0) - (r < 0); };
    for (int i = 0; i < 20000; ++i) {
        const std::string a = name();
        // Half the pairs share a prefix, so the comparison runs deep into both.
        const std::string b = i % 2 == 0 ? name() : a.substr(0, draw(a.size() + 1)) + name();
        ASSERT_EQ(sign(CompareText(a, b)), sign(UpperCase(a).compare(UpperCase(b))))
            << '"' << a << "\" against \"" << b << '"';
        // Upper-cased keys compare with names as the names' own keys do.
        ASSERT_EQ(UpperCase(UpperCase(a)), UpperCase(a)) << '"' << a << '"';
    }
}

} // namespace
} // namespace kalmor
