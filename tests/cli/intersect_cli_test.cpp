// End-to-end tests of kalmor-cli --intersect, --area and of --plot with several formulas: the
// intersections and areas of a table of pairs against their exact values, one series per formula.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the binary on lists of formulas separated by semicolons and checks the intersections, areas
// and drawn series against values worked out by hand. RunCli returns both output streams as one
// text together with the exit status. Where numbers need a tolerance, they are parsed back out of
// that text, for intersections by Points; where the wording itself matters, the whole text is
// compared. The plot test reads the written SVG file instead and counts or searches its
// attributes.
struct CliOutput {
    std::string Out;
    int Status = -1;
};

CliOutput RunCli(const std::string& words) {
    // The words must already be quoted for the shell, since the semicolon between formulas would
    // otherwise end the command. Standard input is empty, so the binary can't wait for lines.
    const std::string command = "LC_ALL=C.UTF-8 " KALMOR_CLI " " + words + " 2>&1 </dev/null";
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
    return run;
}

// The x and y of each "Schnittpunkt" line, and whether it was marked exact ("=").
struct Point {
    double X, Y;
    // Set when both coordinates were printed with "="; one "≈" is enough to clear it.
    bool Exact;
};
// Meant for outputs in which each line starting with "Schnittpunkt" carries an x and a y. The
// texts about identical curves start the same way without coordinates; their test compares whole
// outputs instead.
std::vector<Point> Points(const std::string& out) {
    std::vector<Point> points;
    // After "x " and "y " stands "=" or "≈", a space, the number.
    const auto value = [](const std::string& line, const std::string& name, bool& exact) {
        // The name is passed with its punctuation, ": x " or ", y ", so the match ends right
        // before the sign.
        const std::size_t at = line.find(name);
        exact = line.compare(at + name.size(), 1, "=") == 0;
        // Goes to the blank after the sign instead of adding a fixed width, because "≈" takes
        // three bytes in UTF-8 and "=" one.
        const std::size_t number = line.find(' ', at + name.size()) + 1;
        // strtod stops at the first character that is not part of the number, so the comma after x
        // does no harm.
        return std::strtod(line.c_str() + number, nullptr);
    };
    std::size_t start = 0;
    // Takes complete lines; text after the last newline would be left out.
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = out.substr(start, end - start);
        if (line.rfind("Schnittpunkt", 0) != 0)
            continue;
        bool exactX = false, exactY = false;
        const double x = value(line, ": x ", exactX);
        const double y = value(line, ", y ", exactY);
        points.push_back({x, y, exactX && exactY});
    }
    return points;
}

TEST(IntersectCliTest, PairsMeetWhereTheyShould) {
    struct Case {
        const char* Note;
        const char* Formulas;
        std::vector<Point> Expected; // Exact: must be printed with "="
    };
    const double r2 = std::sqrt(2.0), pi = M_PI;
    // Derivations: x^2 = x+2 is (x+1)*(x-2) = 0, so x is -1 or 2. sin and cos meet at pi/4 and
    // 5*pi/4; the next point, 9*pi/4 or about 7.07, lies just beyond the range. x^2 = 2*x-1 is
    // (x-1)^2 = 0, a double root that must be listed once. 1/x changes sign at 0 without meeting
    // the zero line, so a sign change alone must not count.
    const std::vector<Case> cases = {
        {"a parabola and a line, whole numbers", "'x^2; x+2'", {{-1, 1, true}, {2, 4, true}}},
        {"irrational points are found numerically", "'x^2; 2'", {{-r2, 2, false}, {r2, 2, false}}},
        {"sine and cosine within the range",
         "--range 0:7 'sin(x); cos(x)'",
         {{pi / 4, r2 / 2, false}, {5 * pi / 4, -r2 / 2, false}}},
        {"a touching line is one point", "'x^2; 2*x-1'", {{1, 1, false}}},
        {"parallel lines never meet", "'x; x+1'", {}},
        {"a pole is no intersection", "'1/x; 0*x'", {}},
        {"own functions",
         "--define 'f(x)=x^3' 'f(x); x'",
         {{-1, -1, true}, {0, 0, true}, {1, 1, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        const CliOutput run = RunCli(std::string("--intersect ") + c.Formulas);
        EXPECT_EQ(run.Status, 0) << run.Out;
        const std::vector<Point> points = Points(run.Out);
        // Leaves the test when the counts differ; the loop below indexes both lists with the same
        // i. It also relies on the points being printed by rising x.
        ASSERT_EQ(points.size(), c.Expected.size()) << run.Out;
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].X, c.Expected[i].X, 1e-12) << run.Out;
            EXPECT_NEAR(points[i].Y, c.Expected[i].Y, 1e-12) << run.Out;
            // Checked in one direction: a false entry doesn't forbid "=", it just makes no demand.
            if (c.Expected[i].Exact) {
                EXPECT_TRUE(points[i].Exact) << run.Out;
            }
        }
    }
}

TEST(IntersectCliTest, EveryPairOfThreeAndTheRefusals) {
    // Three formulas make the pairs 1/2, 1/3 and 2/3: x = -x at 0, x = 1 at 1, and -x = 1 at -1.
    const CliOutput three = RunCli("--intersect 'x; -x; 1'");
    EXPECT_EQ(three.Out, "Schnittpunkt 1/2: x = 0, y = 0\nSchnittpunkt 1/3: x = 1, y = 1\n"
                         "Schnittpunkt 2/3: x = -1, y = 1\n");
    // A missing second formula is wrong usage and gives 2; a formula that can't be read gives 1,
    // and the message repeats that formula.
    EXPECT_EQ(RunCli("--intersect 'x^2'").Status, 2);
    const CliOutput bad = RunCli("--intersect 'x; 2*'");
    EXPECT_EQ(bad.Status, 1);
    EXPECT_NE(bad.Out.find("Syntaxfehler: 2*"), std::string::npos) << bad.Out;
}

TEST(IntersectCliTest, IdenticalCurvesAreSaidToBeTheSame) {
    // The two orders of x^2-1, 0 and 0 put the equal pair last and in the middle. It must be
    // reported in its place while the other pairs still list their points. With two formulas the
    // pair number is left out. Identical curves are an answer, not an error, so the status is 0.
    const struct {
        const char* Words;
        const char* Out;
    } cases[] = {
        {"--intersect 'x^2; x^2'", "Schnittpunkte: die Kurven sind im Intervall gleich\n"},
        {"--intersect 'x^2-1; 0; 0'",
         "Schnittpunkt 1/2: x = -1, y = 0\nSchnittpunkt 1/2: x = 1, y = 0\n"
         "Schnittpunkt 1/3: x = -1, y = 0\nSchnittpunkt 1/3: x = 1, y = 0\n"
         "Schnittpunkte 2/3: die Kurven sind im Intervall gleich\n"},
        {"--intersect '0; x^2-1; 0'",
         "Schnittpunkt 1/2: x = -1, y = 0\nSchnittpunkt 1/2: x = 1, y = 0\n"
         "Schnittpunkte 1/3: die Kurven sind im Intervall gleich\n"
         "Schnittpunkt 2/3: x = -1, y = 0\nSchnittpunkt 2/3: x = 1, y = 0\n"},
        {"--area 'x; x'", "Fläche = 0: die Kurven sind gleich\n"},
        {"--area --range 0:1 'x; x'", "Fläche = 0 (x von 0 bis 1): die Kurven sind gleich\n"},
    };
    for (const auto& c : cases) {
        const CliOutput run = RunCli(c.Words);
        EXPECT_EQ(run.Out, c.Out) << c.Words;
        EXPECT_EQ(run.Status, 0) << c.Words;
    }
}

TEST(IntersectCliTest, PlotDrawsEachFormulaAsItsOwnSeries) {
    const fs::path file = fs::temp_directory_path() / "kalmor-intersect-three.svg";
    // The semicolon inside k(x; 2) separates arguments and must not split the list, which would
    // give four formulas. The definition comes after the formula that uses it and still has to
    // apply.
    const CliOutput run = RunCli("--plot " + file.string() + " 'sin(x); cos(x); k(x; 2)' " +
                                 "--define 'k(x; a) = x/a'");
    ASSERT_EQ(run.Status, 0) << run.Out;
    std::ifstream in(file);
    const std::string svg{std::istreambuf_iterator<char>(in), {}};
    std::size_t series = 0;
    // Each search starts one character after the last hit, so every occurrence is counted once.
    for (std::size_t at = svg.find("class=\"series\""); at != std::string::npos;
         at = svg.find("class=\"series\"", at + 1))
        ++series;
    EXPECT_EQ(series, 3u);
    fs::remove(file);

    // The points where the curves meet are marks of their own.
    ASSERT_EQ(RunCli("--plot " + file.string() + " 'x^2; x+2; 4'").Status, 0);
    std::ifstream again(file);
    const std::string marks{std::istreambuf_iterator<char>(again), {}};
    // x^2 meets x+2 at -1 and 2, x^2 meets 4 at -2 and 2, and x+2 meets 4 at 2. The point (2, 4)
    // therefore belongs to all three pairs.
    for (const char* point :
         {"data-x=\"-1\" data-y=\"1\"", "data-x=\"2\" data-y=\"4\"", "data-x=\"-2\" data-y=\"4\""})
        EXPECT_NE(marks.find(std::string("data-kind=\"Schnittpunkt\" ") + point), std::string::npos)
            << point;
    fs::remove(file);
}

TEST(IntersectCliTest, AreaBetweenTwoCurves) {
    struct Case {
        const char* Words;
        double Expected;
        const char* Interval; // the line's "(x von … bis …)"
    };
    // Without --range the two intersections -1 and 2 bound the area: the integral of x+2-x^2 is
    // 4.5. Between neighbouring intersections sin and cos enclose 2*sqrt(2). In the last case 2/3
    // is the area between x^2 and x^3, the first two formulas; x^2 with x would give 1, and x^3
    // with x 1/2.
    const Case cases[] = {
        {"--area 'x^2; x+2'", 4.5, "(x von -1 bis 2)"},
        {"--area --range 0.78539816339744830962:3.92699081698724154808 'sin(x); cos(x)'",
         2 * std::sqrt(2.0), "(x von 0.785398163397448 bis 3.92699081698724)"},
        {"--area --range=-1:1 'x^2; x^3; x'", 2.0 / 3.0, "(x von -1 bis 1)"},
    };
    for (const Case& c : cases) {
        const CliOutput run = RunCli(c.Words);
        EXPECT_EQ(run.Status, 0) << c.Words << "\n" << run.Out;
        // Searching backwards from position 0 can match at the very start alone, so this is a
        // prefix test. The number is then read after the prefix's length in bytes, which is more
        // than its count of characters because of ä and ≈.
        ASSERT_EQ(run.Out.rfind("Fläche ≈ ", 0), 0u) << c.Words << "\n" << run.Out;
        const double value =
            std::strtod(run.Out.c_str() + std::string("Fläche ≈ ").size(), nullptr);
        EXPECT_NEAR(value, c.Expected, 1e-13) << c.Words;
        EXPECT_NE(run.Out.find(c.Interval), std::string::npos) << run.Out;
    }
    const CliOutput details = RunCli("--details --area 'x^2; x+2'");
    EXPECT_NE(details.Out.find("  Verfahren: genau"), std::string::npos) << details.Out;
    EXPECT_NE(details.Out.find("  Fehlerschätzung: "), std::string::npos) << details.Out;

    // Refusals: one formula, no two intersections, a pole between the curves.
    EXPECT_EQ(RunCli("--area 'x^2'").Status, 2);
    // Parallel lines give no intersections to bound the area, so the message asks for an interval.
    const CliOutput parallel = RunCli("--area 'x; x+1'");
    EXPECT_EQ(parallel.Status, 1);
    EXPECT_NE(parallel.Out.find("Intervall angeben"), std::string::npos) << parallel.Out;
    // The pole lies inside the interval, so looking at the two ends would not reveal it.
    const CliOutput pole = RunCli("--area --range -1:1 '1/x; 0'");
    EXPECT_EQ(pole.Status, 1);
    EXPECT_NE(pole.Out.find("Polstelle bei x = 0"), std::string::npos) << pole.Out;
}

} // namespace
