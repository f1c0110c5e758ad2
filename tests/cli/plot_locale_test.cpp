// The graph's SVG file under a German locale: rendered with Qt Svg it shows the same picture as
// the one written under the C locale, for the file format never follows the locale.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes the graph of formula under the locale; the file's text.
std::string PlotUnder(const std::string& locale, const std::string& formula, const fs::path& file) {
    const std::string command = "LC_ALL=" + locale + " " + KALMOR_CLI + " --plot '" +
                                file.string() + "' --size 400x300 '" + formula + "' </dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return Slurp(file);
}

// Whether an attribute value of the SVG text holds a decimal comma (digit, comma, digit).
bool CommaInAnAttribute(const std::string& svg) {
    for (std::size_t at = svg.find("=\""); at != std::string::npos; at = svg.find("=\"", at + 1)) {
        const std::size_t end = svg.find('"', at + 2);
        for (std::size_t i = at + 3; i + 1 < end; ++i)
            if (svg[i] == ',' && std::isdigit(static_cast<unsigned char>(svg[i - 1])) &&
                std::isdigit(static_cast<unsigned char>(svg[i + 1])))
                return true;
    }
    return false;
}

QImage Rendered(const std::string& svg) {
    QSvgRenderer renderer(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
    EXPECT_TRUE(renderer.isValid());
    QImage image(400, 300, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

TEST(PlotLocaleTest, AGermanSvgDrawsTheSamePictureAsTheCLocaleOne) {
    int argc = 1;
    char name[] = "plot_locale_test";
    char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    const fs::path dir =
        fs::temp_directory_path() / ("kalmor-svg-locale-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Whole-number ticks, so the labels read alike in both locales.
    const std::string formula = "x*sin(x)";
    const std::string c = PlotUnder("C", formula, dir / "c.svg");
    const std::string german = PlotUnder("de_DE.UTF-8", formula, dir / "de.svg");
    fs::remove_all(dir);
    EXPECT_FALSE(CommaInAnAttribute(german)) << "no decimal comma inside a coordinate";
    const QImage a = Rendered(c), b = Rendered(german);
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
    // And the picture is no empty one: the curve's colour is drawn.
    int curve = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            curve += (a.pixel(x, y) & 0xffffff) == 0x1f5fbf ? 1 : 0;
    EXPECT_GT(curve, 100);
}

} // namespace
