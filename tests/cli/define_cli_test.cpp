// End-to-end tests of own functions in kalmor-cli: --define, definition lines of a batch, the
// refusals, and the graph, table and analysis of a formula with calls.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the command-line binary through a shell and compares what it prints, and in places its exit
// status, with literal texts or with a second run on the same formula written out by hand. A test
// builds shell words, passes them to RunCli and checks the result that comes back; lines for the
// binary's standard input travel through a temporary file. That file has one name per process, so
// calls must follow one another. Status stays -1 when the pipe can't be opened or the shell
// doesn't exit normally.
struct CliOutput {
    std::string Out;
    int Status = -1;
};

// Runs the console with the shell words and input as standard input; standard error is
// dropped unless errToOut.
CliOutput RunCli(const std::string& words, const std::string& input = "", bool errToOut = false,
                 const std::string& locale = "C.UTF-8") {
    const fs::path in =
        fs::temp_directory_path() / ("kalmor-define-in-" + std::to_string(::getpid()));
    // The unnamed stream ends with this statement, which flushes and closes the file before the
    // shell opens it.
    std::ofstream(in, std::ios::binary) << input;
    // The words go in as they are, so callers quote them for the shell. With 2>&1 both streams
    // share the pipe and land in Out.
    const std::string command = "LC_ALL=" + locale + " " KALMOR_CLI " " + words +
                                (errToOut ? " 2>&1" : " 2>/dev/null") + " <" + in.string();
    CliOutput run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe != nullptr) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            run.Out.append(buffer, n);
        const int status = ::pclose(pipe);
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::remove(in);
    return run;
}

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

constexpr const char* Defines = "--define 'f(x) = x^2 - 1' --define='k(x; a) = a*x^2'";

TEST(DefineCliTest, DefinitionsCallsAndRefusalsLineByLine) {
    struct Case {
        const char* Note;
        std::string Words;
        std::string Input;
        std::string Out;
        int Status;
    };
    // Worked values: f(3)*k(2; 1) = 8*4 = 32, g(2) = 3*2 = 6, k(2; 3)+f(3) = 12+8 = 20. After the
    // refused f(x; x) the last line still gives f(2) = 3, so a refusal leaves the earlier
    // definition in place, and the status is 1 although a good line came last.
    const std::vector<Case> cases = {
        {"calls in the formula words", std::string(Defines) + " 'f(3)*k(2; 1)'", "", "32\n", 0},
        {"a definition line prints as the printer writes it", Defines,
         "g(t) = f(t)*2\ng(2)\nk(2; 3) + f(3)\n", "g(t) = (t^2-1)*2\n6\n20\n", 0},
        {"a refused definition line and a wrong call", Defines,
         "sin(x) = 2\nf(x; x) = x\nk(1)\nf(2)\n",
         "\"sin\" ist eine eingebaute Funktion und kann nicht neu definiert werden\n"
         "Der Parameter \"x\" kommt in der Definition zweimal vor\nSyntaxfehler\n3\n",
         1},
        {"a recursion", Defines, "f(x) = f(x)+1\n",
         "Rekursive Definition: \"f\" ruft sich selbst auf\n", 1},
        {"the comma separates arguments in the C locale", Defines, "k(2, 3)\n", "12\n", 0},
        {"symbolic derivative of the expanded formula", std::string(Defines) + " '\\D1' 'f(x)*x'",
         "", "2*x*x+x^2-1\n", 0},
        {"a refused --define is a usage error", "--define 'ln(x)=x' 1", "", "", 2},
        {"--define without its text", "--define", "", "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        const CliOutput run = RunCli(c.Words, c.Input);
        EXPECT_EQ(run.Out, c.Out);
        EXPECT_EQ(run.Status, c.Status);
    }
}

TEST(DefineCliTest, ARefusedDefineSaysWhy) {
    // q is accepted and ln refused; the expected text is the whole output, so the formula 1 must
    // not print a result.
    const CliOutput run = RunCli("--define 'q(x)=x' --define 'ln(x)=x' 1", "", true);
    EXPECT_EQ(run.Out, "kalmor-cli: --define: \"ln\" ist eine eingebaute Funktion und kann nicht "
                       "neu definiert werden\nHilfe: kalmor-cli --help\n");
}

TEST(DefineCliTest, TheNamesOfConstantsAndSetVariablesAreRefused) {
    // The y cases put \Vy=3 before and after the --define: the clash has to be found in either
    // order.
    const struct {
        const char* Words;
        const char* Name;
    } cases[] = {
        {"--define 'e(x)=x+1' e", "e"},         {"--define 'Pi(x)=x' 'Pi*2'", "Pi"},
        {"'\\Vy=3' --define 'y(t)=t' y", "y"},  {"--define 'y(t)=t' '\\Vy=3' y", "y"},
        {"--analyse --define 'e(x)=x' x", "e"}, {"--intersect --define 'e(x)=x' 'x; e'", "e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Words);
        const CliOutput run = RunCli(c.Words, "", true);
        EXPECT_EQ(run.Out, "kalmor-cli: --define: \"" + std::string(c.Name) +
                               "\" ist bereits eine Variable und kann nicht als Funktion "
                               "definiert werden\nHilfe: kalmor-cli --help\n");
        EXPECT_EQ(run.Status, 2);
    }
}

TEST(DefineCliTest, UnderAGermanLocaleTheCommaIsTheDecimalSeparator) {
    // 2,5 * 1,5 * 2 gives 7,5, whereas k(2,5) holds one argument, 2.5, and is refused for its
    // count.
    const std::string words = "--define 'k(x; a) = 2,5*a*x'";
    EXPECT_EQ(RunCli(words + " 'k(2; 1,5)'", "", false, "de_DE.UTF-8").Out, "7,5\n");
    const CliOutput ambiguous = RunCli(words + " 'k(2,5)'", "", true, "de_DE.UTF-8");
    EXPECT_NE(ambiguous.Out.find("Die Funktion \"k\" erwartet 2 Argumente, nicht 1"),
              std::string::npos)
        << ambiguous.Out;
}

TEST(DefineCliTest, GraphTableAndAnalysisOfCallsAreThoseOfTheWrittenOutFormula) {
    // g calls f, so the expansion goes through two levels; the written-out formula keeps the -1+1
    // that this leaves.
    const std::string defines = "--define 'f(x)=x^2-1' --define 'g(x)=f(x)+1'";
    const fs::path called = fs::temp_directory_path() / "kalmor-define-called.svg";
    const fs::path written = fs::temp_directory_path() / "kalmor-define-written.svg";
    ASSERT_EQ(RunCli(defines + " --plot " + called.string() + " 'g(x)/f(x)'").Status, 0);
    ASSERT_EQ(RunCli("--plot " + written.string() + " '(x^2-1+1)/(x^2-1)'").Status, 0);
    // Two empty texts would be equal too; the pole, where f(x) = 0 at -1 and 1, shows that a graph
    // was drawn.
    EXPECT_EQ(Slurp(called), Slurp(written));
    EXPECT_NE(Slurp(called).find("class=\"pole\""), std::string::npos);
    fs::remove(called);
    fs::remove(written);
    // The steps land on x = -1 and x = 1, where the denominator is zero, so the cells without a
    // value are compared as well.
    EXPECT_EQ(RunCli(defines + " --table -2:2:1 'g(x)/f(x)'").Out,
              RunCli("--table -2:2:1 '(x^2-1+1)/(x^2-1)'").Out);
    const CliOutput analysis = RunCli(defines + " --analyse 'f(x)*g(x)'");
    EXPECT_EQ(analysis.Status, 0);
    EXPECT_EQ(analysis.Out, RunCli("--analyse '(x^2-1)*(x^2-1+1)'").Out);
}

} // namespace
