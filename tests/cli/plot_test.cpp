// End-to-end tests of kalmor-cli --plot and --table through the binary: the SVG maps back to
// the formula's values, PNG files, value tables, and the refusals of bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the binary on graphs and value tables and checks the files, texts and exit statuses it
// leaves behind. Cli quotes its arguments, captures both streams in scratch files and returns them
// with the status. For SVG, the helpers cut the text into tags and read attributes from them, so
// that pixels can be turned back into numbers and compared with the formula's own values. They are
// plain text searches, not an XML parser, and depend on how the file is written: class as the
// first attribute and double quotes around values.
struct CliResult {
    std::string Out;
    std::string Err;
    int Status = -1;
};

std::string Quoted(const std::string& word) {
    std::string text = "'";
    for (const char c : word)
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

// A file that can't be opened reads as empty text, so a missing graph shows up in the checks that
// follow.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The directory is made on first use and named by process id, so test processes running side by
// side keep apart. Within a process the same name means the same file.
fs::path Scratch(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("kalmor-plot-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir / name;
}

CliResult Cli(const std::vector<std::string>& args, const std::string& locale = "C") {
    std::string command = "LC_ALL=" + locale + " " + Quoted(KALMOR_CLI);
    for (const std::string& arg : args)
        command += " " + Quoted(arg);
    // Each call overwrites these two files, so their contents are copied into the result before
    // returning.
    const fs::path out = Scratch("out"), err = Scratch("err");
    command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string()) + " </dev/null";
    const int status = std::system(command.c_str());
    // Decodes the wait status: a normal exit gives its code, anything else -1, which matches none
    // of the expected values.
    return {Slurp(out), Slurp(err), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The tags of the SVG text that start with "<" + start (the element name, perhaps with the
// beginning of its attributes).
std::vector<std::string> Tags(const std::string& svg, const std::string& start) {
    std::vector<std::string> tags;
    // The match is by prefix, so a caller can include the first attribute, as in line
    // class="pole", to pick one kind of element. A tag is cut at the next closing angle bracket,
    // so attribute values must not contain one.
    for (std::size_t at = svg.find("<" + start); at != std::string::npos;
         at = svg.find("<" + start, at + 1))
        tags.push_back(svg.substr(at, svg.find('>', at) - at + 1));
    return tags;
}

// The text of attribute name in tag, empty when it has none.
std::string Text(const std::string& tag, const std::string& name) {
    // The blank in front keeps a short name from matching the end of a longer one: x must not be
    // found in data-x.
    const std::size_t at = tag.find(" " + name + "=\"");
    if (at == std::string::npos)
        return {};
    // The 3 stands for the blank, the equals sign and the opening quote around the name.
    const std::size_t from = at + name.size() + 3;
    return tag.substr(from, tag.find('"', from) - from);
}

// Reads the first matching tag. A missing tag or attribute is reported and gives NAN, which equals
// nothing, so later comparisons fail too, whereas std::stod would throw on empty text.
double Attribute(const std::string& svg, const std::string& element, const std::string& name) {
    const std::vector<std::string> tags = Tags(svg, element);
    EXPECT_FALSE(tags.empty()) << element;
    const std::string text = tags.empty() ? std::string() : Text(tags[0], name);
    EXPECT_FALSE(text.empty()) << element << " " << name;
    return text.empty() ? NAN : std::stod(text);
}

// Every element of class cls: its data-x (and data-y).
std::vector<std::pair<double, double>> Elements(const std::string& svg, const std::string& cls) {
    // The result is grouped by element kind, lines before circles before rectangles, and not in
    // the order of the file. An element without data-y, such as a vertical pole line, gets NAN for
    // y.
    std::vector<std::pair<double, double>> found;
    for (const char* element : {"line", "circle", "rect"})
        for (const std::string& tag : Tags(svg, std::string(element) + " class=\"" + cls + "\"")) {
            const std::string y = Text(tag, "data-y");
            found.emplace_back(std::stod(Text(tag, "data-x")), y.empty() ? NAN : std::stod(y));
        }
    return found;
}

// The points of every path of class curve, in pixels.
std::vector<std::vector<std::pair<double, double>>> Curves(const std::string& svg) {
    std::vector<std::vector<std::pair<double, double>>> curves;
    for (const std::string& tag : Tags(svg, "path class=\"curve\"")) {
        // Expects the path as repeated groups of one command letter and two numbers. Reading stops
        // at the first group that doesn't fit, and the letter itself is dropped, so moves and
        // lines both count as points.
        std::istringstream d(Text(tag, "d"));
        curves.emplace_back();
        char command = 0;
        double x = 0, y = 0;
        while (d >> command >> x >> y)
            curves.back().emplace_back(x, y);
    }
    return curves;
}

TEST(CliPlot, SvgMapsBackToTheFormulasValues) {
    const fs::path file = Scratch("sin.svg");
    const CliResult run = Cli({"--plot", file.string(), "--range", "-0.5:6.5", "--yrange",
                               "-1.5:1.5", "--size", "400x300", "sin(x)"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "");
    const std::string svg = Slurp(file);
    const double x0 = Attribute(svg, "svg", "data-x-min"), x1 = Attribute(svg, "svg", "data-x-max");
    const double y0 = Attribute(svg, "svg", "data-y-min"), y1 = Attribute(svg, "svg", "data-y-max");
    EXPECT_EQ(x0, -0.5);
    EXPECT_EQ(x1, 6.5);
    EXPECT_EQ(y0, -1.5);
    EXPECT_EQ(y1, 1.5);
    EXPECT_EQ(Attribute(svg, "svg", "width"), 400);
    const auto curves = Curves(svg);
    ASSERT_EQ(curves.size(), 1u);
    // Makes sure that the loop below has a real curve to check; with no points it would pass
    // without testing anything.
    ASSERT_GT(curves[0].size(), 20u);
    // Undoes the drawing's scale. Across 400 pixels x runs from -0.5 to 6.5, so px = 200 is x = 3.
    // Pixel rows count downwards, so py = 0 is the top, y = 1.5. One row is 3/300 = 0.01 high,
    // which makes the tolerance of 0.02 two rows.
    for (const auto& [px, py] : curves[0]) {
        const double x = x0 + px / 400 * (x1 - x0), y = y1 - py / 300 * (y1 - y0);
        EXPECT_NEAR(y, std::sin(x), 0.02) << "at x = " << x;
    }
    // Roots, extrema and inflection points as elements with their coordinates.
    const auto marks = Elements(svg, "mark");
    EXPECT_EQ(marks.size(), 8u) << "roots and inflection points at 0, pi, 2 pi; two extrema";
    // Marks come in no promised order, so the maximum at (pi/2, 1) is searched for among them all.
    bool maximum = false;
    for (const auto& [x, y] : marks)
        maximum = maximum || (std::fabs(x - M_PI / 2) < 1e-13 && std::fabs(y - 1) < 1e-13);
    EXPECT_TRUE(maximum);
    EXPECT_NE(svg.find("data-kind=\"Hochpunkt\""), std::string::npos);
}

TEST(CliPlot, PolesHolesAndTwoCurvesAreElements) {
    // Between -5 and 5 tan has its poles at -3*pi/2, -pi/2, pi/2 and 3*pi/2, and these four cut
    // the curve into five pieces.
    const fs::path tan = Scratch("tan.svg");
    ASSERT_EQ(Cli({"--plot", tan.string(), "--range", "-5:5", "tan(x)"}).Status, 0);
    const auto poles = Elements(Slurp(tan), "pole");
    ASSERT_EQ(poles.size(), 4u);
    // The remainder measures the distance to the nearest pi/2 + n*pi, so the order of the poles
    // doesn't matter.
    for (const auto& [x, unused] : poles)
        EXPECT_NEAR(std::fabs(std::remainder(x - M_PI / 2, M_PI)), 0, 1e-14) << x;
    EXPECT_EQ(Curves(Slurp(tan)).size(), 5u);

    // The quotient equals x+2 except at x = 2, where it is 0/0. The gap must be marked at (2, 4)
    // and not taken for a pole.
    const fs::path hole = Scratch("hole.svg");
    ASSERT_EQ(Cli({"--plot", hole.string(), "(x^2-4)/(x-2)"}).Status, 0);
    const auto holes = Elements(Slurp(hole), "hole");
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_DOUBLE_EQ(holes[0].first, 2);
    EXPECT_NEAR(holes[0].second, 4, 1e-12);

    // With \D the derivative's curve comes beside the formula's.
    const fs::path both = Scratch("both.svg");
    ASSERT_EQ(Cli({"--plot", both.string(), "\\D1", "x^3"}).Status, 0);
    const std::string svg = Slurp(both);
    EXPECT_NE(svg.find("data-label=\"Formel: x^3\""), std::string::npos);
    EXPECT_NE(svg.find("data-label=\"Ableitung: 3*x^2\""), std::string::npos);
    EXPECT_NE(svg.find("class=\"legend\""), std::string::npos);
}

TEST(CliPlot, PngOfTheGivenSize) {
    const fs::path file = Scratch("graph.png");
    const CliResult run = Cli({"--plot", file.string(), "--size", "320x200", "x^2"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    const std::string png = Slurp(file);
    // A PNG starts with an 8-byte signature, then 4 bytes of length and 4 of type for the first
    // chunk; width and height follow at 16 and 20. Reading both needs 24 bytes.
    ASSERT_GT(png.size(), 24u);
    // The signature's first byte is not a letter, so the name starts at 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // Joins four bytes, highest first: 320 is stored as 0, 0, 1, 64. The casts matter for bytes
    // above 127, such as the 200 of the height, which would turn negative where char is signed.
    const auto big = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) |
               (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) |
               static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(big(16), 320u);
    EXPECT_EQ(big(20), 200u);
}

TEST(CliPlot, ValueTable) {
    // Takes the error text from the binary itself, so the table test checks that the same words
    // are used without fixing them here.
    const CliResult error = Cli({"sqrt(-1)"});
    const std::string errorText = error.Out.substr(0, error.Out.find('\n'));
    const CliResult run = Cli({"--table", "-1:1:0.5", "sqrt(x)"});
    EXPECT_EQ(run.Status, 0);
    // Both ends belong to the table, which gives five rows. Rows without a value carry the error
    // text, and the status is still 0.
    EXPECT_EQ(run.Out, "-1\t" + errorText + "\n-0.5\t" + errorText +
                           "\n0\t0\n0.5\t0.707106781186548\n1\t1\n");
    // The locale's number text, where the system has a German locale.
    const CliResult german = Cli({"--table", "0:1:0,5", "x/4"}, "de_DE.UTF-8");
    if (german.Out.find(',') != std::string::npos) {
        EXPECT_EQ(german.Out, "0\t0\n0,5\t0,125\n1\t0,25\n");
    }
}

TEST(CliPlot, BadInputIsRefused) {
    const fs::path file = Scratch("bad.svg");
    // Wrong usage gives 2; a formula, range or file that fails later gives 1. The table from 0 to
    // 1e9 in steps of 1e-9 would need 1e18 rows. In the range 1:1.0000000000000000001 both ends
    // become the same double, since neighbours of 1 lie about 1e-16 apart, so it is refused as too
    // small and not as badly written.
    const struct {
        std::vector<std::string> Args;
        int Status;
        const char* Message;
    } cases[] = {
        {{"--plot", file.string()}, 2, "die Formel fehlt"},
        {{"--plot"}, 2, "der Wert fehlt"},
        {{"--plot", file.string(), "--range", "5:1", "x"}, 2, "--range"},
        {{"--plot", file.string(), "--range", "a:b", "x"}, 2, "--range"},
        {{"--plot", file.string(), "--size", "8x8", "x"}, 2, "--size"},
        {{"--table", "0:1:0", "x"}, 2, "--table"},
        {{"--table", "0:1e9:1e-9", "x"}, 2, "--table"},
        {{"--plot", file.string(), "2+*"}, 1, "Syntaxfehler"},
        {{"--plot", file.string(), "--range", "1:1.0000000000000000001", "x"}, 1, "zu klein"},
        {{"--plot", "/nonexistent/dir/graph.svg", "x"}, 1, "/nonexistent/dir/graph.svg"},
        // A failed derivative or antiderivative is the mode's error, not the formula's curve.
        {{"--table", "-1:1:1", "\\D", "abs(x)"}, 1, "Fehler im Differenzieren"},
        {{"--table", "0:1:1", "\\I", "tan(x)"}, 1, "Die Stammfunktion konnte nicht gebildet"},
        {{"--plot", file.string(), "\\D", "abs(x)"}, 1, "Fehler im Differenzieren"},
        {{"--plot", file.string(), "\\I", "tan(x)"}, 1, "Die Stammfunktion konnte nicht"},
    };
    for (const auto& c : cases) {
        // Clears the target first, so that the check at the end speaks of this run; removing a
        // file that isn't there is no error.
        fs::remove(file);
        const CliResult run = Cli(c.Args);
        EXPECT_EQ(run.Status, c.Status) << c.Message;
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
        // A refusal keeps standard output empty, so a caller that reads the table from there gets
        // no half result.
        EXPECT_EQ(run.Out, "");
        EXPECT_FALSE(fs::exists(file)) << c.Message;
    }
}

} // namespace
