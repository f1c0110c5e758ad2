// Tests of the INI document: how lines are read, and that what it writes is what it read.
#include "ui/core/settings/ini_document.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace kalmor {
namespace {

using namespace std::string_literals;

// Feeds INI text to IniDocument from memory and looks at it from two sides: what Get and Keys
// find, and what Text gives back after Set. Reading is lenient and works line by line, so a
// damaged line costs only itself. Writing is conservative: lines that were not changed come back
// byte for byte apart from their line ends, which is why saving the same settings again does not
// alter a file.
TEST(IniDocumentTest, EachLineIsReadOnItsOwn) {
    struct Case {
        const char* Note;
        std::string Text;
        const char* Section;
        const char* Key;
        const char* Value; // "" when the key is not there
    };
    // Must outlive the cases, since one of them keeps a pointer into it through c_str().
    const std::string longValue(1 << 20, 'x');
    // The texts with zero bytes carry the s suffix; as plain literals they would end at the first
    // zero. Names are matched without regard to case, and sections of one name act as one, which
    // is why [s] can answer for S.
    const std::vector<Case> cases = {
        {"an open section line keeps the section before", "[S]\n[a\nk=1\n", "S", "k", "1"},
        {"an open section line opens none", "[S]\n[a\nk=1\n", "a", "k", ""},
        {"a line without = keeps the section", "[S]\njunk\nk=1\n", "S", "k", "1"},
        {"a signature before a section line", "x=1\n\xEF\xBB\xBF[S]\nk=1\n", "S", "k", "1"},
        {"a signature inside a key", "[S]\n\xEF\xBB\xBFk\xEF\xBB\xBF=1\n", "S", "k", "1"},
        {"zero bytes in a key and a value", "[S]\nk\0=1\0\0 2\nm=3\n"s, "S", "k", "1 2"},
        {"zero bytes do not end the text", "[S]\nk=\0\0\nm=3\n"s, "S", "m", "3"},
        {"lone carriage returns end lines", "[S]\rk=1\rm=2\r", "S", "m", "2"},
        {"Windows line ends", "[S]\r\nk=1\r\n", "S", "k", "1"},
        {"comments with ; and #", "[S]\n;k=1\n  #k=2\nk=3\n", "S", "k", "3"},
        {"blanks around names and values", "[ S ]\n \t k  =  v w \t\n", "S", "k", "v w"},
        {"names ignore case", "[s]\nK=v\n", "S", "k", "v"},
        {"the first of two equal keys, across sections of one name", "[S]\nk=1\n[T]\n[s]\nk=2\n",
         "S", "k", "1"},
        {"the value runs from the first =", "[S]\nk==a=b\n", "S", "k", "=a=b"},
        {"a line with no name before = is no key", "[S]\n=v\n", "S", "", ""},
        {"keys before the first section", "k=1\n[S]\n", "", "k", "1"},
        {"text after the bracket of a section line", "[S] x\nk=1\n", "S", "k", "1"},
        {"a line of a megabyte", "[S]\nk=" + longValue + "\n", "S", "k", longValue.c_str()},
    };
    for (const Case& c : cases) {
        const IniDocument ini(c.Text);
        // A missing key and an empty value both give "", so the cases that expect "" show only
        // that no value was found.
        EXPECT_EQ(ini.Get(c.Section, c.Key), c.Value) << c.Note;
    }
}

TEST(IniDocumentTest, KeysOfASectionInFileOrder) {
    // The open line "[S" starts no section, so c still belongs to [s], which counts as S. The
    // order b, a, c is that of the file, not of the alphabet.
    const IniDocument ini("[S]\nb=1\n[T]\nx=1\n[s]\na=1\n[S\nc=1\n");
    EXPECT_EQ(ini.Keys("S"), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_TRUE(ini.Keys("none").empty());
}

TEST(IniDocumentTest, WhatItDidNotChangeIsWrittenAsRead) {
    // Every kind of line, odd ones included; only the line ends become LF.
    const std::string text = "\xEF\xBB\xBF"
                             "top=1\r\n\n; comment\r[S\n[]\n[S]\n k = v \n"
                             "lone words\n=x\n\0\0z=1\n[T]x"s;
    std::string lf;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "\r\n" becomes one LF because the index skips the second character; a lone "\r" becomes
        // one LF as well, and "\n\n" stays two.
        lf += text[i] == '\r' ? '\n' : text[i];
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    lf += '\n'; // the last line gets its line end
    IniDocument ini(text);
    EXPECT_EQ(ini.Text(), lf);
    // The line reads " k = v ". Writing it anew would give "K=v" and lose its blanks and spelling,
    // so an equal value must leave the line untouched.
    ini.Set("s", "K", "v");
    EXPECT_EQ(ini.Text(), lf) << "setting a key to its value changes nothing";
    EXPECT_EQ(IniDocument(lf).Text(), lf);
}

TEST(IniDocumentTest, ChangesStayOnTheirLines) {
    IniDocument ini("; head\n[S]\nk=1\n\n[T]\nx=1\n");
    // The value changes but the key keeps the spelling of the file, "k=2".
    ini.Set("S", "K", "2");
    // A new key goes behind the section's last key and before the blank line, so the gap to [T]
    // remains.
    ini.Set("S", "new", "3");
    ini.Set("U", "u", "4");
    ini.Set("U", "w", "5");
    const std::string expected = "; head\n[S]\nk=2\nnew=3\n\n[T]\nx=1\n\n[U]\nu=4\nw=5\n";
    EXPECT_EQ(ini.Text(), expected);
    IniDocument again(expected);
    for (const auto& [section, key, value] :
         std::vector<std::tuple<const char*, const char*, const char*>>{
             {"S", "k", "2"}, {"S", "new", "3"}, {"U", "u", "4"}, {"U", "w", "5"}})
        again.Set(section, key, value);
    EXPECT_EQ(again.Text(), expected) << "the same settings again give the same bytes";
}

TEST(IniDocumentTest, ANewSectionFollowsOneBlankLine) {
    // A blank line is added only where none is there: "; c\n\n" already ends with one, an empty
    // text needs none, and "junk" first gets its missing line end.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "[N]\nk=v\n"},
        {"x=1\n", "x=1\n\n[N]\nk=v\n"},
        {"; c\n\n", "; c\n\n[N]\nk=v\n"},
        {"\n\n; c\njunk", "\n\n; c\njunk\n\n[N]\nk=v\n"},
        {"[S]\n", "[S]\n\n[N]\nk=v\n"},
    };
    for (const auto& [text, expected] : cases) {
        IniDocument ini(text);
        ini.Set("N", "k", "v");
        EXPECT_EQ(ini.Text(), expected) << text;
    }
}

} // namespace
} // namespace kalmor
