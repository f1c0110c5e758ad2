// The calculator's calculation as a kalmor-cli command line ("Als Befehlszeile kopieren"):
// run by the console it gives the calculator's result, whatever the mode and its edits.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "ui/core/session/calculator.h"
#include "ui/core/session/command_text.h"

namespace kalmor {
namespace {

// Returns everything the command prints on standard output, newline included. Error output is
// dropped and standard input is empty, so a command that reads input sees end of file at once.
std::string RunLine(const std::string& line) {
    // The line starts with the program's name; the built one runs it.
    const std::string command = std::string("LC_ALL=C ") + KALMOR_CLI +
                                line.substr(std::string("kalmor-cli").size()) +
                                " 2>/dev/null </dev/null";
    // popen hands the string to a shell, so the quoting in the copied line is exercised along with
    // its options.
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    std::size_t n;
    // A failed popen skips the loop and yields an empty string, which can't match the expected
    // text because that ends in a newline. The buffer has no terminator, hence the append by
    // count.
    while (pipe != nullptr && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    if (pipe != nullptr)
        ::pclose(pipe);
    return out;
}

TEST(CopiedLineTest, TheCopiedLineGivesTheCalculatorsResult) {
    struct Case {
        const char* Note;
        CalcMode Mode;
        std::function<void(ModeEdits&)> Edit;
        std::string Formula;
    };
    const std::vector<Case> cases = {
        {"Newton with two steps does not converge", CalcMode::Iteration,
         [](ModeEdits& e) {
             // Newton's steps for x^2-2 from 1 give 1.5, then about 1.4167, still about 0.0025
             // above the root.
             e.StartEdit = "1";
             e.MaxIterEdit = 2;
         },
         "x^2-2"},
        {"Newton with a coarse accuracy", CalcMode::Iteration,
         [](ModeEdits& e) {
             e.StartEdit = "1";
             e.DeltaEdit = "0.1";
         },
         "x^2-2"},
        {"Newton with the defaults", CalcMode::Iteration, [](ModeEdits& e) { e.StartEdit = "3"; },
         "x^2-2"},
        {"Simpson", CalcMode::IntgNum,
         [](ModeEdits& e) {
             // Simpson's rule is exact for cubics, so this integral is 4 up to rounding.
             e.IntgNumFromEdit = "0";
             e.IntgNumToEdit = "2";
             e.IntgNumIntvEdit = "0.5";
         },
         "x^3"},
        {"the second derivative", CalcMode::Diff, [](ModeEdits& e) { e.DiffCountEdit = 2; }, "x^4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        // A fresh calculator for each case keeps one case's edits out of the next.
        Calculator calculator;
        calculator.Mode = c.Mode;
        c.Edit(calculator.Edits);
        calculator.SetInputText(c.Formula);
        // A true return ends the whole test here, so later cases don't run.
        ASSERT_FALSE(calculator.CalcButtonClick());
        const std::string line = ShellCommandLine(CalculationWords(calculator));
        EXPECT_EQ(RunLine(line), calculator.ResultText + "\n") << line;
    }
}

} // namespace
} // namespace kalmor
