// Tests of the graph window and its graph widget, driven through their real widgets.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSvgRenderer>
#include <QTest>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tests/gui/gui_test_support.h"
#include "tests/gui/main_form_fixture.h"
#include "ui/core/session/calculator.h"
#include "ui/gui/curve_analysis_window.h"
#include "ui/gui/graph_view.h"
#include "ui/gui/graph_window.h"
#include "ui/gui/main_form.h"

namespace kalmor {
namespace {

// Runs the graph window through keys, mouse and buttons and checks what the user gets: the scene's
// curves and labels, the read-out, the message line, the exported pictures and the settings kept
// for the next run. Open shows the window for a formula with Ctrl+G, while Calculate presses
// Return in the main form and so tests that an open graph follows. Expected positions come from
// the view's own mapping between pixels and data, so they must be worked out again whenever the
// view changes.
class GraphWindowTest : public MainFormFixture {
  protected:
    // Some tests end the run themselves and arrive here with an empty Form; resetting it again
    // does nothing.
    void TearDown() override {
        Form.reset();
        EXPECT_TRUE(Watchdog.Unexpected().isEmpty());
    }
    // Leaves the graph window alone: whatever changes there afterwards comes from the form's
    // calculation.
    void Calculate(const QString& formula) {
        Input()->setPlainText(formula);
        Input()->setFocus();
        QTest::keyClick(Input(), Qt::Key_Return);
    }
    // Opens the graph window with Ctrl+G on the formula and waits until it is shown.
    GraphWindow& Open(const QString& formula) {
        Input()->setPlainText(formula);
        QTest::keyClick(Input(), Qt::Key_G, Qt::ControlModifier);
        QApplication::processEvents();
        GraphWindow* window = Form->Graph();
        EXPECT_NE(window, nullptr);
        // A fixed size gives the pixel positions written out in the tests the same room on each
        // run.
        window->resize(640, 480);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return *window;
    }
    GraphView& View(GraphWindow& window) { return window.View(); }
    QString ReadOut(GraphWindow& window) {
        return window.findChild<QLabel*>(QStringLiteral("GraphReadOut"))->text();
    }
    // The files lie in the scratch directory shared by the whole test program, so names have to
    // differ between tests that must not see each other's files.
    static QString Temp(const char* name) {
        return ScratchDirectory() + QStringLiteral("/") + QLatin1String(name);
    }
};

TEST_F(GraphWindowTest, OpensFromTheMenuAndWithCtrlGAndFollowsTheInput) {
    QAction* item = Form->AllPopupMenu()->findChild<QAction*>(QStringLiteral("GraphItem"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("&Graph..."));

    GraphWindow& window = Open(QStringLiteral("x^2"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.accessibleName().isEmpty());
    const GraphScene& first = View(window).Scene();
    ASSERT_EQ(first.Series.size(), 1u);
    EXPECT_EQ(first.Series[0].Label, "Formel: x^2");
    // A fresh graph shows the origin: [-10, 10], not the integration interval.
    EXPECT_EQ(View(window).View().XMin, -10.0L);
    EXPECT_EQ(View(window).View().XMax, 10.0L);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Graph"));

    Calculate(QStringLiteral("sin(x)"));
    EXPECT_EQ(View(window).Scene().Series[0].Label, "Formel: sin(x)");

    // The derivative mode shows the result's curve beside the formula's.
    Form->findChild<QRadioButton*>(QStringLiteral("UseDiffBtn"))->setChecked(true);
    Calculate(QStringLiteral("x^3"));
    const GraphScene& both = View(window).Scene();
    ASSERT_EQ(both.Series.size(), 2u);
    EXPECT_EQ(both.Series[1].Label, "Ableitung: 3*x^2");
    EXPECT_NE(both.Series[0].Color, both.Series[1].Color);
    // A derivative that fails is the mode's message, and no curve is drawn as its result.
    Calculate(QStringLiteral("abs(x)"));
    // The curve left is the formula's own: abs(x) can be drawn although its derivative failed.
    EXPECT_EQ(View(window).Scene().Series.size(), 1u);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("GraphMessage"))->text(),
              QStringLiteral("Fehler im Differenzieren"));

    // A formula that does not parse says so and draws nothing.
    Form->findChild<QRadioButton*>(QStringLiteral("SimpleCalcBtn"))->setChecked(true);
    Calculate(QStringLiteral("2+*"));
    EXPECT_FALSE(window.findChild<QLabel*>(QStringLiteral("GraphMessage"))->text().isEmpty());
    EXPECT_TRUE(View(window).Scene().Series.empty());
}

TEST_F(GraphWindowTest, ZoomAndPanChangeTheViewAndHomeReturns) {
    GraphWindow& window = Open(QStringLiteral("sin(x)"));
    GraphView& view = View(window);
    // A copy, not a reference: it has to keep the first limits while the view moves.
    const GraphViewport home = view.View();
    const auto span = [](const GraphViewport& v) { return v.XMax - v.XMin; };

    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Plus);
    EXPECT_LT(span(view.View()), span(home));
    QTest::keyClick(&view, Qt::Key_Home);
    // Compared exactly, so Home has to bring back the first limit itself and not one reached by
    // zooming out again.
    EXPECT_EQ(view.View().XMin, home.XMin);

    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_GT(view.View().XMin, home.XMin);
    // Panning shifts both limits by the same amount; only rounding may change the width.
    EXPECT_NEAR(static_cast<double>(span(view.View())), static_cast<double>(span(home)), 1e-12);
    QTest::keyClick(&view, Qt::Key_Home);

    // The wheel zooms around the cursor: the data point under it stays.
    const QPointF at(100, 200);
    const Extended before = view.View().DataX(at.x());
    // An angle of 240 is two notches of an ordinary wheel, turned away from the user. The pixel
    // delta stays empty, as with a mouse that reports only notches.
    QWheelEvent wheel(at, view.mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers at once, so the event may live on the stack and the new view can be read
    // on the next line.
    QApplication::sendEvent(&view, &wheel);
    EXPECT_LT(span(view.View()), span(home));
    EXPECT_NEAR(static_cast<double>(view.View().DataX(at.x())), static_cast<double>(before), 1e-9);

    // Dragging pans: the view moves against the mouse.
    QTest::keyClick(&view, Qt::Key_Home);
    // The drag goes 100 pixels to the right, which pulls the picture along and brings smaller x
    // values in at the left border.
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    QTest::mouseMove(&view, QPoint(350, 200));
    QTest::mouseMove(&view, QPoint(400, 200));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(400, 200));
    EXPECT_LT(view.View().XMin, home.XMin);

    // A box drawn with the right button becomes the view.
    QTest::keyClick(&view, Qt::Key_Home);
    // Read before the drag: once the box has become the view, pixels 100 and 300 stand for other x
    // values.
    const Extended boxLeft = view.View().DataX(100), boxRight = view.View().DataX(300);
    QTest::mousePress(&view, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(&view, QPoint(200, 150));
    QTest::mouseMove(&view, QPoint(300, 200));
    QTest::mouseRelease(&view, Qt::RightButton, Qt::NoModifier, QPoint(300, 200));
    EXPECT_NEAR(static_cast<double>(view.View().XMin), static_cast<double>(boxLeft), 1e-9);
    EXPECT_NEAR(static_cast<double>(view.View().XMax), static_cast<double>(boxRight), 1e-9);

    // Closer than extended precision can show is refused with a message.
    EXPECT_FALSE(view.SetView(1, 1 + 1e-18L, -1, 1));
    EXPECT_FALSE(window.findChild<QLabel*>(QStringLiteral("GraphMessage"))->text().isEmpty());
}

TEST_F(GraphWindowTest, ReadOutShowsTheValueAndSnapsToMarkedPoints) {
    GraphWindow& window = Open(QStringLiteral("x^2-2"));
    GraphView& view = View(window);
    ASSERT_TRUE(view.SetView(-3, 3, -3, 7));
    const QPoint at(static_cast<int>(view.View().PixelX(2.5L)), 100);
    QTest::mouseMove(&view, at);
    // The cast above cut the position to a whole pixel, so x is no longer exactly 2.5. The
    // expected value is worked out from the pixel's own x. The cursor's row does not enter into
    // it, since the read-out gives the curve's y.
    const Extended x = view.View().DataX(at.x());
    const QString expected =
        QStringLiteral("y = ") + QString::fromStdString(GeneralFloatText(x * x - 2, GermanNumbers));
    EXPECT_TRUE(ReadOut(window).contains(expected)) << ReadOut(window).toStdString();

    // Next to the root at the square root of 2 the read-out names it; a click copies it.
    const QPoint root(static_cast<int>(std::lround(view.View().PixelX(std::sqrt(2.0L)))) + 2,
                      static_cast<int>(std::lround(view.View().PixelY(0))) - 1);
    QTest::mouseMove(&view, root);
    EXPECT_TRUE(ReadOut(window).startsWith(QStringLiteral("Nullstelle: x = 1,4142135623731")))
        << ReadOut(window).toStdString();
    // Pressed and released in one place, so this is a click and not a drag. The text copied is x,
    // a semicolon and y.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, root);
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("1,4142135623731; ")));
}

TEST_F(GraphWindowTest, ExtraMarksAreShownHighlightedAndReadOut) {
    GraphWindow& window = Open(QStringLiteral("x^3-x"));
    GraphView& view = View(window);
    ASSERT_TRUE(view.SetView(-2, 2, -2, 2));
    // Neither mark lies on the curve: x^3-x is -0.375 at 0.5 and -1.875 at -1.5. The view has to
    // show them where it is told, and the curve cannot colour the pixel tested below.
    view.SetExtraMarks(
        {{GraphMarkKind::Maximum, 0.5L, 0.5L}, {GraphMarkKind::Inflection, -1.5L, 1}});
    // The index counts from 0 in the list just set, so 1 is the inflection.
    view.HighlightMark(1);
    EXPECT_EQ(view.Scene().ExtraMarks.size(), 2u);
    EXPECT_EQ(view.Scene().Highlight, 1);
    QTest::mouseMove(&view, QPoint(static_cast<int>(view.View().PixelX(-1.5L)),
                                   static_cast<int>(view.View().PixelY(1))));
    EXPECT_TRUE(ReadOut(window).startsWith(QStringLiteral("Wendepunkt: x = -1,5")))
        << ReadOut(window).toStdString();
    // The highlighted mark is drawn in its own colour.
    const QImage image = view.Image();
    const QColor lit = image.pixelColor(static_cast<int>(view.View().PixelX(-1.5L)),
                                        static_cast<int>(view.View().PixelY(1)));
    // rgb() carries the alpha in its top byte; the mask leaves only the colour to compare.
    EXPECT_EQ(lit.rgb() & 0xffffff, GraphHighlightColor);
}

TEST_F(GraphWindowTest, ExportsPngSvgAndTheClipboardImage) {
    GraphWindow& window = Open(QStringLiteral("tan(x)"));
    ASSERT_TRUE(window.SavePng(Temp("graph.png")));
    QImage image(Temp("graph.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), View(window).size());

    ASSERT_TRUE(window.SaveSvg(Temp("graph.svg")));
    QFile file(Temp("graph.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    QXmlStreamReader xml(svg);
    int curves = 0;
    // Counts by the class attribute, whatever the element is called. Reading to the end is also
    // what makes the error check afterwards cover the whole document.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.attributes().value(QStringLiteral("class")) == QStringLiteral("curve"))
            ++curves;
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GE(curves, 3) << "tan over 1 to 10 breaks at its poles";
    EXPECT_TRUE(QSvgRenderer(svg).isValid());

    // A directory that does not exist has to give false, which the caller can report.
    EXPECT_FALSE(window.SavePng(QStringLiteral("/nonexistent/dir/graph.png")));

    // Emptied first, so that the image found afterwards can only come from the button.
    QApplication::clipboard()->clear();
    window.findChild<QPushButton*>(QStringLiteral("GraphCopyBtn"))->click();
    EXPECT_EQ(QApplication::clipboard()->image().size(), View(window).size());
}

TEST_F(GraphWindowTest, TheReadOutFollowsThePictureAndARootLiesOnTheAxis) {
    GraphWindow& window = Open(QStringLiteral("x^2-2"));
    GraphView& view = View(window);
    ASSERT_TRUE(view.SetView(-3, 3, -3, 7));
    const QPoint root(static_cast<int>(std::lround(view.View().PixelX(std::sqrt(2.0L)))) + 2,
                      static_cast<int>(std::lround(view.View().PixelY(0))) - 1);
    QTest::mouseMove(&view, root);
    // x^2-2 at a rounded square root of 2 can leave a tiny remainder instead of zero. The read-out
    // and the copied text both have to show a plain 0 for a root.
    EXPECT_TRUE(ReadOut(window).endsWith(QStringLiteral("y = 0"))) << ReadOut(window).toStdString();
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, root);
    EXPECT_TRUE(QApplication::clipboard()->text().endsWith(QStringLiteral("; 0")));

    // Another formula: the read-out at the same place tells of the new curve at once.
    const QPoint at(static_cast<int>(view.View().PixelX(2.5L)), 100);
    QTest::mouseMove(&view, at);
    // The mouse does not move again after this, so the view itself has to refresh the read-out for
    // the place where the cursor last was.
    Calculate(QStringLiteral("x^3"));
    const Extended x = view.View().DataX(at.x());
    EXPECT_TRUE(ReadOut(window).contains(
        QString::fromStdString(GeneralFloatText(x * x * x, GermanNumbers))))
        << ReadOut(window).toStdString();
    EXPECT_FALSE(ReadOut(window).startsWith(QStringLiteral("Nullstelle")));
    // So does a zoom by key.
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Plus);
    // The pixel is the same but the zoom gave it another x, so the expected cube is worked out
    // anew.
    const Extended zoomed = view.View().DataX(at.x());
    EXPECT_TRUE(ReadOut(window).contains(
        QString::fromStdString(GeneralFloatText(zoomed * zoomed * zoomed, GermanNumbers))))
        << ReadOut(window).toStdString();
}

TEST_F(GraphWindowTest, BehavesLikeTheOtherWindows) {
    GraphWindow& window = Open(QStringLiteral("tan(x)"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Graph"));
    // The room is measured in the button's own font: the text's width and two average characters
    // more, so the check does not depend on the font in use.
    for (QPushButton* button : window.findChildren<QPushButton*>())
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) +
                                       button->fontMetrics().averageCharWidth() * 2)
            << button->text().toStdString() << ": room around the text";
    // The formula is named also with a single curve, in the window and in the SVG picture.
    EXPECT_EQ(View(window).Scene().Series.size(), 1u);
    const std::string svg = View(window).SvgText();
    EXPECT_NE(svg.find("class=\"legend\""), std::string::npos);
    EXPECT_NE(svg.find("Formel: tan(x)"), std::string::npos);

    View(window).setFocus();
    // The key goes to the graph widget, which has the focus, and still has to close the whole
    // window.
    QTest::keyClick(&View(window), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible()) << "Esc closes it";
}

TEST_F(GraphWindowTest, IntegrationModeShowsItsIntervalWithTheAreaShaded) {
    Find<QPushButton>("ScientificBtn")->click();
    // The mode is chosen before the graph is opened, because the first view depends on it: the
    // integration interval here, -10 to 10 otherwise.
    Find<QRadioButton>("UseIntgNumBtn")->click();
    GraphWindow& window = Open(QStringLiteral("x^2"));
    GraphView& view = View(window);
    EXPECT_LT(view.View().XMin, 1.0L);
    EXPECT_GT(view.View().XMin, 0.0L) << "1 to 10 with a margin";
    EXPECT_GT(view.View().XMax, 10.0L);
    const QImage image = view.Image();
    const auto pixel = [&](Extended x, Extended y) {
        return image.pixelColor(static_cast<int>(view.View().PixelX(x)),
                                static_cast<int>(view.View().PixelY(y)));
    };
    // The curve is at 28.09 for x = 5.3, so 10.7 lies well below it and inside the interval from 1
    // to 10. At x = 0.4 the same height is outside the interval.
    const QColor inside = pixel(5.3L, 10.7L);  // under the curve, within "von" .. "bis"
    const QColor outside = pixel(0.4L, 10.7L); // left of "von"
    EXPECT_NE(inside.rgb(), outside.rgb()) << "the area of the integral is shaded";
    // The colours could also differ because the outer pixel is the odd one; this makes sure that
    // the inner one is not the white ground.
    EXPECT_LT(inside.red(), 250);
    // The SVG shades the same area.
    const QByteArray svg = QByteArray::fromStdString(view.SvgText());
    EXPECT_TRUE(svg.contains("<path class=\"area\"")) << svg.toStdString();
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    // As large as the widget's picture, so that the view's pixel positions hold here too. It is
    // filled before drawing because a new QImage starts with undefined contents.
    QImage drawn(image.size(), QImage::Format_ARGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    renderer.render(&painter);
    painter.end();
    const auto svgPixel = [&](Extended x, Extended y) {
        return drawn.pixelColor(static_cast<int>(view.View().PixelX(x)),
                                static_cast<int>(view.View().PixelY(y)));
    };
    EXPECT_NE(svgPixel(5.3L, 10.7L).rgb(), svgPixel(0.4L, 10.7L).rgb());
}

TEST_F(GraphWindowTest, TheChosenViewStaysAtEqualsAndOpensTheNextRunWithGenau) {
    GraphWindow& window = Open(QStringLiteral("x^2"));
    ASSERT_TRUE(View(window).SetView(-3, 5, -2, 9));
    Calculate(QStringLiteral("sin(x)"));
    EXPECT_EQ(View(window).Scene().Series[0].Label, "Formel: sin(x)");
    EXPECT_EQ(View(window).View().XMin, -3.0L) << "a new formula keeps the view";
    EXPECT_EQ(View(window).View().YMax, 9.0L);
    View(window).ResetView();
    EXPECT_EQ(View(window).View().XMin, -10.0L) << "Home is still the first view";
    // Chosen again because ResetView has just gone back to the first view, and the next run is to
    // open on this one.
    ASSERT_TRUE(View(window).SetView(-3, 5, -2, 9));
    Find<QPushButton>("ScientificBtn")->click();
    Find<QCheckBox>("PreciseCheck")->setChecked(true);
    Form->close();
    // Ends the first run. References taken from it, such as window, must not be used from here on.
    Form.reset();

    // The class name is needed: this fixture's own Open(formula) hides the base class's function
    // of the same name.
    MainFormFixture::Open({});
    EXPECT_TRUE(Find<QCheckBox>("PreciseCheck")->isChecked()) << "genau is kept";
    GraphWindow& again = Open(QStringLiteral("x"));
    EXPECT_EQ(View(again).View().XMin, -3.0L) << "the next run opens on the last view";
    EXPECT_EQ(View(again).View().XMax, 5.0L);
    {
        // The analysis window starts with the interval of the graph's last view. Only its left end
        // is changed, so analysing makes -1 to 5 the interval chosen last. The block destroys the
        // window before the graph is opened again.
        TCurveAnalysisWindow analysis(Form->Core(), Form.get());
        EXPECT_EQ(analysis.findChild<QLineEdit*>(QStringLiteral("FromEdit"))->text(),
                  QStringLiteral("-3"));
        EXPECT_EQ(analysis.findChild<QLineEdit*>(QStringLiteral("ToEdit"))->text(),
                  QStringLiteral("5"));
        analysis.findChild<QLineEdit*>(QStringLiteral("FromEdit"))->setText(QStringLiteral("-1"));
        ASSERT_TRUE(analysis.Analyse());
    }
    // Closed before each change of mode, since an open graph keeps its view; opening it again lets
    // the first view be chosen anew.
    again.close();
    Activate();
    Find<QRadioButton>("UseIntgNumBtn")->click();
    GraphWindow& integral = Open(QStringLiteral("x"));
    EXPECT_GT(View(integral).View().XMin, 0.0L) << "integration mode shows von .. bis";
    integral.close();
    Activate();
    Find<QRadioButton>("SimpleCalcBtn")->click();
    GraphWindow& chosen = Open(QStringLiteral("x"));
    // The integration graph in between started to the right of 0. Finding -1 here shows that its
    // view did not replace the remembered interval.
    EXPECT_EQ(View(chosen).View().XMin, -1.0L) << "the analysis' interval was the last chosen";
    EXPECT_EQ(View(chosen).View().XMax, 5.0L);
}

TEST_F(GraphWindowTest, PlacementIsKeptInItsOwnSection) {
    GraphWindow& window = Open(QStringLiteral("x"));
    window.setGeometry(120, 90, 500, 400);
    // Lets the move and the new size reach the window before closing it.
    QApplication::processEvents();
    Form->close();
    Form.reset();
    QFile ini(QStringLiteral("kalmor.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    // Only the two section names are checked, not the numbers stored under them.
    EXPECT_TRUE(text.contains("[GraphWindow]"));
    EXPECT_TRUE(text.contains("[MainForm]"));
}

} // namespace
} // namespace kalmor
