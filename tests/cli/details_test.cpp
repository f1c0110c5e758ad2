// Tests of kalmor-cli --details and of what it writes on standard error: a refusal's place, new
// variables and where an evaluation error arose.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Checks which text the binary puts on standard output and which on standard error, with and
// without --details. RunCli quotes each word, sends both streams to files of their own and returns
// their contents, so a test can require that a message appears on one stream and is absent from
// the other. The exit status is not kept; refusals are recognised by their text. The three files
// carry the process id but no counter, so two runs in one process must not overlap.
struct Output {
    std::string Out;
    std::string Err;
};

// A single quote can't stand inside single quotes, so it closes the word, adds an escaped quote
// and opens it again: a'b becomes 'a'\''b'. Backslashes, brackets and blanks, as in \Vx=2 or 1+(2,
// then reach the binary unchanged.
std::string Quoted(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// kalmor-cli with the words, standard input from input, in the C locale.
Output RunCli(const std::vector<std::string>& words, const std::string& input = "") {
    const fs::path base = fs::temp_directory_path() / ("details_test_" + std::to_string(getpid()));
    { std::ofstream(base.string() + ".in", std::ios::binary) << input; }
    std::string command = "LC_ALL=C " + Quoted(KALMOR_CLI);
    for (const std::string& word : words)
        command += " " + Quoted(word);
    command += " <" + base.string() + ".in >" + base.string() + ".out 2>" + base.string() + ".err";
    // std::system gives -1 when the shell could not be started or waited for. A refusal by the
    // binary gives another value and passes here.
    EXPECT_NE(std::system(command.c_str()), -1);
    // Both files are read before the loop below removes them.
    Output output{ReadFile(base.string() + ".out"), ReadFile(base.string() + ".err")};
    for (const char* ending : {".in", ".out", ".err"})
        fs::remove(base.string() + ending);
    return output;
}

TEST(DetailsTest, DetailsAddTheReceiptAfterEachResultLine) {
    struct Case {
        const char* Note;
        std::vector<std::string> Words;
        std::string Input;
        std::string Out;
    };
    // In 1+(2 the open bracket is the third character, hence "Zeichen 3", whether the formula
    // comes as a word or as an input line. The plain sum shows that --details adds nothing when
    // there is nothing to tell, and the batch shows that each receipt follows its own result line.
    const std::vector<Case> cases = {
        {"Newton",
         {"--details", "\\N", "\\Vx=2", "x^2-1"},
         "",
         "1\n  Verfahren: Newton\n  Grund: konvergiert\n  Schritte: 7\n  Auswertungen: 14\n"
         "  Letzter Schritt: 0\n  Residuum: 0\n"},
        {"a plain value has nothing to add", {"--details", "2+3"}, "", "5\n"},
        {"a refusal, its place counted from the formula's first character",
         {"--details", "1+(2"},
         "",
         "Syntaxfehler\n  Verfahren: Formel lesen\n"
         "  Grund: Klammer zu fehlt: diese ( wird nicht geschlossen\n  Stelle: Zeichen 3\n"},
        {"the same formula as an input line has the same place",
         {"--details"},
         "1+(2\n",
         "Syntaxfehler\n  Verfahren: Formel lesen\n"
         "  Grund: Klammer zu fehlt: diese ( wird nicht geschlossen\n  Stelle: Zeichen 3\n"},
        {"each line of a batch",
         {"--details"},
         "Pii\n1/0\n",
         "0\n  Neue Variable: Pii\nDivision durch 0\n  Fehlerort: 1/0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        const Output output = RunCli(c.Words, c.Input);
        EXPECT_EQ(output.Out, c.Out);
        // Walks the output line by line. It counts on a newline after the last line too: end + 1
        // then equals the size and ends the loop.
        for (std::size_t start = 0; start < output.Out.size();) {
            const std::size_t end = output.Out.find('\n', start);
            const std::string line = output.Out.substr(start, end - start);
            // Receipt lines are told from result lines by their two leading blanks; only they must
            // have the form of name, colon and value.
            if (line.starts_with("  ")) {
                EXPECT_NE(line.find(": "), std::string::npos) << "\"Name: Wert\": " << line;
            }
            start = end + 1;
        }
    }
}

TEST(DetailsTest, WithoutDetailsStandardOutputKeepsOneLinePerResult) {
    EXPECT_EQ(RunCli({"\\N", "\\Vx=1", "x^2-1"}).Out, "1\n");
    // The refused second line takes up one line of output and doesn't stop the batch: 2*3 still
    // gives 6.
    EXPECT_EQ(RunCli({}, "Pii\n1+(2\n2*3\n").Out, "0\nSyntaxfehler\n6\n");
}

TEST(DetailsTest, StandardErrorShowsTheRefusalsPlaceNewVariablesAndTheErrorsOrigin) {
    struct Case {
        const char* Note;
        std::string Input;
        std::string Err;
    };
    // The caret line has one blank for each character before the place: two before the bracket in
    // 1+(2*3, eight before the underscore in Zinssatz_Jahr. A longer place is underlined to its
    // end, so the five characters of 1.2.3 give ^~~~~. Counting bytes instead of characters would
    // matter after ä, which takes two in UTF-8.
    const std::vector<Case> cases = {
        {"a caret under the open bracket", "1+(2*3\n",
         "1+(2*3\n  ^\nKlammer zu fehlt: diese ( wird nicht geschlossen\n"},
        {"the whole bad number", "2*1.2.3\n", "2*1.2.3\n  ^~~~~\nKeine gültige Zahl: 1.2.3\n"},
        {"a refused formula creates no variable: the next line does", "Zinssatz_Jahr*2\nZinssatz\n",
         "Zinssatz_Jahr*2\n        ^\nIllegales Zeichen: _\nNeue Variable: Zinssatz\n"},
        {"a character beyond ASCII is one column", "1+ä-#\n", "1+ä-#\n  ^\nIllegales Zeichen: ä\n"},
        {"a typo creates a variable", "2*Pii\n", "Neue Variable: Pii\n"},
        {"ln at -2", "ln(0-2)\n", "Fehlerort: ln(0-2) mit Argument -2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        EXPECT_EQ(RunCli({}, c.Input).Err, c.Err);
    }
    EXPECT_EQ(RunCli({"\\Vx=1", "1/(x-1)"}).Err, "Fehlerort: 1/(x-1) bei x = 1\n");
    // The words are joined by blanks to 1 + (2*3, where four characters precede the bracket, so
    // the caret stands after four blanks.
    EXPECT_EQ(RunCli({"1", "+", "(2*3"}).Err, "1 + (2*3\n    ^\nKlammer zu fehlt: diese ( wird "
                                              "nicht geschlossen\n")
        << "formula words are echoed without the blank in front";
}

TEST(DetailsTest, ALongFormulaIsEchoedAsAWindowAroundThePlace) {
    // Far beyond the node limit: the reason names the size, the echo stays short.
    std::string huge = "1";
    // Makes 400001 characters. They go in as standard input because Linux limits the length of a
    // single command-line argument to less than that.
    for (int i = 0; i < 200000; ++i)
        huge += "+x";
    const Output run = RunCli({}, huge + "\n");
    EXPECT_EQ(run.Out, "Syntaxfehler\n");
    // The limit covers the whole of standard error, echo, caret line and reason together, against
    // an input a thousand times as long.
    EXPECT_LT(run.Err.size(), 400u) << run.Err.substr(0, 400);
    EXPECT_NE(run.Err.find("\nFormel zu groß: mehr als 10000 Rechenschritte\n"), std::string::npos)
        << run.Err.substr(0, 400);
    const std::size_t caret = run.Err.find('^');
    ASSERT_NE(caret, std::string::npos);
    // The caret stands under the window's character of the place, after the cut mark.
    const std::string echo = run.Err.substr(0, run.Err.find('\n'));
    // A cut mark at both ends means that the place lies inside the formula, with text left out
    // before and after it.
    EXPECT_TRUE(echo.starts_with("…") && echo.ends_with("…")) << echo;

    // The window holds 30 characters on each side of the place: before the bracket 29 ones and the
    // plus sign, after it 30 twos. The other characters give way to the cut marks.
    const std::string refused = std::string(100, '1') + "+(" + std::string(100, '2');
    const std::string near = RunCli({}, refused + "\n").Err;
    EXPECT_EQ(near.substr(0, near.find('\n')),
              "…" + std::string(29, '1') + "+(" + std::string(30, '2') + "…");
}

TEST(DetailsTest, AWarningReachesStandardErrorWithoutDetails) {
    // The exact value is 1 - 0.2537 = 0.7463. The printed 0.716666666666667 is off by about 0.03,
    // which is what the warning is about.
    const std::vector<std::string> jump = {"\\I",  "\\M",    "\\Vx=0",
                                           "\\T1", "\\L0.1", "heav(x-0.2537)"};
    const Output plain = RunCli(jump);
    EXPECT_EQ(plain.Out, "0.716666666666667\n") << "standard output as before";
    EXPECT_EQ(plain.Err, "Warnung: Sprung bei x = 0.2537: die Fehlerschätzung ist unzuverlässig\n");
    std::vector<std::string> detailed = jump;
    // The same words with --details in front: the warning moves into the receipt on standard
    // output and must not appear a second time on standard error.
    detailed.insert(detailed.begin(), "--details");
    const Output details = RunCli(detailed);
    EXPECT_EQ(details.Err, "") << "the receipt lines say it";
    EXPECT_NE(details.Out.find("  Warnung: Sprung bei x = 0.2537"), std::string::npos);
    // The positive root is 1e-12, tiny beside the starting value 1. The run after it, with its
    // root near 1.41, is the counterpart that must stay silent.
    EXPECT_EQ(RunCli({"\\N", "\\Vx=1", "x^2-1e-24"}).Err,
              "Warnung: der Differenzenschritt ist so groß wie die Nullstelle: nur wenige "
              "Stellen sind richtig\n");
    EXPECT_EQ(RunCli({"\\N", "\\Vx=1", "x^2-2"}).Err, "") << "nothing to warn of";
}

TEST(DetailsTest, PreciseTakesTheAccurateMethodsWithTheModesSwitches) {
    struct Case {
        std::vector<std::string> Words;
        std::string Out;
        std::string Method;
    };
    // The results can be checked by hand: 1 - 0.2537 = 0.7463 in spite of the jump; 1/sqrt(x) from
    // 0 to 1 gives 2 although it is unbounded at 0; the second derivative of x^3 is 6*x, at 3 that
    // is 18; and the root of 2 is 1.41421356237310 to 15 digits, printed without the closing zero.
    const std::vector<Case> cases = {
        {{"\\I", "\\M", "\\Vx=0", "\\T1", "\\L0.1", "heav(x-0.2537)"},
         "0.7463\n",
         "  Verfahren: genau: Gauß-Kronrod adaptiv (61 Punkte)\n"},
        {{"\\I", "\\M", "\\Vx=0", "\\T1", "1/sqrt(x)"},
         "2\n",
         "  Verfahren: genau: doppelt-exponentielle Regel (tanh-sinh)\n"},
        {{"\\D2", "\\M", "\\Vx=3", "x^3"},
         "18\n",
         "  Verfahren: genau: symbolische Ableitung, ausgewertet\n"},
        {{"\\N", "\\Vx=1", "x^2-2"},
         "1.4142135623731\n",
         "  Verfahren: genau: Newton mit symbolischer Ableitung\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Out);
        std::vector<std::string> words = c.Words;
        words.insert(words.begin(), "--precise");
        // Without --details the result line has to be the entire output, which shows that
        // --precise alone adds no receipt.
        EXPECT_EQ(RunCli(words).Out, c.Out);
        words.insert(words.begin(), "--details");
        const std::string details = RunCli(words).Out;
        // Out ends with a newline, so this prefix test compares the complete first line and not
        // just its leading digits.
        EXPECT_EQ(details.substr(0, c.Out.size()), c.Out);
        EXPECT_NE(details.find(c.Method), std::string::npos) << details;
    }
}

TEST(DetailsTest, TheAccurateMethodsRefuseADivergentIntegralAndWarnWhereNoDigitIsSure) {
    const Output divergent = RunCli({"--precise", "\\I", "\\M", "\\T1", "1/x"});
    EXPECT_EQ(divergent.Out,
              "Das Integral divergiert: die Singularität bei x = 0 ist nicht integrierbar\n");
    // Near 0 the swings of sin(1/x)/x grow like 1/x, and the integral is refused. Those of
    // sin(1/x), tested further down, stay between -1 and 1, and there a warning on standard error
    // is enough.
    const Output swinging = RunCli({"--precise", "\\I", "\\M", "\\T1", "sin(1/x)/x"});
    EXPECT_EQ(swinging.Out, "Das Integral ist so nicht bestimmbar: der Integrand schwingt bei "
                            "x = 0, ohne abzuklingen\n");
    const Output noDigit = RunCli({"--precise", "\\D50", "\\M", "sin(x)"});
    EXPECT_EQ(noDigit.Err, "Warnung: die Fehlerschätzung reicht bis an die erste Stelle des "
                           "Ergebnisses: keine Stelle ist gesichert\n");
    const Output oscillating = RunCli({"--precise", "\\I", "\\M", "\\T1", "sin(1/x)"});
    EXPECT_EQ(oscillating.Err,
              "Warnung: Schwingung am Rand bei x = 0: die Fehlerschätzung ist unzuverlässig\n");
    // The counterpart to the cases above: a singularity at 0 that can be integrated gives neither
    // refusal nor warning.
    EXPECT_EQ(RunCli({"--precise", "\\I", "\\M", "\\T1", "1/sqrt(x)"}).Err, "");
}

TEST(DetailsTest, HelpListsTheReceiptNames) {
    const std::string help = RunCli({"--help"}).Out;
    // Looks for presence alone, so the help text may be reworded or reordered as long as these
    // names stay in it.
    for (const char* name : {"--details", "Schritte", "Residuum", "Fehlerschätzung", "Grund",
                             "Neue Variable", "Fehlerort", "Stelle", "Schnittstellen"})
        EXPECT_NE(help.find(name), std::string::npos) << name;
}

} // namespace
