// Tests of what the window shows beside a result: the reason of an error, a warning, and the
// marks of a bad number in the panel.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/gui/main_form_fixture.h"

namespace kalmor {
namespace {

// Calculates formulas in the main window and checks what appears beside the result. A note below
// the result gives the reason of an error or a warning, a sign in the result box stands for
// warnings alone, and a panel edit with a bad number changes its style and tooltip. Each test goes
// from a bad state to a good one in the same window, so it also proves that the marks disappear
// again.
class ErrorsInViewTest : public MainFormFixture {
  protected:
    // Sets the formula in one step, replacing the old one; only Return arrives as a key and starts
    // the calculation.
    void Calculate(const QString& formula) {
        Input()->setFocus();
        Input()->setPlainText(formula);
        QTest::keyClick(Input(), Qt::Key_Return);
        QApplication::processEvents();
    }
    QLabel* Note() { return Find<QLabel>("ResultNote"); }
    QAction* Sign() { return Find<QAction>("WarningSign"); }
};

TEST_F(ErrorsInViewTest, TheReasonStandsBelowTheResultWithThePlaceSelected) {
    // The height without a note is the base: the note adds exactly its own height, and a good
    // result must bring this value back.
    const int one_line = Form->height();
    Calculate(QStringLiteral("1+*2"));
    EXPECT_EQ(Result(), QStringLiteral("Syntaxfehler")) << "the result text stays";
    ASSERT_TRUE(Note()->isVisible());
    EXPECT_EQ(Note()->text(), QStringLiteral("Nach + fehlt ein Operand"));
    EXPECT_GE(Note()->geometry().top(), ResultEdit()->geometry().bottom()) << "below the result";
    // In "1+*2" the operand is missed at the star, so that character is the one selected.
    EXPECT_EQ(Input()->textCursor().selectedText(), QStringLiteral("*"));
    EXPECT_TRUE(Form->InOneLineHeight()) << "still one input line, the note below it";
    EXPECT_EQ(Form->height(), one_line + Note()->height());
    EXPECT_FALSE(Sign()->isVisible()) << "an error is no warning";

    // An evaluation error says where it arose.
    Calculate(QStringLiteral("1/(2-2)"));
    EXPECT_EQ(Result(), QStringLiteral("Division durch 0"));
    EXPECT_TRUE(Note()->isVisible());
    EXPECT_TRUE(Note()->text().contains(QStringLiteral("1/(2-2)"))) << Note()->text().toStdString();

    // A good result takes the note away and the window its height back.
    Calculate(QStringLiteral("2+2"));
    EXPECT_FALSE(Note()->isVisible());
    EXPECT_EQ(Form->height(), one_line);
}

TEST_F(ErrorsInViewTest, AResultWithAWarningShowsItAtAGlance) {
    Find<QPushButton>("ScientificBtn")->click();
    Find<QRadioButton>("UseDiffNumBtn")->click();
    // The true 50th derivative of sin lies between -1 and 1. A numeric result ending in E+484 is
    // therefore only rounding error, which is what the warning is about.
    Find<QSpinBox>("DiffCountNumEdit")->setValue(50);
    Calculate(QStringLiteral("sin(x)"));
    EXPECT_TRUE(Result().endsWith(QStringLiteral("E+484"))) << Result().toStdString();
    EXPECT_TRUE(Sign()->isVisible()) << "the sign in the result box";
    ASSERT_TRUE(Note()->isVisible());
    EXPECT_TRUE(Note()->toolTip().contains(QStringLiteral("nicht vertrauenswürdig")))
        << Note()->toolTip().toStdString();
    EXPECT_TRUE(Note()->text().startsWith(QStringLiteral("\u26a0 ")));

    // The first derivative is well within reach of the numeric method, so the same formula now
    // gives 1 with neither sign nor note.
    Find<QSpinBox>("DiffCountNumEdit")->setValue(1);
    Calculate(QStringLiteral("sin(x)"));
    EXPECT_EQ(Result(), QStringLiteral("1"));
    EXPECT_FALSE(Sign()->isVisible());
    EXPECT_FALSE(Note()->isVisible());
}

TEST_F(ErrorsInViewTest, ABadNumberIsMarkedWhileTyped) {
    Find<QPushButton>("ScientificBtn")->click();
    auto* start = Find<QLineEdit>("StartEdit");
    // Kept before the first bad text, because a valid number must bring back this very tooltip.
    const QString hint = start->toolTip();
    // The second comma makes it no number. No Return and no change of focus follows: the change of
    // text alone must set the mark.
    start->setText(QStringLiteral("1,2,3"));
    EXPECT_FALSE(start->styleSheet().isEmpty()) << "marked at once, in any mode";
    EXPECT_TRUE(start->toolTip().contains(QStringLiteral("'1,2,3' ist kein gültiger")));
    start->setText(QStringLiteral("1,5"));
    EXPECT_TRUE(start->styleSheet().isEmpty());
    EXPECT_EQ(start->toolTip(), hint);
}

} // namespace
} // namespace kalmor
