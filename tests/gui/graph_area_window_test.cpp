// Tests of the graph window's area between two curves, driven through the dialog's real widgets.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "tests/gui/main_form_fixture.h"
#include "ui/core/curves/graph_scene.h"
#include "ui/gui/graph_view.h"
#include "ui/gui/graph_window.h"
#include "ui/gui/main_form.h"

namespace kalmor {
namespace {

// Drives the area dialog as a user would: Open types the formulas and presses Ctrl+G, AskArea
// clicks the button, fills in the dialog and presses OK, and Message reads the answer from the
// window's label. The tests compare that text with areas worked out by hand, and look at the
// view's overlay, scene and pixels to see that the picture agrees. AskArea has to be prepared
// before the click, because the dialog is answered while the click is still running.
class GraphAreaWindowTest : public MainFormFixture {
  protected:
    // The form goes first, so that what the watchdog has noted up to and including its destruction
    // counts. An unplanned dialog fails the test even when the test's own expectations held.
    void TearDown() override {
        Form.reset();
        EXPECT_TRUE(Watchdog.Unexpected().isEmpty());
    }
    GraphWindow& Open(const QString& formula) {
        Input()->setPlainText(formula);
        QTest::keyClick(Input(), Qt::Key_G, Qt::ControlModifier);
        QApplication::processEvents();
        GraphWindow* window = Form->Graph();
        EXPECT_NE(window, nullptr);
        window->resize(640, 480);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return *window;
    }
    // Clicks "Fläche...", lets fill set the dialog's widgets, then presses OK.
    void AskArea(GraphWindow& window, const std::function<void(QDialog&)>& fill) {
        bool seen = false;
        // Queued before the click, since click() returns only after the dialog is closed; the zero
        // timer fires in the dialog's own event loop. That also keeps the captured references
        // alive. If the dialog is not found, the assertion leaves only this lambda, and seen stays
        // false for the check below.
        QTimer::singleShot(0, &window, [&] {
            auto* dialog = window.findChild<QDialog*>(QStringLiteral("GraphAreaDialog"));
            ASSERT_NE(dialog, nullptr);
            seen = true;
            fill(*dialog);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        window.findChild<QPushButton*>(QStringLiteral("GraphAreaBtn"))->click();
        EXPECT_TRUE(seen);
    }
    static QString Message(GraphWindow& window) {
        return window.findChild<QLabel*>(QStringLiteral("GraphMessage"))->text();
    }
};

TEST_F(GraphAreaWindowTest, DefaultsToTheFirstTwoCurvesBetweenTheirIntersectionsAndShades) {
    GraphWindow& window = Open(QStringLiteral("x^2; x+2"));
    // Sets nothing, so OK takes the defaults. x^2 = x+2 at -1 and 2, and the integral of x+2-x^2
    // between them is 4.5; the message is compared only up to the 4.
    AskArea(window, [](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("AreaFirstCombo"))->currentText(),
                  QStringLiteral("x^2"));
        EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("AreaSecondCombo"))->currentText(),
                  QStringLiteral("x+2"));
    });
    const QString message = Message(window);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Fläche ≈ 4"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("von -1 bis 2"))) << message.toStdString();
    const QString receipt = window.findChild<QLabel*>(QStringLiteral("GraphMessage"))->toolTip();
    EXPECT_TRUE(receipt.contains(QStringLiteral("genau"))) << receipt.toStdString();

    GraphView& view = window.View();
    ASSERT_TRUE(view.Overlay().Between.has_value());
    const QImage image = view.Image();
    const auto pixel = [&](Extended x, Extended y) {
        return image.pixelColor(static_cast<int>(view.View().PixelX(x)),
                                static_cast<int>(view.View().PixelY(y)));
    };
    // At x = 0.5 the curves are at 0.25 and 2.5, so 1.4 lies between them; at x = 3 they are at 9
    // and 5, so the same height lies below both.
    const QColor inside = pixel(0.5L, 1.4L);  // between the parabola and the line
    const QColor outside = pixel(3.0L, 1.4L); // right of the intersection at 2
    EXPECT_NE(inside.rgb(), outside.rgb()) << "the area between the curves is shaded";
}

TEST_F(GraphAreaWindowTest, AnIntervalAgainstTheXAxis) {
    GraphWindow& window = Open(QStringLiteral("x^2; x+2"));
    AskArea(window, [](QDialog& dialog) {
        auto* second = dialog.findChild<QComboBox*>(QStringLiteral("AreaSecondCombo"));
        // The first curve stays x^2, whose integral from 0 to 3 is 27/3 = 9. Against x+2 it would
        // be 31/6, so the result also proves that the axis was taken. The space after the 9 rules
        // out further digits.
        second->setCurrentIndex(second->count() - 1); // the x axis
        dialog.findChild<QLineEdit*>(QStringLiteral("AreaFromEdit"))->setText(QStringLiteral("0"));
        dialog.findChild<QLineEdit*>(QStringLiteral("AreaToEdit"))->setText(QStringLiteral("3"));
    });
    EXPECT_TRUE(Message(window).startsWith(QStringLiteral("Fläche ≈ 9 ")))
        << Message(window).toStdString();
}

TEST_F(GraphAreaWindowTest, CurvesThatDoNotMeetTwiceAskForAnInterval) {
    GraphWindow& parallel = Open(QStringLiteral("x; x+1"));
    // The curves are 1 apart everywhere, so with both interval fields left alone there are no
    // limits to fall back on.
    AskArea(parallel, [](QDialog&) {});
    EXPECT_TRUE(Message(parallel).contains(QStringLiteral("Intervall angeben")))
        << Message(parallel).toStdString();
    EXPECT_FALSE(parallel.View().Overlay().Between.has_value());
}

TEST_F(GraphAreaWindowTest, AddedCurvesAreDrawnWithTheirLegendAndRemovedAgain) {
    GraphWindow& window = Open(QStringLiteral("x^2"));
    GraphView& view = window.View();
    ASSERT_EQ(view.Scene().Series.size(), 1u);
    auto* added = window.findChild<QLineEdit*>(QStringLiteral("GraphAddedEdit"));
    ASSERT_NE(added, nullptr);
    added->setFocus();
    QTest::keyClicks(added, QStringLiteral("x+2; 4"));
    QTest::keyClick(added, Qt::Key_Return);
    const GraphScene& scene = view.Scene();
    ASSERT_EQ(scene.Series.size(), 3u);
    EXPECT_NE(scene.Series[0].Color, scene.Series[1].Color);
    EXPECT_NE(scene.Series[1].Color, scene.Series[2].Color);
    // Counted per pair, not per place: all three curves pass through (2, 4), which therefore
    // appears three times, beside (-1, 1) and (-2, 4).
    EXPECT_EQ(scene.Intersections.size(), 5u) << "x^2/x+2 twice, x^2/4 twice, x+2/4 once";

    // The area dialog offers the added curves.
    AskArea(window, [](QDialog& dialog) {
        auto* second = dialog.findChild<QComboBox*>(QStringLiteral("AreaSecondCombo"));
        EXPECT_EQ(second->count(), 4) << "three curves and the x axis";
        second->setCurrentIndex(2); // 4
    });
    EXPECT_TRUE(Message(window).startsWith(QStringLiteral("Fläche ≈ 10,6")))
        << Message(window).toStdString() << " (32/3 between -2 and 2)";

    // Removing them: the input's curve alone again, and the area's line is gone with its shade.
    added->clear();
    QTest::keyClick(added, Qt::Key_Return);
    EXPECT_EQ(view.Scene().Series.size(), 1u);
    EXPECT_TRUE(view.Scene().Intersections.empty());
    EXPECT_TRUE(Message(window).isEmpty()) << Message(window).toStdString();
}

} // namespace
} // namespace kalmor
