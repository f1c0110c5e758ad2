// Every text a user can meet, in the window and on the console, is German and free of the
// program's internal names: the message tables of the front ends, the parser's reasons over
// the formula corpora, the results and messages of failing calculations in every mode, and
// what the console writes for calls that go wrong.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/functions/tree_function.h"
#include "engine/parser/math_parser.h"
#include "engine/tree/node_count.h"
#include "ui/core/session/calculator.h"

namespace kalmor {
namespace {

namespace fs = std::filesystem;

// Words no German text has, and names only the code knows.
const std::vector<std::string> EnglishWords = {"Error",
                                               "error",
                                               "Exception",
                                               "exception",
                                               "Too",
                                               "much",
                                               "instances",
                                               "missing",
                                               "not",
                                               "No",
                                               "set",
                                               "the",
                                               "of",
                                               "is",
                                               "failed",
                                               "invalid",
                                               "found",
                                               "index",
                                               "Index",
                                               "Token",
                                               "Basisexpression",
                                               "Argument fehlt!",
                                               "Keine Argumente!"};
// These match anywhere in a text, even inside a longer name: "TKa" alone catches "TKaMathParser".
// EnglishWords, by contrast, count only as whole words.
const std::vector<std::string> InternalPrefixes = {"TKa", "EKa", "Listenindex", "Node"};

// Why text is no text for a user, or empty.
std::string Fault(const std::string& text) {
    // The prefixes are tried first and need no look at the neighbouring letters. The first hit
    // ends the search, so a text is reported with one fault even if it has several.
    for (const std::string& prefix : InternalPrefixes)
        if (text.find(prefix) != std::string::npos)
            return "internal name " + prefix;
    // The comparison heeds upper and lower case, so words that may start a sentence stand in the
    // list in both spellings, such as "Error" and "error".
    for (const std::string& word : EnglishWords) {
        // Every occurrence has to be tried, not just the first. In "Fehlerindex, index" the first
        // "index" has a letter before it and is passed over, and the search goes on one character
        // later and finds the second.
        for (std::size_t at = text.find(word); at != std::string::npos;
             at = text.find(word, at + 1)) {
            // A position past the end counts as no letter, so a word that closes the text is still
            // a whole word. The cast is needed because std::isalpha is undefined for negative
            // values, which the bytes of UTF-8 umlauts are where char is signed.
            const auto letter = [&text](std::size_t i) {
                return i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]));
            };
            // A whole word (or a phrase): no letter right before or after.
            if ((at == 0 || !letter(at - 1)) && !letter(at + word.size()))
                return "English or internal word \"" + word + "\"";
        }
    }
    // The empty string means that nothing was found, and an empty text gets it too. Callers for
    // whom an empty text would be a failure therefore check for that themselves.
    return {};
}

// Uses EXPECT rather than ASSERT so that a loop over many texts goes on after a bad one and a
// single run names them all.
void ExpectUserText(const std::string& text, const std::string& where) {
    const std::string fault = Fault(text);
    EXPECT_TRUE(fault.empty()) << where << ": " << fault << " in \"" << text << "\"";
}

// A file that cannot be opened gives an empty string, not an exception. Binary mode keeps the
// bytes as they are on disk.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The string literals of a C++ source text (raw strings whole, escapes left as written).
std::vector<std::string> Literals(const std::string& source) {
    // One pass over the text. Each branch leaves i on the last character it used up, and the
    // loop's increment then steps past it.
    std::vector<std::string> literals;
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source.compare(i, 2, "//") == 0) {
            // Jumping to the line's end keeps quotation marks in comments from opening a literal.
            // The break matters for a comment on a last line without a newline: incrementing npos
            // would wrap to 0 and start the scan again for ever.
            i = source.find('\n', i);
            if (i == std::string::npos)
                break;
        } else if (source.compare(i, 3, "R\"(") == 0) {
            // Only the raw form without a delimiter is known here. For R"(ab)" starting at 0, end
            // is 5, the literal is the two characters from 3 on, and i becomes 6, the closing
            // quote. Stopping at the bracket would let that quote open a new literal.
            const std::size_t end = source.find(")\"", i + 3);
            literals.push_back(source.substr(i + 3, end - i - 3));
            i = end + 1;
        } else if (source[i] == '"') {
            // A backslash skips the character after it, so an escaped quote does not end the
            // literal. In "a\"b" end moves over 1, 2, 4 and stops at the closing quote at 5.
            std::size_t end = i + 1;
            while (end < source.size() && source[end] != '"')
                end += source[end] == '\\' ? 2 : 1;
            literals.push_back(source.substr(i + 1, end - i - 1));
            i = end;
        }
    }
    return literals;
}

// Reads the headers as source text instead of using their constants, so each literal is checked,
// also those that no calculation in these tests brings up.
TEST(UserTextsTest, TheFrontEndsMessageTables) {
    for (const char* table : {"ui/core/common/core_messages.h", "ui/cli/help_text.h"}) {
        const std::string source = Slurp(fs::path(KALMOR_SOURCE_DIR) / table);
        // Without this an unreadable table would pass, since an empty source has no literals to
        // check.
        ASSERT_FALSE(source.empty()) << table;
        for (const std::string& literal : Literals(source))
            ExpectUserText(literal, table);
    }
}

TEST(UserTextsTest, EveryReasonOfTheParserOverTheCorporaAndGeneratedFormulas) {
    std::vector<std::string> formulas;
    for (const char* corpus : {"tests/data/parse_corpus.txt", "tests/data/formulas.txt"}) {
        std::istringstream lines(Slurp(fs::path(KALMOR_SOURCE_DIR) / corpus));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] != '#')
                formulas.push_back(
                    line.substr(line.find('\t') + 1, line.find('\t', line.find('\t') + 1)));
    }
    // Each file here is one formula, taken whole with any line break it ends in. The iterator's
    // order is unspecified, which does no harm because the reasons are gathered in a set.
    for (const auto& entry :
         fs::directory_iterator(fs::path(KALMOR_SOURCE_DIR) / "fuzz/corpus/formula"))
        formulas.push_back(Slurp(entry.path()));
    // Every way of cutting and mixing the pieces of formulas.
    const std::vector<std::string> pieces = {"1", "x",  "2.5", "+",     "-",  "*",   "/", "^",
                                             "!", "(",  ")",   "sin",   " ",  "ä",   "#", "1e",
                                             ".", "ln", "{0}", "1.2.3", "()", "sqrt"};
    // The seed is fixed and the generator's output is laid down by the standard. Taking remainders
    // instead of a library distribution, whose results may differ between implementations, gives
    // the same formulas everywhere.
    std::mt19937 random(20261226);
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        for (int k = 1 + static_cast<int>(random() % 8); k > 0; --k)
            text += pieces[random() % pieces.size()];
        formulas.push_back(text);
    }
    // 6001 operands in 12001 characters, a size that the mixtures of at most eight pieces never
    // come near.
    std::string huge = "1";
    for (int i = 0; i < 6000; ++i)
        huge += "+x";
    formulas.push_back(huge);

    // Thousands of formulas share a few reasons; the set keeps each one once, so a bad reason is
    // reported once.
    std::set<std::string> reasons;
    TKaMathTreeFunction function;
    // SetCreator takes the parser over, so nothing here deletes it. The plain pointer serves to
    // feed it one formula after another.
    auto* parser = new TKaMathParser(&function);
    function.SetCreator(parser);
    for (const std::string& formula : formulas) {
        parser->SetText(formula);
        parser->Execute();
        if (!parser->ErrorReason.empty())
            reasons.insert(parser->ErrorReason);
    }
    function.SetTree(nullptr);
    // Guards against an empty success: if the formulas were not read or the reasons stayed empty,
    // the loop below would have nothing to object to.
    EXPECT_GT(reasons.size(), 10u);
    for (const std::string& reason : reasons)
        ExpectUserText(reason, "reason");
}

TEST(UserTextsTest, EveryModesResultsAndMessagesOfFailingCalculations) {
    // Mixes values outside a function's domain, broken syntax, an empty input and an overflow:
    // 1e4000 fits an 80-bit long double, whose range ends near 1.19e4932, but the product 1e8000
    // does not.
    const std::vector<std::string> formulas = {
        "1/0",    "ln(0-1)",  "sqrt(0-1)", "2*(",    ")",   "x^x^x^x", "1e4000*1e4000", "0^0", "x!",
        "(0-1)!", "sin(1/x)", "abs(x)",    "tan(x)", "x/x", ""};
    for (const CalcMode mode :
         {CalcMode::Simple, CalcMode::Simplify, CalcMode::Iteration, CalcMode::Diff, CalcMode::Intg,
          CalcMode::DiffNum, CalcMode::IntgNum}) {
        for (const std::string& formula : formulas) {
            // A new calculator for each pair of mode and formula, so that no result, receipt or
            // setting of the pair before can be mistaken for this one's.
            Calculator calculator;
            calculator.Mode = mode;
            // Moves the lower bound from its default 1 to 0, where sin(1/x) and x/x have no value.
            calculator.Edits.IntgNumFromEdit = "0";
            calculator.Edits.MaxIterEdit = 3;
            calculator.SetInputText(formula);
            const std::optional<std::string> message = calculator.CalcButtonClick();
            const std::string where =
                formula + " in mode " + std::to_string(static_cast<int>(mode));
            // A click gives either a message or, without one, a result text; whichever the user
            // would see is checked. The receipt is checked in both cases.
            ExpectUserText(message.value_or(calculator.ResultText), where);
            ExpectUserText(calculator.Receipt.Lines(""), where);
        }
    }
    // The node limit, met by a long formula, is named by the formula's size.
    Calculator calculator;
    std::string huge = "x";
    for (int i = 0; i < 6000; ++i)
        huge += "+x";
    calculator.SetInputText(huge);
    calculator.CalcButtonClick();
    ExpectUserText(calculator.Receipt.Lines(""), "a long formula");
}

TEST(UserTextsTest, WhatTheConsoleWritesForCallsThatGoWrong) {
    // The single quotes are for the shell: they let brackets, stars and backslashes reach the
    // program unchanged. The doubled backslashes are C++ escapes, so '\\Q' arrives as \Q.
    const std::vector<std::string> calls = {"'2*('",
                                            "')'",
                                            "'sin()'",
                                            "'\\Q'",
                                            "'\\'",
                                            "--frobnicate",
                                            "--plot",
                                            "--plot /nonexistent/a.svg x",
                                            "--plot / x",
                                            "--range 5:1 --plot - x",
                                            "--size 1x1 --plot - x",
                                            "--table 1:0:1 x",
                                            "--table 0:1:1 '\\N' x",
                                            "--analyse ''",
                                            "--analyse '2*+'",
                                            "--analyse 'y'",
                                            "--analyse 'sqrt(0-1-x^2)'",
                                            "--max-iterations 0 x",
                                            "--delta",
                                            "'\\D0' x",
                                            "'\\Va=b' a",
                                            "'\\X1' x",
                                            "--details '1+(2'",
                                            "'1/0'"};
    for (const std::string& call : calls) {
        // Joins the error output to the standard output, since either may carry the message. The
        // empty standard input makes a call that would read from it meet the end at once instead
        // of waiting.
        const std::string command =
            std::string("LC_ALL=C ") + KALMOR_CLI + " " + call + " 2>&1 </dev/null";
        std::FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        char buffer[4096];
        std::size_t n;
        // Reads to the end before closing, so that the program can write all it has to say. The
        // exit status is not looked at; only the text counts here.
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        ::pclose(pipe);
        // A call that fails in silence would pass the word check, so some output is demanded
        // first.
        EXPECT_FALSE(out.empty()) << call;
        ExpectUserText(out, call);
    }
}

} // namespace
} // namespace kalmor
