// Tests of the main window, driven through its real widgets.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/gui/gui_test_support.h"
#include "tests/gui/main_form_fixture.h"
#include "ui/core/session/calculator.h"
#include "ui/gui/column_menu.h"
#include "ui/gui/help_window.h"
#include "ui/gui/main_form.h"

namespace kalmor {
namespace {

// Exercises the main window through its own widgets: formulas are typed or set in the input, keys
// and clicks start the calculation, and the result field, the history in the core and the geometry
// are compared with fixed expectations. The fixture opens a new window over an empty settings file
// for each test, so a test starts in one-line height with the scientific panel closed. Within a
// test the steps build on one another, because the mode, edits, height and history stay as the
// previous step left them. Message boxes must be taken from the watchdog, as a leftover one fails
// the test at the end.
class MainFormTest : public MainFormFixture {
  protected:
    void Type(const QString& text) {
        Input()->setFocus();
        QTest::keyClicks(Input(), text);
    }
    // Goes through real key events, not setPlainText, so the input's key handling is part of what
    // is checked. In a taller window the Enter also leaves a line break behind the formula.
    void Calculate(const QString& formula) {
        Input()->clear();
        Type(formula);
        QTest::keyClick(Input(), Qt::Key_Return);
    }
    void Resize(int height) {
        Form->resize(Form->width(), height);
        // The tests read the geometry right after resizing, so pending layout events have to be
        // handled first.
        QApplication::processEvents();
    }
};

TEST_F(MainFormTest, StartsInOneLineHeightWithThePanelHidden) {
    EXPECT_EQ(Form->height(), 64);
    EXPECT_FALSE(Find<QWidget>("ScientificPanel")->isVisible());
    EXPECT_EQ(Find<QPushButton>("ScientificBtn")->text(), QStringLiteral("\u21e9"));
    EXPECT_EQ(Input()->height(), Find<QLineEdit>("ResultEdit")->height());
    EXPECT_EQ(Input()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(Find<QRadioButton>("SimpleCalcBtn")->isChecked());
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Kalmor Calculator"));
    // Pi and e come from the missing settings file and show in the input box's hint.
    EXPECT_TRUE(Input()->toolTip().startsWith(QStringLiteral("e=2,71828")))
        << "the locale's decimal separator";
    // The line feed before Pi shows that the hint lists one variable per line.
    EXPECT_TRUE(Input()->toolTip().contains(QStringLiteral("\nPi=3,14159")));
}

TEST_F(MainFormTest, LayoutFollowsTheHeight) {
    struct Case {
        int height;
        bool wrap;
        bool column;
        const char* why;
    };
    // The heights lie around the switching points. The result panel takes 32 pixels, so 64 leaves
    // one line of 32 for the input, and 128 leaves 96, which is three of them.
    const Case cases[] = {
        {40, false, false, "too low: raised to one line"},
        {64, false, false, "one line"},
        {95, true, false, "two lines fit, still too short for a button column"},
        {128, true, true, "input area of three result lines: buttons in a column"},
        {400, true, true, "tall"},
    };
    for (const Case& c : cases) {
        Resize(c.height);
        SCOPED_TRACE(c.why);
        // A height below one line is raised: 40 becomes 64, while 95 stays as it is.
        EXPECT_EQ(Form->height(), std::max(c.height, 64));
        EXPECT_EQ(Input()->lineWrapMode() == QPlainTextEdit::WidgetWidth, c.wrap);
        auto* calc = Find<QPushButton>("CalcButton");
        auto* history = Find<QToolButton>("HistoryBtn");
        auto* values = Find<QPushButton>("VarValuesBtn");
        // QRect::right() is x + width - 1, so a right edge at the window's width - 5 leaves a
        // margin of 4 pixels.
        EXPECT_EQ(calc->geometry().right(), Form->width() - 5);
        // In a column the order from the top is calculate, history, values. In a row it runs from
        // the left as history, values, calculate, so the input ends at a different button in each
        // layout.
        if (c.column) {
            EXPECT_EQ(history->x(), calc->x());
            EXPECT_EQ(values->x(), calc->x());
            EXPECT_LT(calc->y(), history->y());
            EXPECT_LT(history->y(), values->y());
            EXPECT_EQ(Input()->width(), calc->x() - 8);
        } else {
            EXPECT_EQ(history->y(), calc->y());
            EXPECT_EQ(values->y(), calc->y());
            EXPECT_LT(history->x(), values->x());
            EXPECT_LT(values->x(), calc->x());
            EXPECT_EQ(Input()->width(), history->x() - 8);
        }
        EXPECT_EQ(Input()->height(), Find<QWidget>("InputPanel")->height() - 8);
        // The panel is mapped to window coordinates because its own y counts from its parent. It
        // stays 32 pixels high at the bottom whatever the height is.
        EXPECT_EQ(Find<QWidget>("ResultPanel")->mapTo(Form.get(), QPoint()).y(),
                  Form->height() - 32);
    }
}

TEST_F(MainFormTest, EnterAndEqualsCalculate) {
    Type(QStringLiteral("2+3"));
    QTest::keyClick(Input(), Qt::Key_Return);
    EXPECT_EQ(Result(), QStringLiteral("5"));
    EXPECT_EQ(Input()->toPlainText(), QStringLiteral("2+3")) << "one line: no line break";
    EXPECT_EQ(Form->Core().Hist.Entries().front(), "2+3");

    // Typing goes on behind 2+3, as Enter left the caret there. The equals sign starts the
    // calculation and is swallowed; 2+3*2 gives 8 because the product binds tighter.
    Type(QStringLiteral("*2="));
    EXPECT_EQ(Result(), QStringLiteral("8"));
    EXPECT_EQ(Input()->toPlainText(), QStringLiteral("2+3*2")) << "= is never typed";

    Resize(200);
    QTest::keyClick(Input(), Qt::Key_Return);
    EXPECT_EQ(Result(), QStringLiteral("8"));
    EXPECT_EQ(Input()->toPlainText(), QStringLiteral("2+3*2\n")) << "taller: Enter also breaks";

    // Enter with the focus elsewhere calculates too.
    Find<QPushButton>("CalcButton")->setFocus();
    // Set without any key, so the result 7 can only come from the Enter sent to the button.
    Input()->setPlainText(QStringLiteral("7"));
    QTest::keyClick(Find<QPushButton>("CalcButton"), Qt::Key_Return);
    EXPECT_EQ(Result(), QStringLiteral("7"));
}

TEST_F(MainFormTest, LinesJoinWithPlusAndSyntaxErrorsMoveTheCaret) {
    Resize(200);
    // Two lines count as summands: the calculation writes the missing plus in front of the second
    // one, and 2+3 gives 5.
    Input()->setPlainText(QStringLiteral("2\n3"));
    Find<QPushButton>("CalcButton")->click();
    EXPECT_EQ(Result(), QStringLiteral("5"));
    EXPECT_EQ(Input()->toPlainText(), QStringLiteral("2\n+3"));

    // Remembered so that the failing formula can be shown to add no entry.
    const int history = Form->Core().Hist.Count();
    Input()->setPlainText(QStringLiteral("1+2#3"));
    Find<QPushButton>("CalcButton")->click();
    EXPECT_TRUE(Result().startsWith(QStringLiteral("Syntaxfehler")));
    EXPECT_EQ(Form->Core().Hist.Count(), history) << "a syntax error is not recorded";
    // Stops the test if there is no position, as the next line dereferences the optional.
    ASSERT_TRUE(Form->Core().CaretPosition.has_value());
    EXPECT_EQ(Input()->textCursor().position(), *Form->Core().CaretPosition);

    // Unlike a syntax error, this formula can be parsed and fails only while being evaluated. The
    // history holds the newest entry in front.
    Calculate(QStringLiteral("1/0"));
    EXPECT_FALSE(Result().isEmpty());
    EXPECT_EQ(Form->Core().Hist.Entries().front(), "1/0") << "an evaluation error is recorded";
}

TEST_F(MainFormTest, PastedLinesBecomeOneLineInOneLineHeight) {
    struct Case {
        const char* pasted;
        const char* text;
        const char* why;
    };
    // Breaks are replaced one by one and not merged: the two in a row after "1+" give two blanks.
    const Case cases[] = {
        {"1+\n2", "1+ 2", "a line feed becomes a blank"},
        {"1+\n\n2*\n3", "1+  2* 3", "every break becomes one blank"},
    };
    for (const Case& c : cases) {
        Input()->clear();
        QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        Input()->setFocus();
        Input()->paste();
        EXPECT_EQ(Input()->toPlainText(), QString::fromUtf8(c.text)) << c.why;
        // Each block of the document is a line, so one block proves that no break was left in
        // another form.
        EXPECT_EQ(Input()->document()->blockCount(), 1) << c.why;
    }
}

TEST_F(MainFormTest, ScientificPanelOpensAndCloses) {
    auto* button = Find<QPushButton>("ScientificBtn");
    button->click();
    QApplication::processEvents();
    EXPECT_TRUE(Find<QWidget>("ScientificPanel")->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("\u21e7"));
    // With the panel open one line needs 282 pixels instead of 64, so the panel adds 218.
    EXPECT_EQ(Form->OneLineHeight(), 282);
    EXPECT_EQ(Form->height(), 282);

    // A mode other than the simple one is chosen first; otherwise keeping it on closing and
    // resetting it on opening could not be told apart.
    Find<QRadioButton>("UseDiffNumBtn")->click();
    button->click();
    EXPECT_EQ(Form->height(), 64) << "closing in one-line height shrinks the window";
    EXPECT_TRUE(Find<QRadioButton>("UseDiffNumBtn")->isChecked()) << "closing keeps the mode";
    button->click();
    EXPECT_TRUE(Find<QRadioButton>("SimpleCalcBtn")->isChecked()) << "opening selects simple";
}

// Qt makes radio buttons exclusive only among those with the same parent unless they are grouped,
// so exclusiveness between panels is a rule of the window that needs its own check.
TEST_F(MainFormTest, ModeButtonsAreExclusiveAcrossPanels) {
    Find<QPushButton>("ScientificBtn")->click();
    const char* names[] = {"SimpleCalcBtn", "SimplifyBtn",   "UseIterationBtn", "UseDiffBtn",
                           "UseIntgBtn",    "UseDiffNumBtn", "UseIntgNumBtn"};
    for (const char* clicked : names) {
        Find<QRadioButton>(clicked)->click();
        // Compares pointers, not texts. That works because both loops take their names from the
        // same array.
        for (const char* other : names)
            EXPECT_EQ(Find<QRadioButton>(other)->isChecked(), other == clicked)
                << clicked << " / " << other;
    }
}

TEST_F(MainFormTest, EveryModeShowsItsResult) {
    struct Case {
        const char* button;
        const char* formula;
        const char* edit; // an edit to set first, or nullptr
        const char* edit_text;
        const char* result;
        double tolerance; // above 0: the result is a number near result
        const char* why;
    };
    // Edits that a row does not name keep their values. Newton from 1 for x^2-4 goes 1, 2.5, 2.05,
    // 2.0006 and on to 2; the integral of 1 from 1 to 10 is 9.
    const Case cases[] = {
        {"SimpleCalcBtn", "2*3+1", nullptr, "", "7", 0, "plain value"},
        {"SimplifyBtn", "x+0", nullptr, "", "x", 0, "simplified formula text"},
        {"UseIterationBtn", "x^2-4", "StartEdit", "1", "2", 0, "Newton from 1 finds the root 2"},
        {"UseDiffBtn", "x^2", nullptr, "", "2*x", 0, "symbolic derivative"},
        {"UseIntgBtn", "1", nullptr, "", "x", 0, "antiderivative"},
        {"UseDiffNumBtn", "3*x", "DiffNumXValueEdit", "2", "3", 1e-6, "numerical derivative"},
        {"UseIntgNumBtn", "1", nullptr, "", "9", 1e-9, "Simpson over 1 to 10"},
    };
    // Opened once before the loop, because opening the panel selects the simple mode and would
    // undo a row's choice.
    Find<QPushButton>("ScientificBtn")->click();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Find<QRadioButton>(c.button)->click();
        if (c.edit != nullptr)
            Find<QLineEdit>(c.edit)->setText(QString::fromUtf8(c.edit_text));
        Calculate(QString::fromUtf8(c.formula));
        // Numerical results may differ in the last digits, so they are compared as numbers. The
        // window writes a decimal comma, hence the German locale; an error text is read as 0 and
        // misses the expected 3 or 9.
        if (c.tolerance > 0)
            EXPECT_NEAR(QLocale(QLocale::German).toDouble(Result()), std::stod(c.result),
                        c.tolerance)
                << Result().toStdString();
        else
            EXPECT_EQ(Result(), QString::fromUtf8(c.result));
    }
}

TEST_F(MainFormTest, PreciseCheckTakesTheAccurateMethodsAndSurvivesTheCore) {
    Find<QPushButton>("ScientificBtn")->click();
    auto* precise = Find<QCheckBox>("PreciseCheck");
    EXPECT_EQ(precise->text(), QStringLiteral("genau"));
    EXPECT_FALSE(precise->isChecked());
    EXPECT_TRUE(precise->isVisible());
    EXPECT_LE(precise->geometry().right(), Find<QWidget>("SimpleCalcPanel")->width());
    Find<QRadioButton>("UseDiffNumBtn")->click();
    Find<QLineEdit>("DiffNumXValueEdit")->setText(QStringLiteral("3"));
    // Asks for the second derivative: for x^3 that is 6*x, which is 18 at 3. The plain method
    // gives 0 with the step set in the panel, the precise one 18.
    Find<QSpinBox>("DiffCountNumEdit")->setValue(2);
    Calculate(QStringLiteral("x^3"));
    EXPECT_EQ(Result(), QStringLiteral("0")) << "the specified step";
    precise->click();
    Calculate(QStringLiteral("x^3"));
    EXPECT_EQ(Result(), QStringLiteral("18"));
    // The precise check is still on. The integrand grows without bound at 0, yet the integral from
    // 0 to 1 is 2*sqrt(1) = 2.
    Find<QRadioButton>("UseIntgNumBtn")->click();
    Find<QLineEdit>("IntgNumFromEdit")->setText(QStringLiteral("0"));
    Find<QLineEdit>("IntgNumToEdit")->setText(QStringLiteral("1"));
    Calculate(QStringLiteral("1/sqrt(x)"));
    EXPECT_EQ(Result(), QStringLiteral("2")) << "a singular end";
    // Closing and opening the panel goes through the core's edits.
    Find<QPushButton>("ScientificBtn")->click();
    Find<QPushButton>("ScientificBtn")->click();
    EXPECT_TRUE(Find<QCheckBox>("PreciseCheck")->isChecked());
}

TEST_F(MainFormTest, RaisingModeShowsAnErrorBoxAndKeepsTheResult) {
    // Leaves 2 in the result field and 1+1 in the input, so the failed calculation below has a
    // result it could wrongly overwrite.
    Calculate(QStringLiteral("1+1"));
    Find<QPushButton>("ScientificBtn")->click();
    Find<QRadioButton>("UseIterationBtn")->click();
    // setText does not move the focus, so the check on leaving the edit is not what reports the
    // text; the calculation is.
    Find<QLineEdit>("DeltaEdit")->setText(QStringLiteral("abc"));
    const int history = Form->Core().Hist.Count();
    // click() does not take the focus either, so the window itself has to put it into the faulty
    // edit.
    Find<QPushButton>("CalcButton")->click();
    // The conversion's message, with the hint the edit gives on leaving it: one message.
    EXPECT_EQ(Watchdog.TakeMessages(),
              QStringList{QStringLiteral("'abc' ist kein gültiger Gleitkommawert\n"
                                         "Hier muß eine reelle Zahl eingegeben werden!")});
    EXPECT_EQ(Form->focusWidget(), Find<QLineEdit>("DeltaEdit")) << "the focus is in the edit";
    EXPECT_EQ(Result(), QStringLiteral("2"));
    EXPECT_EQ(Form->Core().Hist.Count(), history);
    // The window stays usable.
    Find<QRadioButton>("SimpleCalcBtn")->click();
    Calculate(QStringLiteral("3*3"));
    EXPECT_EQ(Result(), QStringLiteral("9"));
}

TEST_F(MainFormTest, NumberEditsAreCheckedOnLeaving) {
    Find<QPushButton>("ScientificBtn")->click();
    struct Case {
        const char* edit;
        const char* text;
        const char* message; // nullptr: accepted
        const char* why;
    };
    // The same text can be right in one edit and wrong in another: -1 is a valid start value but
    // no valid delta.
    const Case cases[] = {
        {"StartEdit", "abc",
         "'abc' ist kein gültiger Gleitkommawert\nHier muß eine reelle Zahl eingegeben werden!",
         "not a number: the same message as at the calculation"},
        {"IntgNumIntvEdit", "0", "Der Wert muß größer 0 sein!", "width must be above 0"},
        {"DeltaEdit", "-1", "Der Wert muß größer 0 sein!", "delta must be above 0"},
        {"StartEdit", "-1", nullptr, "a start value may be negative"},
        {"IntgNumFromEdit", "1,5", nullptr, "decimal comma"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto* edit = Find<QLineEdit>(c.edit);
        // Focus changes take effect only in the active window, and a message box of the previous
        // round may have taken the activation.
        QApplication::setActiveWindow(Form.get());
        edit->setFocus();
        edit->setText(QString::fromUtf8(c.text));
        // Tab moves the focus out of the edit, and leaving it is what starts the check.
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
        // Also empties the list, so a message is counted for its own round only.
        const QStringList messages = Watchdog.TakeMessages();
        if (c.message == nullptr) {
            EXPECT_TRUE(messages.isEmpty());
        } else {
            EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(Form->focusWidget(), edit) << "the focus goes back";
        }
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.text)) << "the text is never changed";
        // Every edit in the table accepts 1. Were the bad text left in place, moving the focus to
        // the next round's edit would bring up its message again.
        edit->setText(QStringLiteral("1"));
    }
}

TEST_F(MainFormTest, FunctionMenuInsertsWithAndWithoutShift) {
    TColumnMenu* menu = Form->FuncPopupMenu();
    Form->OpenPopup(menu, Form->mapToGlobal(QPoint()));
    QApplication::processEvents();
    // Must hold before Entry(10) is read below.
    ASSERT_GT(menu->EntryCount(), 10);
    EXPECT_EQ(menu->Entry(0)->text(), QStringLiteral("Exp"));
    // Ten names fill a column: indexes 0 to 9 run downwards, and index 10 starts again at the top,
    // further to the right.
    EXPECT_EQ(menu->Entry(10)->y(), menu->Entry(0)->y()) << "11th name tops a second column";
    EXPECT_GT(menu->Entry(10)->x(), menu->Entry(9)->x());
    EXPECT_GT(menu->Entry(9)->y(), menu->Entry(0)->y());

    const int sin = 6;
    ASSERT_EQ(menu->Entry(sin)->text(), QStringLiteral("Sin"));
    struct Case {
        Qt::KeyboardModifiers modifiers;
        const char* text;
        int caret;
        const char* why;
    };
    // Caret 8 is behind the closing bracket of "Sin(x+1)"; caret 4 is between the brackets of
    // "Sin()", ready for the argument.
    const Case cases[] = {
        {Qt::ShiftModifier, "Sin(x+1)", 8, "selection becomes the argument"},
        {Qt::NoModifier, "Sin()", 4, "selection replaced, caret between the brackets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Input()->setPlainText(QStringLiteral("x+1"));
        // The selection is made before the menu opens, since the chosen entry acts on it. The menu
        // is opened in each round because the click closes it.
        Input()->selectAll();
        Form->OpenPopup(menu, Form->mapToGlobal(QPoint()));
        QApplication::processEvents();
        QTest::mouseClick(menu->Entry(sin), Qt::LeftButton, c.modifiers);
        EXPECT_FALSE(menu->isVisible());
        EXPECT_EQ(Input()->toPlainText(), QString::fromUtf8(c.text));
        EXPECT_EQ(Input()->textCursor().position(), c.caret);
    }
}

TEST_F(MainFormTest, VariableMenuIsRebuiltAtEveryOpening) {
    // Calculating with an unknown name declares it as a variable, so abc must turn up at the next
    // opening.
    Calculate(QStringLiteral("abc+1"));
    Form->OpenPopup(Form->VarPopupMenu(), Form->mapToGlobal(QPoint()));
    QApplication::processEvents();
    QStringList names;
    // Collected in the order of the entries, so a position in this list is also the index of the
    // entry to click.
    for (int i = 0; i < Form->VarPopupMenu()->EntryCount(); ++i)
        names.append(Form->VarPopupMenu()->Entry(i)->text());
    EXPECT_TRUE(names.contains(QStringLiteral("abc")));
    EXPECT_TRUE(names.contains(QStringLiteral("Pi")));
    // Empties the input while the menu is open; the text checked below is then just what the entry
    // inserted.
    Input()->clear();
    QTest::mouseClick(Form->VarPopupMenu()->Entry(static_cast<int>(names.indexOf("abc"))),
                      Qt::LeftButton);
    EXPECT_EQ(Input()->toPlainText(), QStringLiteral("abc"));
}

TEST_F(MainFormTest, AllPopupMenuReflectsTheWindow) {
    QTest::mouseClick(Find<QWidget>("InputPanel"), Qt::RightButton);
    QMenu* menu = Form->AllPopupMenu();
    QApplication::processEvents();
    EXPECT_TRUE(menu->isVisible());
    QAction* one_line = nullptr;
    QMenu* history = nullptr;
    // Looks at the top level only. The history is a submenu, so its name is on the menu behind the
    // action and not on the action.
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QStringLiteral("OneLineItem"))
            one_line = action;
        if (action->menu() != nullptr &&
            action->menu()->objectName() == QStringLiteral("AllHistoryItem"))
            history = action->menu();
    }
    ASSERT_NE(one_line, nullptr);
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(one_line->isChecked());
    EXPECT_FALSE(one_line->isEnabled());
    EXPECT_FALSE(history->isEnabled()) << "no history yet";
    menu->close();

    Calculate(QStringLiteral("4*4"));
    // A height of 250 is more than one line, so at the next opening the entry must be unchecked
    // and available. The pointers found above stay in use, which relies on the menu keeping its
    // actions between openings.
    Resize(250);
    Form->OpenPopup(menu, Form->mapToGlobal(QPoint()));
    QApplication::processEvents();
    EXPECT_FALSE(one_line->isChecked());
    EXPECT_TRUE(one_line->isEnabled());
    ASSERT_TRUE(history->isEnabled());
    ASSERT_EQ(history->actions().size(), 1);
    EXPECT_EQ(history->actions().front()->text(), QStringLiteral("4*4"));
    menu->close();

    // Works without the menu being open: the entry brings the 250 pixels back to 64.
    one_line->trigger();
    EXPECT_EQ(Form->height(), 64);

    Input()->clear();
    // Choosing a history entry both restores the formula and calculates it; the input was emptied
    // first to show the former.
    history->actions().front()->trigger();
    EXPECT_EQ(Input()->toPlainText(), QStringLiteral("4*4"));
    EXPECT_EQ(Result(), QStringLiteral("16"));
}

TEST_F(MainFormTest, ConvenienceKeysOfTheInput) {
    Calculate(QStringLiteral("1+1"));
    Calculate(QStringLiteral("2+2"));
    Input()->clear();
    QTest::keyClick(Input(), Qt::Key_Up);
    EXPECT_EQ(Input()->toPlainText(), QStringLiteral("2+2"));
    QTest::keyClick(Input(), Qt::Key_Up);
    EXPECT_EQ(Input()->toPlainText(), QStringLiteral("1+1"));
    // From 1+1, the older entry, the first Down leads to 2+2 and the second past the newest entry
    // to the draft, which was empty when the walk began.
    QTest::keyClick(Input(), Qt::Key_Down);
    QTest::keyClick(Input(), Qt::Key_Down);
    EXPECT_EQ(Input()->toPlainText(), QString()) << "back at the draft";

    Type(QStringLiteral("9*9"));
    // Escape has to empty the input as an editing step. QPlainTextEdit::clear() would drop the
    // undo history, and Ctrl+Z could not bring 9*9 back.
    QTest::keyClick(Input(), Qt::Key_Escape);
    EXPECT_EQ(Input()->toPlainText(), QString());
    QTest::keyClick(Input(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Input()->toPlainText(), QStringLiteral("9*9"));

    QTest::keyClick(Input(), Qt::Key_Return);
    // Emptied so that 81 can only come from Ctrl+C, which copies the result when nothing is
    // selected.
    QApplication::clipboard()->clear();
    QTest::keyClick(Input(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("81"));
}

TEST_F(MainFormTest, VariableDialogAppliesAndRecalculates) {
    Calculate(QStringLiteral("Pi*0+q"));
    // Queued before the button is clicked, because the watchdog rejects a modal dialog that has no
    // handler. Standard is pressed first, then OK applies the reset variables.
    Watchdog.OnNextModal([](QWidget* dialog) {
        dialog->findChild<QPushButton*>(QStringLiteral("StandardBtn"))->click();
        dialog->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
    });
    Find<QPushButton>("VarValuesBtn")->click();
    EXPECT_FALSE(Input()->toolTip().contains(QStringLiteral("q="))) << "q is gone";
    EXPECT_TRUE(Input()->toolTip().contains(QStringLiteral("Pi=")));
    // The formula still names q after the reset: Pi*0+0 gives 0.
    EXPECT_EQ(Result(), QStringLiteral("0")) << "recalculated with q declared anew as 0";
}

TEST_F(MainFormTest, HelpOpensAtItsContexts) {
    QTest::keyClick(Input(), Qt::Key_F1);
    ASSERT_NE(Form->HelpWindow(), nullptr);
    EXPECT_TRUE(Form->HelpWindow()->isVisible());
    EXPECT_EQ(Form->HelpWindow()->CurrentAnchor(), QStringLiteral("kontext-10000"));
    // Taken once, before the loop, so all three anchors must be in the document that F1 loaded.
    const QString html = Form->HelpWindow()->Browser()->toHtml();
    for (const int context : {10000, 20000, 30000}) {
        Form->ShowHelp(context);
        EXPECT_EQ(Form->HelpWindow()->CurrentAnchor(),
                  QStringLiteral("kontext-") + QString::number(context));
        EXPECT_TRUE(html.contains(QStringLiteral("kontext-") + QString::number(context)));
    }
}

TEST_F(MainFormTest, SettingsSurviveAReopen) {
    Calculate(QStringLiteral("6*7"));
    Find<QPushButton>("ScientificBtn")->click();
    // The settings have to be written on closing. Open() builds the new window before the old one
    // is destroyed, so a file saved only in the destructor would come too late to be read.
    Form->close();
    ASSERT_TRUE(QFile::exists(QStringLiteral("kalmor.ini")));
    Open({});
    EXPECT_TRUE(Find<QWidget>("ScientificPanel")->isVisible());
    EXPECT_EQ(Find<QPushButton>("ScientificBtn")->text(), QStringLiteral("\u21e7"));
    ASSERT_EQ(Form->Core().Hist.Count(), 1);
    EXPECT_EQ(Form->Core().Hist.Entries().front(), "6*7");
    // The panel is open again, so the window may not be lower than one line including the panel.
    EXPECT_GE(Form->height(), Form->OneLineHeight());
}

TEST_F(MainFormTest, LongCalculationShowsProgressAndStops) {
    Find<QPushButton>("ScientificBtn")->click();
    Find<QRadioButton>("UseIntgNumBtn")->click();
    // The range up to 1e12 in steps of 0.001 means about 1e15 steps, so the calculation cannot
    // finish by itself before the dialog appears.
    Find<QLineEdit>("IntgNumToEdit")->setText(QStringLiteral("1e12"));
    Find<QLineEdit>("IntgNumIntvEdit")->setText(QStringLiteral("0,001"));
    QString seen;
    // Capturing by reference is fine here: the handler runs during Calculate, while seen still
    // exists. It finds the cancel button by its label.
    Watchdog.OnNextModal([&seen](QWidget* dialog) {
        seen = dialog->objectName();
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Abbrechen"))
                button->click();
    });
    QElapsedTimer clock;
    // Started before the formula is typed, so the time measured includes the typing and is an
    // upper bound of the dialog's delay.
    clock.start();
    Calculate(QStringLiteral("x"));
    EXPECT_EQ(seen, QStringLiteral("ProgressDialog"));
    EXPECT_GE(clock.elapsed(), TCalcProgress::DelayMs) << "not shown before the delay";
    EXPECT_EQ(Result(), QStringLiteral("Berechnung abgebrochen"));
    // Asks the window directly, since Find would report a missing widget as a failure, and here it
    // has to be missing.
    EXPECT_EQ(Form->findChild<QWidget*>(QStringLiteral("ProgressDialog")), nullptr);
    Find<QRadioButton>("SimpleCalcBtn")->click();
    Calculate(QStringLiteral("2+2"));
    EXPECT_EQ(Result(), QStringLiteral("4")) << "the window goes on working";
}

TEST_F(MainFormTest, EveryControlHasAnAccessibleName) {
    // With the panel open its controls count as visible and are checked too.
    Find<QPushButton>("ScientificBtn")->click();
    for (QWidget* widget : Form->findChildren<QWidget*>()) {
        // Left out are widgets that cannot take the focus, hidden ones, and the inner parts of
        // line edits and spin boxes, such as a spin box's own text field; the outer control
        // carries the name.
        if (widget->focusPolicy() == Qt::NoFocus || !widget->isVisibleTo(Form.get()) ||
            qobject_cast<QLineEdit*>(widget->parentWidget()) != nullptr ||
            qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) != nullptr)
            continue;
        EXPECT_FALSE(widget->accessibleName().isEmpty())
            << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
}

TEST_F(MainFormTest, MenuKeysOpenTheirMenus) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QMenu* (*menu)(TMainForm&);
        const char* why;
    };
    // The lambdas capture nothing and so convert to plain function pointers. The first two spell
    // out QMenu* because their getters return the derived TColumnMenu*.
    const Case cases[] = {
        {Qt::Key_F, Qt::ControlModifier, [](TMainForm& f) -> QMenu* { return f.FuncPopupMenu(); },
         "Ctrl+F: functions"},
        {Qt::Key_A, Qt::ControlModifier, [](TMainForm& f) -> QMenu* { return f.VarPopupMenu(); },
         "Ctrl+A: variables, not select-all"},
        {Qt::Key_Down, Qt::AltModifier, [](TMainForm& f) { return f.AllPopupMenu(); },
         "Alt+Down: the whole menu"},
    };
    Type(QStringLiteral("1+2"));
    for (const Case& c : cases) {
        QTest::keyClick(Input(), c.key, c.modifiers);
        QApplication::processEvents();
        QMenu* menu = c.menu(*Form);
        EXPECT_TRUE(menu->isVisible()) << c.why;
        // cursorRect() is in viewport coordinates, so the viewport and not the input has to map it
        // to the screen. The menu opens 2 pixels below the caret's bottom edge.
        const QRect caret = Input()->cursorRect();
        EXPECT_EQ(menu->pos(),
                  Input()->viewport()->mapToGlobal(QPoint(caret.left(), caret.bottom() + 2)))
            << c.why << ": below the caret";
        menu->close();
        // The keys that open a menu must neither type a character nor change the text; with Ctrl+A
        // a selection would not show here.
        EXPECT_EQ(Input()->toPlainText(), QStringLiteral("1+2")) << c.why;
    }
}

TEST_F(MainFormTest, CommandLineIsApplied) {
    // Words starting with a backslash are switches and do not reach the input. The others are
    // joined with a blank in front of each, hence the leading one in " q * 2"; with q set to 4
    // this gives 8.
    Open({"\\Vq=4", "q", "*", "2"});
    QApplication::processEvents();
    EXPECT_EQ(Input()->toPlainText(), QStringLiteral(" q * 2"));
    EXPECT_EQ(Result(), QStringLiteral("8")) << "calculated at the first showing";

    // A second window replaces the first. The switches open the panel in iteration mode with t as
    // variable and 2 as start; Newton for t^2-2 then goes 2, 1.5, 1.41667 towards the root of 2.
    Open({"\\N", "\\Xt", "\\Vt=2", "t^2-2"});
    QApplication::processEvents();
    EXPECT_TRUE(Find<QWidget>("ScientificPanel")->isVisible());
    EXPECT_TRUE(Find<QRadioButton>("UseIterationBtn")->isChecked());
    EXPECT_EQ(Find<QLineEdit>("IterVarEdit")->text(), QStringLiteral("t"));
    EXPECT_EQ(Find<QLineEdit>("StartEdit")->text(), QStringLiteral("2"));
    EXPECT_TRUE(Result().startsWith(QStringLiteral("1,41421356"))) << Result().toStdString();
}

} // namespace
} // namespace kalmor
