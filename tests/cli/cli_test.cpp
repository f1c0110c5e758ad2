// End-to-end tests of kalmor-cli through its binary: arguments, batches on standard input,
// exit codes, the locale's decimal separator and Ctrl+C.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Starts the kalmor-cli binary as a child process and compares its output, error text and exit
// status with expected values. RunCliOn forks, reads standard output through a pipe and sends
// standard error to a file; RunCli puts an input file in front of it, and Check runs whole tables
// of cases. RunInteractive types keys on a pseudo-terminal instead. Every run ends in Reap, which
// collects the status and the error text. Temporary names are built from the test's process id, so
// runs inside one test process must follow one another.
struct CliRun {
    std::string Out;
    std::string Err;
    int Status = -1;
};

// Collects until read returns 0 or fails. On a pipe the 0 comes only after every writing end is
// closed, so the parent has to close its own copy before calling this.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// Whether process pid has a handler for SIGINT (its caught-signal mask in /proc).
bool CatchesInterrupt(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // The mask is hexadecimal and signal n is bit n-1: SIGINT is 2, so a mask ending in 2 shifted
    // right by 1 gives 1. stoull skips the tab after the colon. A process without a readable
    // status file counts as not catching the signal.
    while (std::getline(status, line))
        if (line.starts_with("SigCgt:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1;
    return false;
}

// Waits for the child, takes its exit status and the standard error it wrote to errFile.
void Reap(pid_t child, const fs::path& errFile, CliRun& run) {
    // The wait comes before the file is read, because only after the child's end is its error text
    // complete.
    int status = 0;
    ::waitpid(child, &status, 0);
    // A death by signal is reported the way shells do it: SIGINT gives 128 + 2 = 130.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream errIn(errFile, std::ios::binary);
    run.Err.assign(std::istreambuf_iterator<char>(errIn), {});
    fs::remove(errFile);
}

// Runs the binary with args, inputFd as its standard input (closed when -1) and extra
// environment settings; with interrupt, SIGINT goes to it again and again from the moment it
// catches the signal (and, with ready, from when ready() holds) until it ends, so a slow
// start cannot make the test fail.
CliRun RunCliOn(const std::vector<std::string>& args, int inputFd,
                const std::vector<std::string>& env = {}, bool interrupt = false,
                const std::function<bool()>& ready = {}) {
    // With standard error in a file the parent has only one pipe to read. Two pipes read one after
    // the other could block the child as soon as the second was full.
    const fs::path errFile =
        fs::temp_directory_path() / ("kalmor-cli-err-" + std::to_string(::getpid()));
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // Opened before descriptor 0 may be closed below; the other way round the file would get
        // the free number 0 and become the child's standard input.
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (inputFd >= 0)
            ::dup2(inputFd, 0);
        else
            ::close(0);
        ::dup2(out[1], 1);
        ::dup2(err, 2);
        ::close(out[0]);
        // putenv keeps the pointer instead of a copy. That is enough here, since the child's copy
        // of env lives until execv replaces the process.
        for (const std::string& setting : env)
            ::putenv(const_cast<char*>(setting.c_str()));
        // The first entry is the program's own name by convention, and execv finds the end of the
        // list by the null pointer added last.
        std::vector<char*> argv{const_cast<char*>(KALMOR_CLI)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(KALMOR_CLI, argv.data());
        // Reached only when execv fails. _Exit skips the exit handlers and stream buffers that
        // fork copied from the test process, which would otherwise run or be written twice.
        std::_Exit(127);
    }
    ::close(out[1]);
    // Written by this thread and read by the interrupter, so it has to be atomic. The interrupter
    // holds it by reference and must be joined before this function returns.
    std::atomic<bool> ended{false};
    std::thread interrupter;
    if (interrupt)
        interrupter = std::thread([child, &ended, &ready] {
            // A program that never installs its handler is killed by the first signal after
            // 20 s, which fails the test instead of hanging it.
            for (int waited = 0;
                 !ended && !(CatchesInterrupt(child) && (!ready || ready())) && waited < 2000;
                 ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Repeats the signal because one may only stop the current line of a batch; the loop
            // ends once the output is closed.
            while (!ended) {
                ::kill(child, SIGINT);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    CliRun run;
    // Blocks until the child closes its output, so this line also sets how long the signals go on.
    run.Out = ReadAll(out[0]);
    ::close(out[0]);
    // The child has closed its output; it is not reaped yet, so no signal can reach another
    // process that got its number.
    ended = true;
    // The join has to come before Reap: after waitpid the process number may belong to another
    // process, and a late kill would hit that one.
    if (interrupter.joinable())
        interrupter.join();
    Reap(child, errFile, run);
    return run;
}

// RunCliOn with input as standard input, from a file, so not a terminal.
CliRun RunCli(const std::vector<std::string>& args, const std::string& input = "",
              const std::vector<std::string>& env = {}, bool interrupt = false) {
    const fs::path inputFile =
        fs::temp_directory_path() / ("kalmor-cli-input-" + std::to_string(::getpid()));
    // The temporary stream is destroyed at the end of this statement, which writes out its buffer;
    // the open on the next line therefore sees the full text.
    std::ofstream(inputFile, std::ios::binary) << input;
    const int in = ::open(inputFile.c_str(), O_RDONLY);
    // With interrupt, the signals start once the program has read its input.
    const auto inputRead = [in, &input] {
        return ::lseek(in, 0, SEEK_CUR) == static_cast<off_t>(input.size());
    };
    CliRun run = RunCliOn(args, in, env, interrupt, inputRead);
    ::close(in);
    fs::remove(inputFile);
    return run;
}

// One command line with its expected result. Out must match standard output completely, line feeds
// included; standard error is not compared, only shown when a case fails.
struct Case {
    const char* Note;
    std::vector<std::string> Args;
    std::string Input;
    std::string Out;
    int Status;
};

// Each case gets a process of its own, so no variable reaches the next one, and a failed case does
// not keep the rest from running.
void Check(const std::vector<Case>& cases, const std::vector<std::string>& env = {}) {
    for (const Case& c : cases) {
        const CliRun run = RunCli(c.Args, c.Input, env);
        EXPECT_EQ(run.Out, c.Out) << c.Note << "\nstderr: " << run.Err;
        EXPECT_EQ(run.Status, c.Status) << c.Note << "\nstderr: " << run.Err;
    }
}

// Failures of the calculation itself appear on standard output with status 1. The expected digits
// include the error of the numerical methods: the derivative of y^3 at 2 is 12, but
// 12.0000000040921 is what the method gives, so a change to its step size changes this text. The
// variables a and t in the "parse moves" cases are new and count as 0, which leaves y*y from 0 to
// 1, or 1/3.
TEST(CliTest, FormulaWordsGiveOneResultLine) {
    Check({
        {"words join into one formula", {"1", "+", "2"}, "", "3\n", 0},
        {"a variable from the command line", {"2*x+1", "\\Vx=3"}, "", "7\n", 0},
        {"an evaluation error is a result line with status 1",
         {"1/0"},
         "",
         "Division durch 0\n",
         1},
        {"a syntax error", {"1+"}, "", "Syntaxfehler\n", 1},
        {"symbolic derivative in the \\X variable", {"\\D", "\\Xt", "t^2"}, "", "2*t\n", 0},
        {"simplification", {"\\C", "x*0"}, "", "0\n", 0},
        {"Newton", {"\\N", "\\Xt", "\\Vt=2", "t^2-2"}, "", "1.4142135623731\n", 0},
        {"Simpson", {"\\I", "\\M", "\\T1", "\\L0.25", "x"}, "", "0.5\n", 0},
        {"Simpson in a variable the parse moves",
         {"\\I", "\\M", "\\Xy", "\\T1", "y*y+t"},
         "",
         "0.333333333333333\n",
         0},
        {"numerical derivative in a variable the parse moves",
         {"\\D1", "\\M", "\\Xy", "\\Vy=2", "y^3+a"},
         "",
         "12.0000000040921\n",
         0},
        {"Newton in a variable the parse moves",
         {"\\N", "\\Xy", "\\Vy=1", "y^2-2+a"},
         "",
         "1.4142135623731\n",
         0},
        {"an error-box message is the output line",
         {"\\I", "\\M", "\\T1", "\\L0", "x"},
         "",
         "Intervall bei der numerischen Integration ist \"0\"!\n",
         1},
        {"formula words ignore standard input", {"2^10"}, "5\n6\n", "1024\n", 0},
    });
}

// One failed line is enough for status 1, even when later lines succeed: with x = 3 the first
// batch gives 6, an error and 4. Each input line still has its own output line, so the two can be
// matched by number.
TEST(CliTest, StandardInputIsABatchWithOneLinePerLine) {
    Check({
        {"variables are kept from line to line",
         {"\\Vx=3"},
         "x*2\n1/0\nx+1\n",
         "6\nDivision durch 0\n4\n",
         1},
        {"all results give status 0", {}, "2+3\nPi*2\n", "5\n6.28318530717959\n", 0},
        {"a last line without line feed, and CR LF lines", {}, "1+1\r\n2+2", "2\n4\n", 0},
        {"the mode comes from the switches", {"\\D1"}, "x^2\nsin(x)\n", "2*x\ncos(x)\n", 0},
        {"no input, no output", {}, "", "", 0},
    });
}

// In the split case 65532 blanks and "1+1" make 65535 bytes, so the CR is byte 65536, the last one
// of the first read, and its LF opens the second.
TEST(CliTest, EveryBatchLineGivesOneOutputLine) {
    // The reader takes 64 KiB at a time: a CR as the last byte of one read and its LF as the
    // first of the next end one line.
    const std::string crAtChunkEnd = std::string(65535 - 3, ' ') + "1+1\r\n2+2\n";
    // Blanks and digit together are 1048576 bytes without the line feed, just the limit of 1 MiB;
    // the next text is one byte longer and must be refused.
    const std::string longest = std::string((1 << 20) - 1, ' ') + "7\n";
    const std::string tooLong = std::string(1 << 20, ' ') + "7\n";
    // Texts with a NUL need an explicit length, since construction from a plain literal would stop
    // there. The 7 covers the whole first text; the 6 in the second leaves out its final line
    // feed, and the last line still counts. Some literals are cut in two because an octal or
    // hexadecimal escape would otherwise swallow the digit behind it, as in \xBF followed by 1.
    Check({
        {"a NUL refuses its line only",
         {},
         std::string("2\0\n3\n4\n", 7),
         "Eingabezeile mit Nullzeichen abgewiesen\n3\n4\n",
         1},
        {"a NUL in the middle of a line",
         {},
         std::string("1+\0"
                     "2\n5\n",
                     6),
         "Eingabezeile mit Nullzeichen abgewiesen\n5\n",
         1},
        {"a lone CR ends a line", {}, "1+1\r2*3\r4\r", "2\n6\n4\n", 0},
        {"CR, LF and CR LF mixed", {}, "1\r\n2\n3\r4", "1\n2\n3\n4\n", 0},
        {"CR LF split between two reads", {}, crAtChunkEnd, "2\n4\n", 0},
        {"a blank line is the empty formula", {}, "\n\r\n", "0\n0\n", 0},
        {"a line of the longest length is calculated", {}, longest, "7\n", 0},
        {"a longer line is refused and reading goes on",
         {},
         tooLong + "1+2\n",
         "Eingabezeile länger als 1 MiB abgewiesen\n3\n",
         1},
        {"a byte order mark before the first line is dropped",
         {},
         "\xEF\xBB\xBF"
         "1+2\n3*3\n",
         "3\n9\n",
         0},
        {"one on a later line stays a syntax error",
         {},
         "1\n\xEF\xBB\xBF"
         "2\n",
         "1\nSyntaxfehler\n",
         1},
    });
}

// The root takes only the 16, so the first case is 4*3 = 12 and not the root of 48. The batch
// covers the minus sign, the raised 3, the division sign, a full-width digit and two special
// blanks; 2^3/4 gives 2. The euro sign has no meaning in a formula and stays an error.
TEST(CliTest, PastedTypographicCharactersAreRead) {
    Check({
        {"formula words", {"\u221a16\u00d73"}, "", "12\n", 0},
        {"batch lines", {}, "9\u22124\n2\u00b3\u00f74\n\uff11\u00a0+\u20091\n", "5\n2\n2\n", 0},
        {"a character not understood stays a syntax error",
         {"2\u00d7\u20ac"},
         "",
         "Syntaxfehler\n",
         1},
    });
}

TEST(CliTest, AReadErrorIsReported) {
    const int directory = ::open("/", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(directory, 0);
    // Opening a directory for reading succeeds, but read on it fails with EISDIR, so the error
    // shows up while reading and not before.
    const CliRun fromDirectory = RunCliOn({}, directory);
    ::close(directory);
    EXPECT_EQ(fromDirectory.Status, 1);
    EXPECT_NE(fromDirectory.Err.find("Eingabe fehlgeschlagen"), std::string::npos)
        << fromDirectory.Err;

    // Here the child has no descriptor 0 at all, so the failure must be told apart from an empty
    // input, which gives status 0.
    const CliRun closed = RunCliOn({}, -1);
    EXPECT_EQ(closed.Status, 1);
    EXPECT_NE(closed.Err.find("Eingabe fehlgeschlagen"), std::string::npos) << closed.Err;
}

TEST(CliTest, CtrlCEndsABatch) {
    // Each line runs for hours; the signals come every 100 ms: the first stops a line, the
    // second ends the batch.
    const CliRun slow =
        RunCli({"\\I", "\\M", "\\T1e12", "\\L1e-3"}, "sin(x)\nsin(x)\nsin(x)\nsin(x)\n", {}, true);
    EXPECT_EQ(slow.Status, 130) << slow.Err;
    // Whether the second line has printed its message before the batch ends depends on timing, so
    // one or two are accepted; three would mean that the second signal did not end the batch.
    EXPECT_TRUE(slow.Out == "Berechnung abgebrochen\n" ||
                slow.Out == "Berechnung abgebrochen\nBerechnung abgebrochen\n")
        << slow.Out;

    // Waiting for input, the first Ctrl+C ends the batch after the lines done.
    int pipeFds[2];
    // The writing end stays open until the run is over. Closing it earlier would be an end of
    // input, and the batch would finish without needing the signal.
    ASSERT_EQ(::pipe(pipeFds), 0);
    ASSERT_EQ(::write(pipeFds[1], "1+1\n", 4), 4);
    // The signals start once the line is taken from the pipe, not while the program starts.
    const auto lineTaken = [&pipeFds] {
        int unread = 0;
        return ::ioctl(pipeFds[0], FIONREAD, &unread) == 0 && unread == 0;
    };
    const CliRun waiting = RunCliOn({}, pipeFds[0], {}, true, lineTaken);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    // The finished line must already be out although the batch ended by a signal.
    EXPECT_EQ(waiting.Out, "2\n");
    EXPECT_EQ(waiting.Status, 130);

    // An endless line of NULs is read in bounded memory and Ctrl+C ends it.
    const int zero = ::open("/dev/zero", O_RDONLY);
    ASSERT_GE(zero, 0);
    // No line feed ever arrives, so no line is complete and no output is due. Without a ready
    // condition the signals start as soon as the handler is installed.
    const CliRun zeros = RunCliOn({}, zero, {}, true);
    ::close(zero);
    EXPECT_EQ(zeros.Out, "");
    EXPECT_EQ(zeros.Status, 130);
}

// A wrong switch must stop the program before it calculates anything. Each case is expected to
// exit with 2, leave standard output empty, name the offending text on standard error and point to
// --help.
TEST(CliTest, UsageErrorsAreReported) {
    struct UsageCase {
        const char* Note;
        std::vector<std::string> Args;
        std::string Named; // what the message must name
    };
    // The attached and the detached form are both covered: "\D0" and "\D" followed by "0" complain
    // about the same "0", so a whole number after \D is taken as its order even when it is out of
    // range. "\V" followed by "\Xt" must not swallow the next switch as its value.
    const std::vector<UsageCase> cases = {
        {"an unknown switch", {"\\Q", "x", "1+1"}, "\"\\Q\""},
        {"an unknown switch with its value attached", {"\\Qabc", "1+1"}, "\"\\Qabc\""},
        {"a lone backslash", {"\\", "1+1"}, "einzelner Rückstrich \"\\\" ohne Schalterbuchstaben"},
        {"\\D followed by a whole number below 1", {"\\D", "0", "x"}, "\"0\""},
        {"\\D0", {"\\D0", "x"}, "\"0\""},
        {"\\D beyond 32 bits", {"\\D99999999999", "x"}, "\"99999999999\""},
        {"a negative width", {"\\I", "\\M", "\\T1", "\\L-1", "x"}, "\"-1\""},
        {"a bound that is no number", {"\\I", "\\M", "\\Tabc", "x"}, "\"abc\""},
        {"a comma bound where the locale has a point", {"\\I", "\\M", "\\T0,5", "x"}, "\"0,5\""},
        {"a variable value that is no number", {"\\Va=x", "a"}, "\"a=x\""},
        {"a value without a name", {"\\V=3", "1"}, "\"=3\""},
        {"an \\X name that is none", {"\\D", "\\X1t", "t"}, "\"1t\""},
        {"a value switch without its value", {"x", "\\T"}, "\\T ohne Wert"},
        {"a value switch replaced by another", {"\\V", "\\Xt", "t"}, "\\V ohne Wert"},
    };
    for (const UsageCase& c : cases) {
        // Standard input holds a valid formula on purpose: an empty output then shows that the
        // program did not fall back to batch mode.
        const CliRun run = RunCli(c.Args, "1+1\n");
        EXPECT_EQ(run.Status, 2) << c.Note;
        EXPECT_EQ(run.Out, "") << c.Note;
        EXPECT_NE(run.Err.find(c.Named), std::string::npos) << c.Note << "\nstderr: " << run.Err;
        EXPECT_NE(run.Err.find("kalmor-cli --help"), std::string::npos) << c.Note;
    }

    const CliRun help = RunCli({"-h"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_TRUE(help.Out.starts_with("Aufruf: kalmor-cli")) << help.Out;

    // Switches that are fine stay quiet.
    Check({
        {"\\D with its order as the next word", {"\\D", "2", "x^3"}, "", "x*6\n", 0},
        {"a bare \\D before a formula word is the first derivative",
         {"\\D", "x^3"},
         "",
         "3*x^2\n",
         0},
        {"\\D at the end", {"x^2", "\\D"}, "", "2*x\n", 0},
        {"\\V without a value declares", {"\\Va", "a+1"}, "", "1\n", 0},
        {"\\J and \\S", {"\\J", "\\S", "1"}, "", "1\n", 0},
    });
}

TEST(CliTest, AFailingImmediateSimplificationIsReportedOnce) {
    // Each factor fits a long double of 80 bits, whose largest value is about 1.19e4932, but the
    // product 1e8000 does not. The message belongs to standard output alone, so standard error
    // must stay empty.
    const CliRun run = RunCli({"\\C", "1e4000*1e4000"});
    EXPECT_EQ(run.Out, "Überlauf bei Gleitkomma-Operation\n");
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Status, 1);
}

TEST(CliTest, UsageHelpAndVersion) {
    const CliRun bad = RunCli({"--frobnicate"});
    EXPECT_EQ(bad.Status, 2);
    EXPECT_EQ(bad.Out, "");
    EXPECT_NE(bad.Err.find("--frobnicate"), std::string::npos) << bad.Err;

    const CliRun help = RunCli({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_NE(help.Out.find("Aufruf: kalmor-cli"), std::string::npos);
    EXPECT_NE(help.Out.find("Beispiele:"), std::string::npos);
    EXPECT_NE(help.Out.find("\\D[n]"), std::string::npos);
    // Every description of a switch or option starts in column 16.
    std::istringstream lines(help.Out);
    // line[15] is column 16 counted from 1. A name that runs past this column has no blank at
    // line[14] and is left out, and so are lines of 16 characters or fewer.
    for (std::string line; std::getline(lines, line);)
        if ((line.starts_with("  -") || line.starts_with("  \\")) && line.size() > 16 &&
            line[14] == ' ') {
            EXPECT_NE(line[15], ' ') << line;
        }

    const CliRun version = RunCli({"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, std::string("kalmor-cli (Kalmor Calculator) ") + KALMOR_VERSION + "\n");

    const CliRun dashes = RunCli({"5", "--", "3"});
    EXPECT_EQ(dashes.Out, "Syntaxfehler\n") << "-- ends the options; 5 3 is no formula";
    EXPECT_EQ(dashes.Status, 1);
}

// Words after "--" are formula text even when they look like options: "-h" becomes minus the
// variable h, which is 0. Switches before it still act, so the derivative of -x^2 at x = 1 is -2.
// The area between -x^2+1 and 0 runs from -1 to 1 and is 4/3.
TEST(CliTest, DoubleDashEndsTheOptions) {
    struct Case {
        const char* Name;
        std::vector<std::string> Words;
        std::string Out;
        int Status;
    };
    const Case cases[] = {
        {"a formula starting with -", {"--", "-2+3"}, "1\n", 0},
        {"-h after it is the variable h", {"--", "-h"}, "0\n", 0},
        {"--help after it is no option", {"--", "--help"}, "Syntaxfehler\n", 1},
        {"--delta after it is no option",
         {"\\N", "\\Vx=1", "--", "--delta", "1"},
         "Syntaxfehler\n",
         1},
        {"options before it still count",
         {"--precise", "--", "\\D1", "\\M", "\\Vx=1", "-x^2"},
         "-2\n",
         0},
        {"the commands take the words after it",
         {"--area", "--", "-x^2+1;0"},
         "Fläche ≈ 1.33333333333333 (x von -1 bis 1)\n",
         0},
        {"nothing after it reads standard input", {"--"}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const CliRun run = RunCli(c.Words);
        EXPECT_EQ(run.Out, c.Out);
        EXPECT_EQ(run.Status, c.Status);
    }
    // The printed command carries no "--"; a blank inside the quotes keeps the word from starting
    // with a dash, so it is read as a formula when the line is run again.
    EXPECT_EQ(RunCli({"--command", "--", "-h"}).Out, "kalmor-cli ' -h'\n");
}

TEST(CliTest, NumbersFollowTheLocaleDecimalSeparator) {
    const fs::path locales =
        fs::temp_directory_path() / ("kalmor-locales-" + std::to_string(::getpid()));
    fs::create_directories(locales);
    // Builds a German locale in a private directory, so the test does not depend on which locales
    // the machine has installed.
    const std::string make =
        "localedef -i de_DE -f UTF-8 " + (locales / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0 || !fs::exists(locales / "de_DE.UTF-8")) {
        fs::remove_all(locales);
        GTEST_SKIP() << "no German locale can be built here (localedef and its sources missing)";
    }
    // LOCPATH makes the C library look in the private directory, and LC_ALL selects the locale
    // found there.
    const std::vector<std::string> german = {"LOCPATH=" + locales.string(), "LC_ALL=de_DE.UTF-8"};
    // Comma and point are both accepted as input, while results use the comma: x from 0 to 0,5
    // gives 0,125. --command always writes points, because its line has to be readable in any
    // locale. Only numbers are converted, so the comma in the file name "a,b.svg" stays as it is.
    Check(
        {
            {"the result has a comma", {"1/4"}, "", "0,25\n", 0},
            {"formulas read the comma", {"1,5*2"}, "", "3\n", 0},
            {"\\V values take the comma", {"\\Va=1,5", "a*2"}, "", "3\n", 0},
            {"a batch too", {}, "1,5+1\n", "2,5\n", 0},
            {"edits filled from the command line are read back",
             {"\\I", "\\M", "\\T", "1", "\\L0.25", "x"},
             "",
             "0,5\n",
             0},
            {"bounds take the comma", {"\\I", "\\M", "\\T0,5", "\\L0,25", "x"}, "", "0,125\n", 0},
            {"and the point", {"\\I", "\\M", "\\T1.5", "\\L0.5", "1"}, "", "1,5\n", 0},
            {"--command writes the formula's comma as a point, read in every locale",
             {"--command", "\\Va=0,5", "sin(1,5)*a"},
             "",
             "kalmor-cli '\\Va=0.5' 'sin(1.5)*a'\n",
             0},
            {"and the numbers of the graph's options and of a definition",
             {"--command", "--table", "0:1:0,5", "--range", "-1,5:2,5", "--yrange", "-1,5:2,5",
              "--define", "k(x)=2,5*x", "--plot", "a,b.svg", "k(x)"},
             "",
             "kalmor-cli '--table' '0:1:0.5' '--range' '-1.5:2.5' '--yrange' '-1.5:2.5' "
             "'--plot' 'a,b.svg' '--define' 'k(x)=2.5*x' 'k(x)'\n",
             0},
            {"and the range of --analyse",
             {"--command", "--analyse", "--range", "0,5:1", "x"},
             "",
             "kalmor-cli '--analyse' '--range' '0.5:1' 'x'\n",
             0},
        },
        german);
    fs::remove_all(locales);
}

TEST(CliTest, TheReasonOfARefusalNamesANumberTooLargeAndTheOperandMissing) {
    // 1e4933 lies just above the largest 80-bit long double, about 1.19e4932. In the second case
    // the caret stands in the third column, under the minus sign whose right operand is missing.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1e4933", "Zahl zu groß für den Rechner: 1e4933"},
        {"(2-)*2", "\n  ^\nNach - fehlt ein Operand"},
    };
    for (const auto& [formula, reason] : cases) {
        SCOPED_TRACE(formula);
        const CliRun run = RunCli({formula});
        EXPECT_EQ(run.Out, "Syntaxfehler\n");
        EXPECT_NE(run.Err.find(reason), std::string::npos) << run.Err;
    }
}

TEST(CliTest, TheAnalysisRefusesAPictureOrTableItWouldNotMake) {
    const std::string picture =
        (fs::temp_directory_path() / ("kalmor-analyse-" + std::to_string(::getpid()) + ".svg"))
            .string();
    // The pairs put --analyse once before and once after the other option, so the refusal must not
    // depend on the order.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--analyse", "--plot", picture, "x^2"},
          std::vector<std::string>{"--table", "0:1:1", "--analyse", "x^2"}}) {
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find("--analyse zeichnet und tabelliert nicht"), std::string::npos)
            << run.Err;
    }
    // The refusal has to come before the picture file is created, not after.
    EXPECT_FALSE(fs::exists(picture));
}

TEST(CliTest, AFailedWriteIsNoSuccess) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    // /dev/full refuses each write with "no space left". Buffered output may notice that only when
    // it is flushed, so status 1 requires the program to check the flush as well.
    const std::string command = std::string(KALMOR_CLI) + " 1+1 >/dev/full 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(CliTest, CtrlCStopsALongCalculation) {
    // A formula given as words ends with the cancel message as its result and status 1, unlike a
    // batch, which exits with 130.
    const CliRun run = RunCli({"\\I", "\\M", "\\T1e12", "\\L1e-3", "sin(x)"}, "", {}, true);
    EXPECT_EQ(run.Out, "Berechnung abgebrochen\n") << run.Err;
    EXPECT_EQ(run.Status, 1);
}

} // namespace

namespace {

TEST(CliTest, CommandPrintsTheCanonicalCommandLine) {
    struct CommandCase {
        std::vector<std::string> Args;
        std::string Line;
    };
    // The canonical form uses capital switch letters, attaches values and shortens numbers, so
    // "\L0.250" becomes "\L0.25". Of two modes the later one counts, which drops "\C" before "\I".
    // "\Xt" disappears where no mode uses it. An apostrophe closes the quotes, is escaped and
    // opens them again.
    const std::vector<CommandCase> cases = {
        {{"\\d", "2", "\\xt", "t^3"}, "kalmor-cli '\\D2' '\\Xt' 't^3'"},
        {{"\\C", "\\I", "x", "*", "2"}, "kalmor-cli '\\I' 'x * 2'"},
        {{"\\N", "\\Vx=1", "x^2-3"}, "kalmor-cli '\\N' '\\Vx=1' 'x^2-3'"},
        {{"\\i", "\\m", "\\T", "2", "\\L0.250", "\\Vk=3", "\\Vq", "k*x"},
         "kalmor-cli '\\I' '\\M' '\\Vk=3' '\\Vq' '\\T2' '\\L0.25' 'k*x'"},
        {{"\\Xt", "1+1"}, "kalmor-cli '1+1'"},
        {{"it's"}, "kalmor-cli 'it'\\''s'"},
        {{}, "kalmor-cli"},
    };
    for (const CommandCase& c : cases) {
        std::vector<std::string> args = c.Args;
        args.insert(args.begin(), "--command");
        const CliRun printed = RunCli(args);
        EXPECT_EQ(printed.Out, c.Line + "\n");
        EXPECT_EQ(printed.Status, 0);
    }
    // The printed line calculates what the original words do.
    const std::vector<std::string> original = {"\\I",      "\\M",      "\\T", "1",
                                               "\\L0.125", "\\Vx=0.5", "x^2"};
    std::vector<std::string> withCommand = original;
    // --command stands last here and first in the table above, so its position must not matter.
    withCommand.push_back("--command");
    const std::string line = RunCli(withCommand).Out;
    // Only the program name is exchanged for the path of the tested binary. The rest goes to the
    // shell as printed, which puts the quoting to the test as well.
    const std::string rerun =
        std::string(KALMOR_CLI) + line.substr(std::string("kalmor-cli").size());
    FILE* pipe = ::popen(rerun.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // Reads the descriptor below the stream, which is fine as long as nothing has been read
    // through pipe itself and buffered there.
    const std::string again = ReadAll(fileno(pipe));
    ::pclose(pipe);
    EXPECT_EQ(again, RunCli(original).Out);

    const CliRun bad = RunCli({"--command", "\\Q"});
    EXPECT_EQ(bad.Status, 2) << "malformed switches are refused as in a calculation";
}

} // namespace

namespace {

// One exchange at the prompt. Expect must be the complete output line, not a part of it. Before
// runs once the prompt is there and the editor is ready, which lets a test change files between
// two entered lines. The defaults allow a step to consist of keys and expected output alone.
struct Step {
    std::string Keys;
    std::string Expect;                // output that must follow the keys
    std::function<void()> Before = {}; // run before the keys are typed
    std::string Later = {};            // typed a moment after the keys
};

// Runs the binary in interactive mode on a pseudo-terminal with env, standard error into a
// file; each step waits for the prompt, types its keys and waits for its output, then Ctrl+D.
CliRun RunInteractive(const std::vector<Step>& steps, const std::vector<std::string>& env) {
    const fs::path errFile =
        fs::temp_directory_path() / ("kalmor-pty-err-" + std::to_string(::getpid()));
    int master = -1;
    // forkpty gives the child a terminal of its own as input, output and error, so the program
    // sees a real terminal and turns interactive; the parent types and reads through master.
    const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
        // Standard error leaves the terminal again, so messages do not mix with the prompt and can
        // be compared on their own.
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(err, 2);
        for (const std::string& setting : env)
            ::putenv(const_cast<char*>(setting.c_str()));
        ::execl(KALMOR_CLI, KALMOR_CLI, static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    CliRun run;
    // Reads until text appears after from (true) or ticks of 100 ms pass or the output ends
    // (false; closed is then set).
    bool closed = false;
    // All output is appended to run.Out, and from keeps a search from finding text of an earlier
    // step. With 200 ticks the wait is at most about 20 s; incoming data cuts a tick short.
    const auto waitFor = [&](const std::string& text, std::size_t from, int ticks = 200) {
        for (int waited = 0; waited < ticks && !closed; ++waited) {
            if (run.Out.find(text, from) != std::string::npos)
                return true;
            pollfd request{master, POLLIN, 0};
            if (::poll(&request, 1, 100) > 0) {
                char buffer[4096];
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                // On Linux, reading the master fails with EIO once the program has closed its
                // terminal, so an error counts as the end of output just like 0.
                if (n <= 0)
                    closed = true;
                else
                    run.Out.append(buffer, static_cast<std::size_t>(n));
            }
        }
        // The loop searches before it reads, so text that came with the very last read is only
        // found here.
        return run.Out.find(text, from) != std::string::npos;
    };
    // The line editor prints its prompt before it takes the terminal out of line mode; a key
    // sent in between would be read by the terminal's line discipline (Ctrl+D as the end of
    // input), so each key waits for the editor's mode.
    const auto waitForEditor = [&] {
        termios mode{};
        for (int waited = 0; waited < 400; ++waited) {
            if (::tcgetattr(master, &mode) == 0 && (mode.c_lflag & ICANON) == 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    std::size_t seen = 0;
    for (const Step& step : steps) {
        EXPECT_TRUE(waitFor("kalmor> ", seen)) << run.Out;
        waitForEditor();
        if (step.Before)
            step.Before();
        // Marks the end of the output so far, so the expected line can only come from the keys
        // typed next.
        seen = run.Out.size();
        EXPECT_EQ(::write(master, step.Keys.data(), step.Keys.size()),
                  static_cast<ssize_t>(step.Keys.size()));
        if (!step.Later.empty()) {
            // The pause separates the two writes. An Escape followed at once by more bytes could
            // be taken for the start of a key sequence.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_EQ(::write(master, step.Later.data(), step.Later.size()),
                      static_cast<ssize_t>(step.Later.size()));
        }
        // The terminal turns a line feed into CR LF. Requiring the line feed before and CR LF
        // behind makes the match a whole line, so "6" is not found inside "16".
        EXPECT_TRUE(waitFor("\n" + step.Expect + "\r\n", seen)) << step.Keys << "\n" << run.Out;
        // Moves on to the line feed that closes the answer: found at 10 with "42" expected, seen
        // becomes 10 + 2 + 2 = 14. The next prompt is searched from there, so the old one does not
        // count again.
        seen = run.Out.find("\n" + step.Expect + "\r\n", seen) + step.Expect.size() + 2;
    }
    EXPECT_TRUE(waitFor("kalmor> ", seen)) << run.Out;
    waitForEditor();
    EXPECT_EQ(::write(master, "\x04", 1), 1);
    // This text is not expected to turn up; the call is used to keep reading until the program
    // closes the terminal or the time runs out.
    waitFor("\x01never\x01", 0);
    EXPECT_TRUE(closed) << "Ctrl+D ends the interactive mode";
    ::close(master);
    Reap(child, errFile, run);
    return run;
}

// A file that cannot be opened gives an empty text, so a comparison with expected lines fails
// instead of stopping the test.
std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The second and third sessions are new processes, so what they recall must come from the file.
// The keys are raw bytes: \r is Enter, \x12 Ctrl+R, \x1b[A and \x1b[D the Up and Left arrows. In
// the third session "1+" returns after Escape and the later "3" makes it 1+3 = 4. Then the search
// finds "7-1", Left moves before the 1, and the 9 typed there makes it 7-91 = -84.
TEST(CliTest, InteractiveHistoryPersistsInTheStateDirectory) {
    const fs::path home = fs::temp_directory_path() / ("kalmor-home-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    // Both variables point into the test's own directory, so the history of the person running the
    // tests is neither read nor changed.
    const std::vector<std::string> env = {"HOME=" + home.string(),
                                          "XDG_STATE_HOME=" + (home / "state").string()};

    const CliRun first = RunInteractive({{"2*21\r", "42"}, {"7-1\r", "6"}, {"7-1\r", "6"}}, env);
    EXPECT_EQ(first.Status, 0);
    EXPECT_EQ(first.Err, "");
    EXPECT_EQ(FileText(home / "state/kalmor/history"), "2*21\n7-1\n")
        << "a repeated line is kept once";

    // Up recalls the newest line, Ctrl+R finds an older one.
    const CliRun second = RunInteractive({{"\x1b[A\r", "6"},
                                          {"\x12"
                                           "2*\r",
                                           "42"}},
                                         env);
    EXPECT_EQ(second.Status, 0);
    EXPECT_EQ(second.Err, "");
    EXPECT_NE(second.Out.find("(Suche: '2*') 2*21"), std::string::npos) << "a German prompt";
    EXPECT_EQ(second.Out.find("bck:"), std::string::npos) << second.Out;

    // Escape alone cancels the search: the line typed before it comes back; an arrow key
    // ends the search on the line found and moves in it.
    const CliRun third = RunInteractive({{"1+\x12"
                                          "2*\x1b",
                                          "4",
                                          {},
                                          "3\r"},
                                         {"\x12"
                                          "7-\x1b[D9\r",
                                          "-84"}},
                                        env);
    EXPECT_EQ(third.Status, 0);
    EXPECT_EQ(third.Err, "");

    // Without XDG_STATE_HOME the file lands in ~/.local/state.
    RunInteractive({{"1+2\r", "3"}}, {"HOME=" + home.string(), "XDG_STATE_HOME="});
    // An empty XDG_STATE_HOME has to count as unset. Only the new line is in this file, so nothing
    // was taken over from the other directory.
    EXPECT_EQ(FileText(home / ".local/state/kalmor/history"), "1+2\n");

    // Batch and word modes write nothing.
    fs::remove_all(home / "state");
    // The state directory was just removed, so a single write by either mode would bring it back
    // and be noticed.
    RunCli({}, "1+1\n", env);
    RunCli({"1+1"}, "", env);
    EXPECT_FALSE(fs::exists(home / "state"));
    fs::remove_all(home);
}

TEST(CliTest, TwoSessionsKeepEachOthersLinesAndAProtectedHistoryStays) {
    const fs::path home =
        fs::temp_directory_path() / ("kalmor-merge-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "kalmor");
    const fs::path file = home / "kalmor/history";
    const std::vector<std::string> env = {"XDG_STATE_HOME=" + home.string()};
    std::ofstream(file) << "old\n";
    // Another session saves between this one's lines: its line stays, in the order of saving.
    const auto otherSession = [&file] { std::ofstream(file, std::ios::app) << "other\n"; };
    // The foreign line is appended after 1+1 is answered and before 2+2 is typed. The order
    // expected below therefore needs each line to be saved when it is entered, by adding to the
    // file as it then is and not by rewriting an older copy.
    const CliRun run = RunInteractive({{"1+1\r", "2"}, {"2+2\r", "4", otherSession}}, env);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(FileText(file), "old\n1+1\nother\n2+2\n");

    // The newest 1000 lines are kept.
    std::string many;
    for (int i = 0; i < 1000; ++i)
        many += "n" + std::to_string(i) + "\n";
    std::ofstream(file, std::ios::trunc) << many;
    RunInteractive({{"3+3\r", "6"}}, env);
    EXPECT_EQ(FileText(file), many.substr(many.find('\n') + 1) + "3+3\n");

    // A write-protected file is the user's: left as it is, said once.
    std::ofstream(file, std::ios::trunc) << "kept\n";
    ::chmod(file.c_str(), 0444);
    const CliRun protectedRun = RunInteractive({{"4+4\r", "8"}, {"5+5\r", "10"}}, env);
    EXPECT_EQ(FileText(file), "kept\n");
    // The mode must still be 0444: a new file put in place of the old one could hold the same text
    // and yet show other rights.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string message = "kalmor-cli: Historie schreibgeschützt";
    EXPECT_TRUE(protectedRun.Err.starts_with(message)) << protectedRun.Err;
    // The first message is known to start at 0, so a search from 1 finds only a repetition. Two
    // lines were entered, and thus two saves could have complained.
    EXPECT_EQ(protectedRun.Err.find(message, 1), std::string::npos) << protectedRun.Err;
    fs::remove_all(home);
}

TEST(CliTest, AHistoryThatCannotBeWrittenIsReportedOnce) {
    const fs::path blocker =
        fs::temp_directory_path() / ("kalmor-blocker-" + std::to_string(::getpid()));
    // A regular file takes the place of the directory, so nothing can be created below it,
    // whatever rights the user has. The three calculations must still succeed and the status stay
    // 0.
    std::ofstream(blocker) << "a file where the state directory should be\n";
    const CliRun run = RunInteractive({{"1+1\r", "2"}, {"2+2\r", "4"}, {"3+3\r", "6"}},
                                      {"XDG_STATE_HOME=" + blocker.string()});
    EXPECT_EQ(run.Status, 0);
    const std::string message = "kalmor-cli: Historie nicht gespeichert: ";
    EXPECT_TRUE(run.Err.starts_with(message)) << run.Err;
    EXPECT_EQ(run.Err.find(message, 1), std::string::npos) << "once: " << run.Err;
    fs::remove(blocker);
}

} // namespace

namespace {

// A fresh directory for the files of one test.
fs::path ScratchDirectory(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("kalmor-cli-" + name + "-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process number may have left behind; the caller
    // removes the directory at the end.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(CliTest, CtrlCStopsTableGraphAndAnalysisWithoutAPartialFile) {
    const fs::path dir = ScratchDirectory("interrupt");
    // Each runs for seconds at least; the signals start as soon as the handler is there.
    std::string slow;
    // Builds sin(1*x)+sin(2*x)+ and so on up to sin(300*x), so that each single value is costly;
    // the first term goes without a plus.
    for (int k = 1; k <= 300; ++k)
        slow += (k > 1 ? "+sin(" : "sin(") + std::to_string(k) + "*x)";
    struct Case {
        const char* Note;
        std::vector<std::string> Args;
        fs::path File; // must not exist afterwards
    };
    const std::vector<Case> cases = {
        {"a table of a million rows", {"--table", "0:999999:1", "sin(x)"}, {}},
        {"a huge PNG",
         {"--plot", (dir / "big.png").string(), "--size", "16384x16384", "x"},
         dir / "big.png"},
        {"a slow SVG", {"--plot", (dir / "slow.svg").string(), slow}, dir / "slow.svg"},
        {"a slow analysis", {"--analyse", slow}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        // The input is empty and counts as read at once, so the signals begin as soon as the
        // program catches them, in the middle of its work.
        const CliRun run = RunCli(c.Args, "", {}, true);
        EXPECT_EQ(run.Status, 130) << run.Err;
        if (!c.File.empty()) {
            EXPECT_FALSE(fs::exists(c.File));
        }
        EXPECT_TRUE(fs::is_empty(dir)) << "no temporary file left";
        // The full table would have a million lines, from 0 to 999999. Fewer than 999999 shows
        // that it was broken off; the other cases stay far below that anyway.
        EXPECT_LT(std::count(run.Out.begin(), run.Out.end(), '\n'), 999999);
    }
    fs::remove_all(dir);
}

// The table fixes the printed form of each option, and the runs after it check that the Newton
// options have an effect. From 1, Newton's method on x^2-2 goes to 1.5 and then to about 1.41667,
// which is the result expected with the accuracy 0.1, while two steps are too few for the default
// accuracy.
TEST(CliTest, TheCommandLineKeepsEveryOption) {
    struct CommandCase {
        std::vector<std::string> Args;
        std::string Line;
    };
    // Options come before the switches in a fixed order whatever the input order was. A value
    // attached with "=" becomes a word of its own, and 1e-5 is written as 1e-05.
    const std::vector<CommandCase> cases = {
        {{"--plot", "o.svg", "--range", "-5:5", "--size", "400x300", "x"},
         "kalmor-cli '--plot' 'o.svg' '--range' '-5:5' '--size' '400x300' 'x'"},
        {{"--table", "0:1:0.5", "\\D1", "x^2"}, "kalmor-cli '--table' '0:1:0.5' '\\D1' 'x^2'"},
        {{"--details", "1+1"}, "kalmor-cli '--details' '1+1'"},
        {{"--analyse", "--range", "0:5", "x^2-2"},
         "kalmor-cli '--analyse' '--range' '0:5' 'x^2-2'"},
        {{"--analyse", "--details", "--precise", "x^2"},
         "kalmor-cli '--analyse' '--precise' '--details' 'x^2'"},
        {{"--precise", "\\I", "--details", "x"}, "kalmor-cli '--precise' '--details' '\\I' 'x'"},
        {{"\\N", "--max-iterations", "2", "--delta=1e-5", "x^2-2"},
         "kalmor-cli '\\N' '--delta' '1e-05' '--max-iterations' '2' 'x^2-2'"},
        // The definitions are kept; --intersect and --area are printed, not calculated.
        {{"--define", "f(x)=x", "f(2)"}, "kalmor-cli '--define' 'f(x)=x' 'f(2)'"},
        {{"--intersect", "--define", "f(x)=x", "--range", "0:2", "f(x); x^2"},
         "kalmor-cli '--intersect' '--define' 'f(x)=x' '--range' '0:2' 'f(x); x^2'"},
        {{"--area", "--details", "\\Xt", "t; 0"}, "kalmor-cli '--area' '--details' '\\Xt' 't; 0'"},
        {{"--analyse", "\\Xt", "t^2"}, "kalmor-cli '--analyse' '\\Xt' 't^2'"},
    };
    for (const CommandCase& c : cases) {
        std::vector<std::string> args = c.Args;
        args.insert(args.begin() + 1, "--command");
        const CliRun printed = RunCli(args);
        EXPECT_EQ(printed.Out, c.Line + "\n") << printed.Err;
        EXPECT_EQ(printed.Status, 0);
    }
    // The Newton options reach the method: two steps do not converge, the default does.
    Check({
        {"two steps",
         {"\\N", "\\Vx=1", "--max-iterations", "2", "x^2-2"},
         "",
         "Newtonverfahren konvergiert nicht!\n",
         1},
        {"a coarse accuracy",
         {"\\N", "\\Vx=1", "--delta", "0.1", "x^2-2"},
         "",
         "1.41666666669508\n",
         0},
        {"the defaults", {"\\N", "\\Vx=1", "x^2-2"}, "", "1.4142135623731\n", 0},
    });
    const CliRun bad = RunCli({"--max-iterations", "0", "x"});
    EXPECT_EQ(bad.Status, 2);
    EXPECT_NE(bad.Err.find("\"0\" für --max-iterations"), std::string::npos) << bad.Err;
}

TEST(CliTest, ThePictureGoesIntoPipesAndDevicesAndIsNeverPutInTheirPlace) {
    const fs::path dir = ScratchDirectory("targets");
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* Note;
        fs::path Target;
        int Status;
        std::string Err; // contained in standard error
        // Catches a program that writes a temporary file and renames it over the target: the pipe
        // or device would then have turned into a regular file.
        fs::file_type TypeAfter;
    };
    // An ordinary open of a FIFO for writing waits until someone reads. The first case therefore
    // also demands that the program gives up at once with an error instead of hanging.
    std::vector<Case> cases = {
        {"a FIFO without a reader", fifo, 1, "Gerät nicht vorhanden (eine Pipe ohne Leser?)",
         fs::file_type::fifo},
        {"a directory", dir, 1, ": Ist ein Verzeichnis", fs::file_type::directory},
        {"a missing directory, in German", dir / "none/a.svg", 1,
         "Datei oder Verzeichnis nicht gefunden", fs::file_type::not_found},
    };
    // As root, the device the report was about: a full one, written into and failing.
    const fs::path full = dir / "full";
    // Creating a device node needs special rights; without them mknod fails and the case is left
    // out.
    if (::mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0)
        cases.push_back({"a full device", full, 1, "Kein Speicherplatz auf dem Gerät",
                         fs::file_type::character});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        const CliRun run = RunCli({"--plot", c.Target.string(), "x"});
        EXPECT_EQ(run.Status, c.Status);
        EXPECT_NE(run.Err.find(c.Err), std::string::npos) << run.Err;
        EXPECT_EQ(fs::symlink_status(c.Target).type(), c.TypeAfter);
    }

    // With a reader the FIFO gets the picture; "-" is standard output.
    std::string received;
    // Opening the FIFO for reading blocks until a writer comes, so this has to happen in a second
    // thread while the program runs.
    std::thread reader([&] {
        std::ifstream in(fifo, std::ios::binary);
        received.assign(std::istreambuf_iterator<char>(in), {});
    });
    CliRun run;
    // Until the thread has reached its open, the program finds no reader and fails as in the first
    // case above. The loop tries again up to 100 times, with 20 ms between the attempts.
    for (int attempt = 0; attempt < 100; ++attempt) {
        run = RunCli({"--plot", fifo.string(), "x"});
        if (run.Status == 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // received belongs to the reader until the join; only then may this thread look at it.
    reader.join();
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(received.starts_with("<?xml")) << received.substr(0, 40);
    EXPECT_EQ(fs::symlink_status(fifo).type(), fs::file_type::fifo);
    const CliRun toOut = RunCli({"--plot", "-", "x"});
    EXPECT_EQ(toOut.Status, 0);
    EXPECT_TRUE(toOut.Out.starts_with("<?xml")) << toOut.Out.substr(0, 40);
    fs::remove_all(dir);
}

TEST(CliTest, TheGraphAndTheTableFollowTheCalculatorsRules) {
    struct Case {
        const char* Note;
        std::vector<std::string> Args;
        int Status;
        std::string Out;
        std::string Err; // contained in standard error
    };
    // Refusals leave standard output empty even where "-" sends the picture there, so a caller
    // never gets half a picture. The table of the derivative holds 2*x at 0, 0.5 and 1. Hints
    // about new variables or a formula without x go to standard error and do not change the
    // status.
    const std::vector<Case> cases = {
        {"nowhere defined",
         {"--plot", "-", "sqrt(-1-x^2)"},
         1,
         "",
         "Die Formel ist im Intervall nirgends definiert\n"},
        {"a refused formula with its place",
         {"--plot", "-", "2*(x"},
         1,
         "",
         "Syntaxfehler\n2*(x\n  ^\nKlammer zu fehlt: diese ( wird nicht geschlossen\n"},
        {"a reversed range",
         {"--plot", "-", "--range", "5:1", "x"},
         2,
         "",
         "--range \"5:1\": ungültiges Intervall"},
        {"the table of the derivative",
         {"--table", "0:1:0.5", "\\D1", "x^2"},
         0,
         "0\t0\n0.5\t1\n1\t2\n",
         ""},
        {"a table of Newton's result is refused",
         {"--table", "0:1:0.5", "\\N", "x^2"},
         2,
         "",
         "mit \\N oder \\M nicht möglich"},
        {"a new variable is named",
         {"--table", "0:1:1", "x+a"},
         0,
         "0\t0\n1\t1\n",
         "Neue Variable: a\n"},
        {"a formula without x is named",
         {"--table", "0:1:1", "2"},
         0,
         "0\t2\n1\t2\n",
         "Hinweis: Die Formel hängt nicht von x ab\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        const CliRun run = RunCli(c.Args);
        EXPECT_EQ(run.Status, c.Status) << run.Err;
        // A successful case with an empty Out skips the comparison; for a failing one an empty Out
        // means that nothing may be printed.
        if (c.Status != 0 || !c.Out.empty()) {
            EXPECT_EQ(run.Out, c.Out);
        }
        // An empty Err is found in any text, so such a case makes no demand on standard error.
        EXPECT_NE(run.Err.find(c.Err), std::string::npos) << run.Err;
    }
}

} // namespace
