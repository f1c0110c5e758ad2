// Tests of the window in everyday use: where the focus goes, one box per Enter, the menus of a
// right click, refused names, titles, the history menu and texts that fit.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "engine/functions/tree_function.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/main_form_fixture.h"
#include "ui/core/input/variable_edit.h"
#include "ui/core/session/calculator.h"
#include "ui/gui/about_box.h"
#include "ui/gui/help_window.h"
#include "ui/gui/main_form.h"
#include "ui/gui/message_box.h"
#include "ui/gui/var_values_dlg.h"

namespace kalmor {
namespace {

// Plays through everyday work in the main window with simulated keys and clicks, and checks where
// the focus ends up, which boxes, menus and titles appear, and whether texts fit their controls.
// The window and the watchdog come from the shared fixture. A modal box runs its own event loop
// and blocks the call that opens it, so a test first arms the watchdog with a callback and then
// triggers the box; messages without a callback are collected and taken afterwards. Several tests
// run a table of cases in one window, so each case has to leave a state the next can start from.
class EverydayUseTest : public MainFormFixture {
  protected:
    // Types the formula key by key into the emptied input, as a user would, and ends with Return.
    void Calculate(const QString& formula) {
        Input()->setFocus();
        Input()->clear();
        QTest::keyClicks(Input(), formula);
        QTest::keyClick(Input(), Qt::Key_Return);
    }
    // The events are processed so that the panel is laid out before a test sets the focus or
    // measures in it.
    void OpenPanel() {
        Find<QPushButton>("ScientificBtn")->click();
        QApplication::processEvents();
    }
    // The menus on the screen.
    QList<QMenu*> OpenMenus() {
        QList<QMenu*> open;
        // The top-level widgets include menus that exist but are hidden, so visibility is checked
        // as well.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(widget); menu != nullptr && menu->isVisible())
                open.append(menu);
        return open;
    }
    // Answers the next modal box with one Enter, as a user does, and notes its text.
    void CloseNextBoxWithEnter(QStringList& texts) {
        // The callback keeps a reference to texts, so the caller's list must live until the box is
        // closed. The cast requires the next modal window to be a message box.
        Watchdog.OnNextModal([&texts](QWidget* box) {
            texts.append(static_cast<QMessageBox*>(box)->text());
            // The key goes to whatever has the focus inside the box, or to the box itself when
            // nothing has it.
            QWidget* focus = box->focusWidget() != nullptr ? box->focusWidget() : box;
            QTest::keyClick(focus, Qt::Key_Return);
        });
    }
};

// Every case clicks a button and then types "*2" without touching the input, so the focus must
// have stayed in it or come back. The formula grows from case to case.
TEST_F(EverydayUseTest, PictureButtonsLeaveTheFocusInTheInput) {
    struct Case {
        const char* button;
        const char* why;
    };
    const Case cases[] = {
        {"CalcButton", "=: typing goes on after the result"},
        {"HistoryBtn", "history: the menu closed without a choice"},
        {"VarValuesBtn", "...: the dialog cancelled"},
    };
    Calculate(QStringLiteral("1+2"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto* button = Find<QAbstractButton>(c.button);
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        // Start from the result box: after a menu or dialog the input has the focus anyway.
        if (QString::fromLatin1(c.button) != QStringLiteral("CalcButton"))
            Find<QLineEdit>("ResultEdit")->setFocus();
        // Armed before the click, because the click returns only after the dialog has closed.
        if (QString::fromLatin1(c.button) == QStringLiteral("VarValuesBtn"))
            Watchdog.OnNextModal([](QWidget* dialog) {
                dialog->findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
            });
        // Counted before the click: pressing = on the formula just calculated must not add an
        // entry, so only the typed "*2" accounts for the one more expected below.
        const int entries = Form->Core().Hist.Count();
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        if (QString::fromLatin1(c.button) == QStringLiteral("HistoryBtn")) {
            ASSERT_TRUE(Form->HistoryPopupMenu()->isVisible());
            QTest::keyClick(Form->HistoryPopupMenu(), Qt::Key_Escape);
            QApplication::processEvents();
        }
        // The menu or the dialog was the active window until now; focus is judged with the main
        // window active again.
        Activate();
        EXPECT_EQ(Form->focusWidget(), Input());
        // What is typed next lands in the formula, and Enter calculates it once.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("*2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(Input()->toPlainText().endsWith(QStringLiteral("*2")));
        EXPECT_EQ(Form->Core().Hist.Count(), entries + 1) << "one new entry, none empty";
        EXPECT_FALSE(Form->Core().Hist.Entries().front().empty());
    }
    // Three cases append "*2" to 1+2, and multiplication binds first: 1 + 2*2*2*2 = 1 + 16 = 17.
    EXPECT_EQ(Result(), QStringLiteral("17")) << "1+2*2*2*2 was calculated last";
}

// The Enter that closes the box must not reach the edit as well, where it would start the
// calculation again and bring the same box back.
TEST_F(EverydayUseTest, OneEnterClosesTheBoxOfABadPanelValue) {
    struct Case {
        const char* mode;
        const char* edit;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"UseIterationBtn", "StartEdit", "abc",
         "'abc' ist kein gültiger Gleitkommawert\nHier muß eine reelle Zahl eingegeben werden!"},
        {"UseIntgNumBtn", "IntgNumIntvEdit", "0",
         "Intervall bei der numerischen Integration ist \"0\"!"},
        {"UseDiffNumBtn", "DiffNumVarEdit", "9", "'9' ist kein legaler Variablenname!"},
    };
    Calculate(QStringLiteral("x+1"));
    OpenPanel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        Find<QRadioButton>(c.mode)->click();
        auto* edit = Find<QLineEdit>(c.edit);
        edit->setText(QString::fromUtf8(c.text));
        edit->setFocus();
        Activate();
        QStringList texts;
        CloseNextBoxWithEnter(texts);
        // This Return opens the box, and the call comes back only after the armed callback has
        // closed it with a Return of its own.
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
        QTest::qWait(50); // a box that came back would be closed and noted by now
        EXPECT_EQ(texts, QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(Watchdog.TakeMessages().isEmpty()) << "the box came once";
        Activate();
        EXPECT_EQ(Form->focusWidget(), edit) << "the focus is back in the edit";
        // The value is put right, or it could raise its box again in the next case. The
        // std::string makes this a comparison of characters, not of pointers.
        edit->setText(QString::fromUtf8(c.edit == std::string("DiffNumVarEdit") ? "x" : "1"));
    }
}

TEST_F(EverydayUseTest, RightClicksOnTheInputOpenTheCalculatorsMenuAndQtSpeaksGerman) {
    Calculate(QStringLiteral("2+3"));
    QWidget* viewport = Input()->viewport();
    const QPoint point(10, 10);
    // Repeated so that a menu left over from an earlier click, or one that opens only the first
    // time, would show.
    for (int click = 0; click < 3; ++click) {
        SCOPED_TRACE(click);
        // A right click is a press and release, and the context-menu event the platform makes.
        QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, point);
        // QTest sends only the press and the release, so the event that asks for the menu is sent
        // by hand, with the same point in local and global coordinates.
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, viewport->mapToGlobal(point));
        QApplication::sendEvent(viewport, &event);
        QApplication::processEvents();
        // The list must hold this one menu alone; Qt's own edit menu opening beside it would fail
        // the comparison.
        EXPECT_EQ(OpenMenus(), QList<QMenu*>{Form->AllPopupMenu()});
        Form->AllPopupMenu()->close();
    }
    // Where Qt's own edit menu remains (the result box), it is German.
    std::unique_ptr<QMenu> menu(Find<QLineEdit>("ResultEdit")->createStandardContextMenu());
    QStringList texts;
    // An action's text may carry its shortcut after a tab. The part before it is kept, with the
    // ampersand that marks the access key.
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts.append(action->text().section(QLatin1Char('\t'), 0, 0));
    EXPECT_TRUE(texts.contains(QStringLiteral("&Kopieren"))) << texts.join(", ").toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Alles auswählen")))
        << texts.join(", ").toStdString();
}

TEST_F(EverydayUseTest, VariableEditsRefuseWhatIsNoName) {
    struct Case {
        const char* mode;
        const char* edit;
        const char* text;
    };
    // The texts are refused for different reasons: a leading digit, a space inside, and nothing at
    // all.
    const Case cases[] = {
        {"UseIterationBtn", "IterVarEdit", "9"},
        {"UseDiffBtn", "DiffVarEdit", "1"},
        {"UseDiffNumBtn", "DiffNumVarEdit", "a b"},
        {"UseIntgNumBtn", "IntgNumVarEdit", ""},
    };
    Calculate(QStringLiteral("2*2"));
    OpenPanel();
    // Counted once, after the formula and the panel; no refused name may raise it, and the
    // settings file must hold the same number at the end.
    const int variables = Form->Core().MainFunction().VariableCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        auto* edit = Find<QLineEdit>(c.edit);
        edit->setFocus();
        Activate();
        edit->setText(QString::fromUtf8(c.text));
        // Leaving the edit warns, as the number edits do, and the focus goes back.
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(Watchdog.TakeMessages(),
                  QStringList{QStringLiteral("Hier muß ein Variablenname eingegeben werden!")});
        EXPECT_EQ(Form->focusWidget(), edit);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.text)) << "the text is never changed";
        // Calculating anyway is refused and creates nothing.
        Find<QRadioButton>(c.mode)->click();
        // The same bad text now meets the calculation, which has its own message with the text in
        // quotes.
        Find<QPushButton>("CalcButton")->click();
        EXPECT_EQ(Watchdog.TakeMessages(),
                  QStringList{QStringLiteral("'") + QString::fromUtf8(c.text) +
                              QStringLiteral("' ist kein legaler Variablenname!")});
        EXPECT_EQ(Form->Core().MainFunction().VariableCount(), variables);
        // The 4 is left from 2*2: a refused calculation doesn't touch the earlier result.
        EXPECT_EQ(Result(), QStringLiteral("4"));
        // A legal name again, so that this edit raises no warning while the next case is at work.
        edit->setText(QStringLiteral("x"));
    }
    // The window is closed before reading, as the file is expected to hold the settings once that
    // is done.
    Form->close();
    QFile file(QStringLiteral("kalmor.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString settings = QString::fromLatin1(file.readAll());
    // The (?m) lets ^ and $ match at each line. The short match together with the optional \r
    // keeps a carriage return out of the name, so "name1=x" gives x with either line ending.
    const QRegularExpression nameLine(QStringLiteral("(?m)^name\\d+=(.*?)\\r?$"));
    // Grows with each match in the loop's header, so it ends as the number of stored names.
    int names = 0;
    for (auto match = nameLine.globalMatch(settings); match.hasNext(); ++names)
        EXPECT_TRUE(IsVariableName(match.next().captured(1).toStdString())) << "stored names";
    EXPECT_EQ(names, variables);
}

// Without a display name of its own, Qt returns the application name for it, so equality of the
// two means none is set.
TEST_F(EverydayUseTest, WindowTitlesAreTheirOwnAndEscClosesTheHelp) {
    // Qt appends an application display name to every window title: none is set.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Kalmor Calculator"));
    // Neither this dialog nor the about box is shown: the title has to be there from construction.
    EXPECT_EQ(TVarValuesDlg(Form->Core().MainFunction(), GermanNumbers, Form.get()).windowTitle(),
              QStringLiteral("Variablenwerte"));
    EXPECT_EQ(TAboutBox(Form.get()).windowTitle(), QStringLiteral("Infos"));
    Form->ShowHelp(TMainForm::HelpMainWindow);
    THelpWindow* help = Form->HelpWindow();
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Hilfe")) << "plain, as the other windows";
    QApplication::setActiveWindow(help);
    // The key goes to the text browser, where a reader's focus would be, and must still close the
    // window around it.
    QTest::keyClick(help->Browser(), Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());
}

TEST_F(EverydayUseTest, HistoryMenuShortensLongEntriesAndUpSkipsTheShownOne) {
    // Grows by two characters from 1 until it reaches 301, which makes 151 ones and 150 plus
    // signs.
    QString longFormula = QStringLiteral("1");
    while (longFormula.size() < 300)
        longFormula += QStringLiteral("+1");
    Calculate(longFormula);
    Calculate(QStringLiteral("7*6"));
    QMenu* menu = Form->HistoryPopupMenu();
    QTest::mouseClick(Find<QToolButton>("HistoryBtn"), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(menu->actions().size(), 2);
    // The newest entry is on top, so the long formula calculated first is at index 1.
    QAction* shortened = menu->actions().at(1);
    EXPECT_TRUE(shortened->text().endsWith(QStringLiteral("…")));
    // Without its last character, the ellipsis, the shortened text must be an unchanged beginning
    // of the formula.
    EXPECT_TRUE(longFormula.startsWith(shortened->text().chopped(1)));
    EXPECT_EQ(shortened->toolTip(), longFormula);
    EXPECT_LT(menu->width(), 80 * menu->fontMetrics().averageCharWidth());
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("7*6")) << "short entries stay whole";
    // Triggering an action from code leaves the menu open, so it is closed separately.
    shortened->trigger();
    menu->close();
    EXPECT_EQ(Input()->toPlainText(), longFormula) << "the whole entry is chosen";
    // Choosing an entry also calculates it: the sum equals the number of ones, 151.
    EXPECT_EQ(Result(), QString::number(longFormula.count(QLatin1Char('1'))));

    // The input holds the newest entry now: the first Up goes to the one before.
    ASSERT_EQ(Form->Core().Hist.Entries().front(), longFormula.toStdString());
    // Choosing the long formula made it the newest entry. A plain step to the newest would show
    // the same text again, so Up must pass over it, and Down returns to it.
    QTest::keyClick(Input(), Qt::Key_Up);
    EXPECT_EQ(Input()->toPlainText(), QStringLiteral("7*6"));
    QTest::keyClick(Input(), Qt::Key_Down);
    EXPECT_EQ(Input()->toPlainText(), longFormula);
}

TEST_F(EverydayUseTest, TextsFitTheirControls) {
    OpenPanel();
    // Spin boxes show the largest value whole.
    for (const char* name : {"MaxIterEdit", "DiffCountEdit", "DiffCountNumEdit"}) {
        auto* spin = Find<QSpinBox>(name);
        // The value is cut to the maximum of the spin box, so the longest number it can hold is
        // the one measured.
        spin->setValue(INT_MAX);
        // The inner line edit is measured, since the arrow buttons take up part of the spin box.
        const QLineEdit* text = spin->findChild<QLineEdit*>();
        EXPECT_GE(text->width(), text->fontMetrics().horizontalAdvance(spin->text())) << name;
    }
    // A window made narrow keeps the panel's controls whole and inside it.
    Form->resize(150, Form->height());
    QApplication::processEvents();
    for (const char* text :
         {"Delta", "Max.It.", "Ableitung", "Stammfunktion", "Stelle", "bis", "Intv"}) {
        SCOPED_TRACE(text);
        // Looks for labels and radio buttons by their visible text, and passes over all other
        // widgets.
        for (QWidget* widget : Form->findChildren<QWidget*>()) {
            const auto* label = qobject_cast<QLabel*>(widget);
            const auto* radio = qobject_cast<QRadioButton*>(widget);
            if ((label == nullptr || label->text() != QString::fromUtf8(text)) &&
                (radio == nullptr || radio->text() != QString::fromUtf8(text)))
                continue;
            // The right edge is mapped into the window first, as a control's own geometry is
            // relative to its parent.
            EXPECT_LE(widget->mapTo(Form.get(), QPoint(widget->width(), 0)).x(), Form->width());
            EXPECT_GE(widget->width(),
                      widget->fontMetrics().horizontalAdvance(QString::fromUtf8(text)));
            // Direct children of one parent share its coordinates, so their rectangles can be
            // compared without mapping.
            for (QWidget* other :
                 widget->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                EXPECT_TRUE(other == widget || !other->geometry().intersects(widget->geometry()))
                    << "overlaps " << other->objectName().toStdString();
        }
    }

    // The variable dialog's name column holds a long name.
    Form->Core().MainFunction().DeclareVariable("Zinssatz_Jahr");
    {
        // Built after the declaration, so the long name is among the rows when the column gets its
        // width.
        TVarValuesDlg dialog(Form->Core().MainFunction(), GermanNumbers, Form.get());
        dialog.show();
        auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("VarGrid"));
        EXPECT_GE(grid->columnWidth(0),
                  grid->fontMetrics().horizontalAdvance(QStringLiteral("Zinssatz_Jahr")) + 8);
    }

    // A message with a path keeps the path on one line.
    const QString path =
        QStringLiteral("/home/benutzer/ein/schreibgeschuetztes/Verzeichnis/kalmor.ini");
    const QString message =
        QStringLiteral("Die Einstellungsdatei kann nicht geschrieben werden: ") + path +
        QStringLiteral(": Keine Berechtigung");
    int labelWidth = 0;
    int pathWidth = 0;
    // Measured inside the callback, while the box exists; ShowMessageBox comes back only after it
    // has closed.
    Watchdog.OnNextModal([&](QWidget* box) {
        // Qt gives the text label of its message boxes this object name.
        const QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        labelWidth = label->width();
        // The colon follows the path without a space, so it is measured as part of the same
        // unbroken piece.
        pathWidth = label->fontMetrics().horizontalAdvance(path + QLatin1Char(':'));
        static_cast<QMessageBox*>(box)->accept();
    });
    ShowMessageBox(Form.get(), QMessageBox::Critical, message);
    // Proves that the callback ran: with both widths still 0, the comparison after it would hold
    // as well.
    EXPECT_GT(pathWidth, 0);
    EXPECT_GE(labelWidth, pathWidth);
    // U+2060 is the invisible word joiner, which forbids a line break where it stands. With the
    // joiners removed the text must be the original, and a text without a path comes back
    // unchanged.
    EXPECT_EQ(MessageBoxText(message).remove(QChar(0x2060)), message) << "only joiners added";
    EXPECT_EQ(MessageBoxText(QStringLiteral("ohne Pfad - ja")), QStringLiteral("ohne Pfad - ja"));
}

TEST_F(EverydayUseTest, ProgressDialogNamesWhatRunsInAWholeTitle) {
    OpenPanel();
    Find<QRadioButton>("UseIntgNumBtn")->click();
    // From a start near 0, steps of 0,001 up to 1e12 come to about 1e15, far too many to finish
    // before the progress dialog appears.
    Find<QLineEdit>("IntgNumToEdit")->setText(QStringLiteral("1e12"));
    Find<QLineEdit>("IntgNumIntvEdit")->setText(QStringLiteral("0,001"));
    QString title;
    int width = 0;
    int titleWidth = 0;
    // Takes the measurements first and then cancels, which ends the integration; otherwise the
    // Calculate call below would keep running.
    Watchdog.OnNextModal([&](QWidget* dialog) {
        title = dialog->windowTitle();
        width = dialog->width();
        titleWidth = dialog->fontMetrics().horizontalAdvance(title);
        static_cast<QProgressDialog*>(dialog)->cancel();
    });
    Calculate(QStringLiteral("x"));
    EXPECT_EQ(title, QStringLiteral("Integration (numerisch, Simpson)"));
    // The window must be wider than the title's text by a reserve, so that the title isn't cut
    // short.
    EXPECT_GE(width, titleWidth + TCalcProgress::TitleReserve);
    // Cancelling is reported as the result, so no partial sum appears there.
    EXPECT_EQ(Result(), QStringLiteral("Berechnung abgebrochen"));
}

// Unlike the test that records links, this one registers no handler, so opening must fail and the
// box has to give the address in a message instead.
TEST_F(EverydayUseTest, AboutBoxSaysWhenNoProgramOpensALink) {
    TAboutBox box(Form.get());
    box.SetMailAddress(QStringLiteral("support@kalmor-calculator.example.org"));
    box.show();
    // No desktop program answers here; one that answers opens the link without a word.
    QTest::mouseClick(box.findChild<QLabel*>(QStringLiteral("LinkLabel")), Qt::LeftButton);
    QTest::mouseClick(box.findChild<QLabel*>(QStringLiteral("MailLabel")), Qt::LeftButton);
    QStringList messages = Watchdog.TakeMessages();
    // The shown addresses may contain word joiners, which would hide them from the searches below,
    // so these are taken out first.
    messages.replaceInStrings(QString(QChar(0x2060)), QString());
    // Guards the indexing below; the first message belongs to the web link and the second to the
    // mail address, in the order of the clicks.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Es ist kein Webbrowser eingerichtet")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("https://kalmor-calculator.example.org")));
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Es ist kein E-Mail-Programm eingerichtet")));
    EXPECT_TRUE(messages[1].contains(QStringLiteral("support@kalmor-calculator.example.org")));
}

} // namespace
} // namespace kalmor
