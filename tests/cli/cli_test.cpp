// End-to-end tests of kalmor-cli through its binary: arguments, batches on standard input,
// exit codes, the locale's decimal separator and Ctrl+C.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct CliRun {
    std::string Out;
    std::string Err;
    int Status = -1;
};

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
    while (std::getline(status, line))
        if (line.starts_with("SigCgt:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1;
    return false;
}

// Runs the binary with args, input as standard input (from a file, so not a terminal) and
// extra environment settings; with interrupt, SIGINT goes to it again and again from the
// moment it catches the signal until it ends, so a slow start cannot make the test fail.
CliRun RunCli(const std::vector<std::string>& args, const std::string& input = "",
           const std::vector<std::string>& env = {}, bool interrupt = false) {
    const fs::path inputFile =
        fs::temp_directory_path() / ("kalmor-cli-input-" + std::to_string(::getpid()));
    std::ofstream(inputFile, std::ios::binary) << input;
    const fs::path errFile = inputFile.string() + ".err";

    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const int in = ::open(inputFile.c_str(), O_RDONLY);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, 0);
        ::dup2(out[1], 1);
        ::dup2(err, 2);
        ::close(out[0]);
        for (const std::string& setting : env)
            ::putenv(const_cast<char*>(setting.c_str()));
        std::vector<char*> argv{const_cast<char*>(KALMOR_CLI)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(KALMOR_CLI, argv.data());
        std::_Exit(127);
    }
    ::close(out[1]);
    std::atomic<bool> ended{false};
    std::thread interrupter;
    if (interrupt)
        interrupter = std::thread([child, &ended] {
            // A program that never installs its handler is killed by the first signal after
            // 20 s, which fails the test instead of hanging it.
            for (int waited = 0; !ended && !CatchesInterrupt(child) && waited < 2000; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            while (!ended) {
                ::kill(child, SIGINT);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    CliRun run;
    run.Out = ReadAll(out[0]);
    ::close(out[0]);
    // The child has closed its output; it is not reaped yet, so no signal can reach another
    // process that got its number.
    ended = true;
    if (interrupter.joinable())
        interrupter.join();
    int status = 0;
    ::waitpid(child, &status, 0);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream errIn(errFile, std::ios::binary);
    run.Err.assign(std::istreambuf_iterator<char>(errIn), {});
    fs::remove(inputFile);
    fs::remove(errFile);
    return run;
}

struct Case {
    const char* Note;
    std::vector<std::string> Args;
    std::string Input;
    std::string Out;
    int Status;
};

void Check(const std::vector<Case>& cases, const std::vector<std::string>& env = {}) {
    for (const Case& c : cases) {
        const CliRun run = RunCli(c.Args, c.Input, env);
        EXPECT_EQ(run.Out, c.Out) << c.Note << "\nstderr: " << run.Err;
        EXPECT_EQ(run.Status, c.Status) << c.Note << "\nstderr: " << run.Err;
    }
}

TEST(CliTest, FormulaWordsGiveOneResultLine) {
    Check({
        {"words join into one formula", {"1", "+", "2"}, "", "3\n", 0},
        {"a variable from the command line", {"2*x+1", "\\Vx=3"}, "", "7\n", 0},
        {"an evaluation error is a result line with status 1", {"1/0"}, "", "Division durch 0\n", 1},
        {"a syntax error", {"1+"}, "", "Syntaxfehler\n", 1},
        {"symbolic derivative in the \\X variable", {"\\D", "\\Xt", "t^2"}, "", "2*t\n", 0},
        {"simplification", {"\\C", "x*0"}, "", "0\n", 0},
        {"Newton", {"\\N", "\\Xt", "\\Vt=2", "t^2-2"}, "", "1.4142135623731\n", 0},
        {"Simpson", {"\\I", "\\M", "\\T1", "\\L0.25", "x"}, "", "0.5\n", 0},
        {"Simpson in a variable the parse moves", {"\\I", "\\M", "\\Xy", "\\T1", "y*y+t"}, "",
         "0.333333333333333\n", 0},
        {"numerical derivative in a variable the parse moves", {"\\D1", "\\M", "\\Xy", "\\Vy=2", "y^3+a"}, "",
         "12.0000000040921\n", 0},
        {"Newton in a variable the parse moves", {"\\N", "\\Xy", "\\Vy=1", "y^2-2+a"}, "", "1.4142135623731\n", 0},
        {"an error-box message is the output line", {"\\I", "\\M", "\\T1", "\\L0", "x"}, "",
         "Intervall bei der numerischen Integration ist \"0\"!\n", 1},
        {"formula words ignore standard input", {"2^10"}, "5\n6\n", "1024\n", 0},
    });
}

TEST(CliTest, StandardInputIsABatchWithOneLinePerLine) {
    Check({
        {"variables are kept from line to line", {"\\Vx=3"}, "x*2\n1/0\nx+1\n",
         "6\nDivision durch 0\n4\n", 1},
        {"all results give status 0", {}, "2+3\nPi*2\n", "5\n6.28318530717959\n", 0},
        {"a last line without line feed, and CR LF lines", {}, "1+1\r\n2+2", "2\n4\n", 0},
        {"the mode comes from the switches", {"\\D1"}, "x^2\nsin(x)\n", "2*x\ncos(x)\n", 0},
        {"no input, no output", {}, "", "", 0},
        {"a switch that swallowed the formula word reads the batch", {"\\D", "x^2"}, "x^3\n", "3*x^2\n", 0},
    });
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

    const CliRun version = RunCli({"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, std::string("kalmor-cli (Kalmor Calculator) ") + KALMOR_VERSION + "\n");

    const CliRun dashes = RunCli({"5", "--", "3"});
    EXPECT_EQ(dashes.Out, "Syntaxfehler\n") << "-- alone is a formula word, not a usage error";
    EXPECT_EQ(dashes.Status, 1);
}

TEST(CliTest, NumbersFollowTheLocaleDecimalSeparator) {
    const fs::path locales = fs::temp_directory_path() / ("kalmor-locales-" + std::to_string(::getpid()));
    fs::create_directories(locales);
    const std::string make = "localedef -i de_DE -f UTF-8 " + (locales / "de_DE.UTF-8").string() +
                             " >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0 || !fs::exists(locales / "de_DE.UTF-8")) {
        fs::remove_all(locales);
        GTEST_SKIP() << "no German locale can be built here (localedef and its sources missing)";
    }
    const std::vector<std::string> german = {"LOCPATH=" + locales.string(), "LC_ALL=de_DE.UTF-8"};
    Check(
        {
            {"the result has a comma", {"1/4"}, "", "0,25\n", 0},
            {"formulas read the comma", {"1,5*2"}, "", "3\n", 0},
            {"\\V values take the comma", {"\\Va=1,5", "a*2"}, "", "3\n", 0},
            {"a batch too", {}, "1,5+1\n", "2,5\n", 0},
            {"edits filled from the command line are read back", {"\\I", "\\M", "\\T", "1", "\\L0.25", "x"}, "",
             "0,5\n", 0},
        },
        german);
    fs::remove_all(locales);
}

TEST(CliTest, AFailedWriteIsNoSuccess) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    const std::string command = std::string(KALMOR_CLI) + " 1+1 >/dev/full 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(CliTest, CtrlCStopsALongCalculation) {
    const CliRun run = RunCli({"\\I", "\\M", "\\T1e12", "\\L1e-3", "sin(x)"}, "", {}, true);
    EXPECT_EQ(run.Out, "Berechnung abgebrochen\n") << run.Err;
    EXPECT_EQ(run.Status, 1);
}

} // namespace
