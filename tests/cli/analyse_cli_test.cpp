// End-to-end tests of kalmor-cli --analyse through its binary: the report's lines, the
// interval, the exit codes.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Runs the real binary with --analyse through a shell and checks what it prints and how it exits.
// Analyse builds the command line, collects both output streams into Out and puts the exit code
// into Status. The tests then look for expected passages inside Out, so their order in the report
// is not checked. Arguments are shell text, which is why formulas and switches carry their own
// single quotes.
struct CliOutput {
    std::string Out; // standard output and error together
    int Status = -1;
};

CliOutput Analyse(const std::string& arguments) {
    // KALMOR_CLI is a string literal joined to its neighbours at compile time. The German locale
    // is why the tests expect decimal commas, and /dev/null as input keeps the program from
    // waiting on a terminal.
    const std::string command =
        "LC_ALL=de_DE.UTF-8 " KALMOR_CLI " --analyse " + arguments + " 2>&1 </dev/null";
    CliOutput run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    std::size_t n;
    // Reads to the end before pclose, since a program blocked on a full pipe could not finish.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.Out.append(buffer, n);
    const int status = ::pclose(pipe);
    // Anything but a normal exit stays -1, which no test expects.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(AnalyseCliTest, PrintsOneFactPerLine) {
    const CliOutput run = Analyse("--range 0:5 'x^2-2'");
    EXPECT_EQ(run.Status, 0) << run.Out;
    // An entry with inner line feeds also fixes that its lines follow each other directly: f(0) =
    // -2 comes right before f(0,5) = 0,25-2 = -1,75.
    for (const char* line :
         {"Funktion: f(x) = x^2-2\n", "Intervall: [0; 5]\n", "f'(x) = 2*x\n", "[Nullstellen]\n",
          "Nullstelle: x ≈ 1,4142135623731 (einfach; ", "Minimum: x = 0, y = -2\n",
          "[Wertetabelle]\nf(0) = -2\nf(0,5) = -1,75\n", "f(5) = 23\n"})
        EXPECT_NE(run.Out.find(line), std::string::npos) << line << "\n" << run.Out;
}

TEST(AnalyseCliTest, SwitchesSetTheVariableAndItsParameters) {
    // With a = 4 the formula is 4*t^2-1, which is zero at t = -0,5 and t = 0,5.
    const CliOutput run = Analyse("'\\Xt' '\\Va=4' --range=-1:1 'a*t^2-1'");
    EXPECT_EQ(run.Status, 0) << run.Out;
    EXPECT_NE(run.Out.find("Nullstelle: t = -0,5 (einfach)\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("Nullstelle: t = 0,5 (einfach)\n"), std::string::npos) << run.Out;
}

TEST(AnalyseCliTest, ExitCodes) {
    // Status 1 goes with a formula that cannot be analysed, 2 with a wrong command line. The caret
    // under "2*+" stands in the third column, at the sign where the operand was expected.
    struct {
        const char* Arguments;
        int Status;
        const char* Text;
    } const cases[] = {
        {"'2*+'", 1, "Syntaxfehler\n2*+\n  ^\nNach * fehlt ein Operand\n"},
        {"'sqrt(0-x^2-1)'", 1, "Die Formel ist im Intervall nirgends definiert\n"},
        {"--range 1:1 x", 2, "--range \"1:1\": ungültiges Intervall"},
        {"--range 5:1 x", 2,
         "--range \"5:1\": ungültiges Intervall, erwartet A:B mit A kleiner als B"},
        {"--range a:b x", 2, "ungültiges Intervall"},
        {"--weird x", 2, "unbekannte Option \"--weird\""},
        {"x --range", 2, "--range \"\": ungültiges Intervall"},
        {"", 2, "--analyse ohne Formel"},
        {"''", 2, "--analyse ohne Formel"},
        // The analysis is of the formula itself: a mode switch is refused, not ignored.
        {"'\\I' x", 2, "--analyse untersucht die Formel selbst"},
        {"'\\D2' 'x^3'", 2, "--analyse untersucht die Formel selbst"},
        {"'\\N' 'x^2-2'", 2, "--analyse untersucht die Formel selbst"},
        {"--range 0:1 'x^2+a'", 0, "Neue Variable: a\n"},
        {"'y^2-1'", 0, "Hinweis: Die Formel hängt nicht von x ab\n"},
        {"'1/x'", 0, "Polstelle: x = 0 (mit Vorzeichenwechsel)\n"},
    };
    for (const auto& c : cases) {
        const CliOutput run = Analyse(c.Arguments);
        EXPECT_EQ(run.Status, c.Status) << c.Arguments << "\n" << run.Out;
        EXPECT_NE(run.Out.find(c.Text), std::string::npos) << c.Arguments << "\n" << run.Out;
    }
}

} // namespace
