// Tests of the window's comforts through its real widgets: the history search, pasted
// typographic characters, bracket highlighting and the copied command line.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "tests/gui/gui_test_support.h"
#include "tests/gui/main_form_fixture.h"
#include "ui/gui/main_form.h"

namespace kalmor {
namespace {

// Drives the fixture's window as a user would, by key events. Calculate types a formula and
// presses Return; Search opens the modal history dialog and hands its two widgets to the test. The
// result is read from the window afterwards.
class ComfortsTest : public MainFormFixture {
  protected:
    void Calculate(const QString& formula) {
        // The keys are inserted into whatever the input holds, so the previous formula has to go
        // first.
        Input()->clear();
        Input()->setFocus();
        QTest::keyClicks(Input(), formula);
        QTest::keyClick(Input(), Qt::Key_Return);
    }
    // Ctrl+R, then handler with the dialog's search edit and match list.
    void Search(std::function<void(QLineEdit*, QListView*)> handler) {
        bool handled = false;
        // Registered before the key is sent, because the dialog is modal and the key click returns
        // only after it has closed. The same fact keeps the captured locals alive while the
        // handler runs. The handler itself has to close the dialog, here with Return or Escape.
        Watchdog.OnNextModal([&](QWidget* dialog) {
            handled = true;
            handler(dialog->findChild<QLineEdit*>(QStringLiteral("SearchEdit")),
                    dialog->findChild<QListView*>(QStringLiteral("MatchList")));
        });
        QApplication::setActiveWindow(Form.get());
        Input()->setFocus();
        QTest::keyClick(Input(), Qt::Key_R, Qt::ControlModifier);
        // If Ctrl+R opened nothing, the handler and all its expectations would be skipped
        // silently; this check catches that.
        EXPECT_TRUE(handled);
    }
};

// Reads the display text from the model in row order, so comparing the list also checks the
// sorting.
QStringList Rows(QListView* list) {
    QStringList rows;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        rows.append(list->model()->index(row, 0).data().toString());
    return rows;
}

TEST_F(ComfortsTest, HistorySearchListsMatchesNewestFirstAndEnterCalculatesOne) {
    // The last formula fails, yet the four rows expected below show that it belongs to the history
    // too.
    for (const char* formula : {"Sin(1)", "2*Pi", "sqrt(16)", "1/0"})
        Calculate(QString::fromLatin1(formula));
    Search([](QLineEdit* edit, QListView* list) {
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->model()->rowCount(), 4) << "everything before a key";
        QTest::keyClicks(edit, QStringLiteral("("));
        EXPECT_EQ(Rows(list), (QStringList{QStringLiteral("sqrt(16)  = 4"),
                                           QStringLiteral("Sin(1)  = 0,841470984807897")}));
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("PI"));
        EXPECT_EQ(Rows(list), QStringList{QStringLiteral("2*Pi  = 6,28318530717959")})
            << "letter case is ignored";
        edit->clear();
        // These digits occur only in the result of 2*Pi, not in its formula, and they use the
        // window's decimal comma.
        QTest::keyClicks(edit, QStringLiteral("6,283"));
        EXPECT_EQ(Rows(list).size(), 1) << "results are searched too";
        edit->clear();
        // Leaves sqrt(16) in the first row and Sin(1) in the second. One Down moves from the first
        // to the second, and Return closes the dialog and calculates that formula.
        QTest::keyClicks(edit, QStringLiteral("("));
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(Input()->toPlainText(), QStringLiteral("Sin(1)"))
        << "the second match, chosen with Down";
    EXPECT_EQ(Result(), QStringLiteral("0,841470984807897"));

    // Escape must leave text alone that was never calculated and so is not in the history.
    Input()->setPlainText(QStringLiteral("kept"));
    Search([](QLineEdit* edit, QListView*) { QTest::keyClick(edit, Qt::Key_Escape); });
    EXPECT_EQ(Input()->toPlainText(), QStringLiteral("kept"));
}

TEST_F(ComfortsTest, PastedTypographicCharactersCalculate) {
    struct Case {
        const char* Pasted;
        const char* Result;
    };
    // Covers two dashes read as minus, two signs each for times and divided by, pi, the root sign,
    // raised digits, special blanks and full-width digits.
    const Case cases[] = {
        {"9\u22124", "5"},
        {"9\u20134", "5"},
        {"2\u00d73", "6"},
        {"2\u00b73", "6"},
        {"7\u00f72", "3,5"},
        {"7\u22152", "3,5"},
        {"\u03c0", "3,14159265358979"},
        {"\u221a(8+8)", "4"},
        {"5\u00b2", "25"},
        {"2\u00b3", "8"},
        {"1\u00a0+\u20092", "3"},
        {"\uff14\uff12", "42"},
    };
    for (const Case& c : cases) {
        Input()->clear();
        // Goes through the clipboard and paste(), since setting the text directly would bypass the
        // handling of pasted text.
        QApplication::clipboard()->setText(QString::fromUtf8(c.Pasted));
        Input()->setFocus();
        Input()->paste();
        QTest::keyClick(Input(), Qt::Key_Return);
        EXPECT_EQ(Result(), QString::fromUtf8(c.Result)) << c.Pasted;
        // The edit's plain text shows a no-break space as a blank.
        EXPECT_EQ(Input()->toPlainText(),
                  QString::fromUtf8(c.Pasted).replace(QChar(0xa0), QLatin1Char(' ')))
            << "the pasted text stays visible";
    }
    // The root sign, the 4 and the times sign take positions 0 to 2, so the euro sign stands at 3.
    // The caret must count characters of the visible text, whatever the signs are read as for
    // calculating.
    Input()->clear();
    QApplication::clipboard()->setText(QString::fromUtf8("\u221a4\u00d7\u20ac"));
    Input()->paste();
    QTest::keyClick(Input(), Qt::Key_Return);
    EXPECT_EQ(Result(), QStringLiteral("Syntaxfehler"));
    EXPECT_EQ(Input()->textCursor().position(), 3)
        << "the caret before the character not understood";
}

// The marked brackets of the input: (position, whether red) in the order they are marked.
std::vector<std::pair<int, bool>> BracketMarksOf(QPlainTextEdit* edit) {
    std::vector<std::pair<int, bool>> marks;
    for (const QTextEdit::ExtraSelection& selection : edit->extraSelections())
        marks.emplace_back(selection.cursor.selectionStart(),
                           selection.format.foreground().color() == QColor(Qt::red));
    return marks;
}

TEST_F(ComfortsTest, BracketsAreMarkedWhileTyping) {
    Input()->setFocus();
    QTest::keyClicks(Input(), QStringLiteral("(1+(2*3"));
    // The brackets stand at 0 and 3, and nothing closes either of them yet, so both are red.
    EXPECT_EQ(BracketMarksOf(Input()), (std::vector<std::pair<int, bool>>{{0, true}, {3, true}}));
    QTest::keyClicks(Input(), QStringLiteral(")"));
    EXPECT_EQ(Input()->toPlainText(), QStringLiteral("(1+(2*3)")) << "nothing inserted";
    // The new bracket at 7 closes the one at 3. This pair next to the caret comes first, not in
    // red, followed by the bracket at 0, which is still open.
    EXPECT_EQ(BracketMarksOf(Input()),
              (std::vector<std::pair<int, bool>>{{3, false}, {7, false}, {0, true}}));
    // With the caret at the start the pair 3 and 7 is no longer beside it and loses its marks.
    QTest::keyClick(Input(), Qt::Key_Home);
    EXPECT_EQ(BracketMarksOf(Input()), (std::vector<std::pair<int, bool>>{{0, true}}))
        << "the unmatched bracket at the caret has no pair";
    QTest::keyClick(Input(), Qt::Key_End);
    // The second closing bracket lands at 8 and completes the outer pair, so no red mark is left.
    QTest::keyClicks(Input(), QStringLiteral(")"));
    EXPECT_EQ(BracketMarksOf(Input()), (std::vector<std::pair<int, bool>>{{0, false}, {8, false}}));
}

// Runs a copied command line with the console calculator built beside the window.
std::string RunCommandLine(const QString& line) {
    const QString prefix = QStringLiteral("kalmor-cli ");
    EXPECT_TRUE(line.startsWith(prefix)) << line.toStdString();
    // Only the program name is exchanged for the path of the built calculator. The words behind it
    // stay exactly as copied, so the shell tests their quoting.
    const std::string command =
        "'" + std::string(KALMOR_CLI) + "' " + line.mid(prefix.size()).toStdString();
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        // A line longer than the buffer arrives in pieces, which are simply joined. Only standard
        // output is read.
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            out += buffer;
        ::pclose(pipe);
    }
    // Drops the newline that ends the output, because the window's result has none.
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

TEST_F(ComfortsTest, TheCopiedCommandLineGivesTheWindowsResult) {
    struct Case {
        std::vector<std::string> Words; // the window's command line choosing the mode
        const char* Formula;
        const char* Expected;
    };
    // Where Expected is null, the wording is left open and only the results are compared. In the
    // first case b was never given, yet it is expected in the line with its value 0. In the \C
    // case the given \Vy=5 is not expected in the line. The formula it's checks that a single
    // quote survives the shell.
    const std::vector<Case> cases = {
        {{"\\Va=2.5"}, "a*3+b", "kalmor-cli '\\Va=2.5' '\\Vb=0' 'a*3+b'"},
        {{"\\D2", "\\Xt"}, "t^3", "kalmor-cli '\\D2' '\\Xt' 't^3'"},
        {{"\\N", "\\Vx=1"}, "x^2-3", "kalmor-cli '\\N' '\\Vx=1' 'x^2-3'"},
        {{"\\I", "\\M", "\\T2", "\\L0.25", "\\Vk=3"}, "k*x^2", nullptr},
        {{"\\D1", "\\M", "\\Vx=0.5"}, "Sin(x)*Pi", nullptr},
        {{"\\C", "\\Vy=5"}, "x+x+y", "kalmor-cli '\\C' 'x+x+y'"},
        {{}, "it's", nullptr},
        {{"\\Vh=2"}, "--h", "kalmor-cli '\\Vh=2' ' --h'"}, // not an option
        // The window's decimal comma, which a console in another locale would not read.
        {{"\\Vx=2"}, "x*1,5+0,25", "kalmor-cli '\\Vx=2' 'x*1.5+0.25'"},
    };
    for (const Case& c : cases) {
        // Each case needs a window started with its own words. The new one is built before the
        // assignment destroys the old one.
        Form = std::make_unique<TMainForm>(c.Words, GermanNumbers);
        Form->show();
        QApplication::processEvents();
        Calculate(QString::fromLatin1(c.Formula));
        // The entry is found and triggered directly, so the popup menu need not be opened, which
        // would start an event loop of its own.
        QAction* copy =
            Form->AllPopupMenu()->findChild<QAction*>(QStringLiteral("CopyCommandItem"));
        ASSERT_NE(copy, nullptr);
        copy->trigger();
        const QString line = QApplication::clipboard()->text();
        if (c.Expected != nullptr) {
            EXPECT_EQ(line, QString::fromLatin1(c.Expected));
        }
        // The console's separator follows the locale, which may not be installed here.
        const auto point = [](QString text) {
            return text.replace(QLatin1Char(','), QLatin1Char('.'));
        };
        // Both sides pass through the same replacement, so 3,5 and 3.5 count as equal while any
        // other difference still fails.
        EXPECT_EQ(point(QString::fromStdString(RunCommandLine(line))), point(Result()))
            << line.toStdString();
    }
}

TEST_F(ComfortsTest, TheCopiedCommandLineKeepsGenau) {
    Form = std::make_unique<TMainForm>(std::vector<std::string>{"\\D2", "\\M", "\\Vx=3"},
                                       GermanNumbers);
    Form->show();
    QApplication::processEvents();
    // The box is ticked in the window and not requested by a start word, so --precise in the
    // copied line must come from the state of the box. It has to be set before the calculation.
    Form->findChild<QCheckBox*>(QStringLiteral("PreciseCheck"))->setChecked(true);
    Calculate(QStringLiteral("x^3"));
    // The second derivative of x^3 is 6x, which is 18 at x = 3.
    EXPECT_EQ(Result(), QStringLiteral("18"));
    Form->AllPopupMenu()->findChild<QAction*>(QStringLiteral("CopyCommandItem"))->trigger();
    const QString line = QApplication::clipboard()->text();
    EXPECT_EQ(line, QStringLiteral("kalmor-cli '--precise' '\\D2' '\\M' '\\Vx=3' 'x^3'"));
    EXPECT_EQ(RunCommandLine(line), "18");
}

} // namespace
} // namespace kalmor
