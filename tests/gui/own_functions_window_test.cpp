// Window tests of own functions: definitions typed into the input, the function menu, the
// part "Funktionen" of the variable-values dialog, and the settings file across a restart.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/parser/definition_store.h"
#include "tests/gui/main_form_fixture.h"
#include "ui/core/session/calculator.h"
#include "ui/gui/column_menu.h"
#include "ui/gui/graph_view.h"
#include "ui/gui/graph_window.h"
#include "ui/gui/var_values_dlg.h"

namespace kalmor {
namespace {

// Drives the main form the way a user would and checks what own functions leave in the result
// field, the definition store, the function menu, the variable dialog, kalmor.ini and the graph.
// Text reaches the input either as single key strokes or in one piece, and Return then calculates
// it. The form's core keeps the definitions, so within a test a later formula relies on the
// functions that earlier ones defined, and the order of the calls matters. What was stored is read
// back from the core as printed text, independently of what the result field shows.
class OwnFunctionsWindowTest : public MainFormFixture {
  protected:
    // Sends one key event per character, so the input's own key handling sees each of them, as it
    // does with a real user. The events are processed before returning, so that callers can read
    // the result at once.
    void Calculate(const QString& formula) {
        Input()->setFocus();
        Input()->clear();
        QTest::keyClicks(Input(), formula);
        QTest::keyClick(Input(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // As pasted: "=" typed after a known function's name calculates.
    void Paste(const QString& formula) {
        Input()->setFocus();
        Input()->clear();
        // Inserting produces no key events, so a "=" in the text cannot set off a calculation
        // halfway through the definition. Only the Return below does.
        Input()->insertPlainText(formula);
        QTest::keyClick(Input(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // Lists the definitions in store order. The spacing is that of DefinitionText and differs from
    // the result field: "f(x) = x^2 - 1" here, "f(x) = x^2-1" there.
    QStringList Definitions() {
        QStringList texts;
        const TKaDefinitionStore& store = Form->Core().Definitions();
        for (int i = 0; i < store.Count(); ++i)
            texts.append(QString::fromStdString(DefinitionText(store.At(i))));
        return texts;
    }
};

TEST_F(OwnFunctionsWindowTest, DefinitionsCallsAndRefusalsTypedIntoTheInput) {
    struct Case {
        const char* Input;
        bool Typed; // else pasted
        const char* Result;
        const char* Why;
    };
    // The rows share one form and run in this order, because later ones call what earlier ones
    // defined: f(3) = 3^2-1 = 8 and k(2; 1) = 1*2^2 = 4 give 32. "k(2,5)" passes the single
    // argument 2.5 where k takes two. The redefinition of f is pasted since f is a known function
    // by then.
    const Case cases[] = {
        {"f(x) = x^2 - 1", true, "f(x) = x^2-1", "a definition shows as the printer writes it"},
        {"k(x; a) = a*x^2", true, "k(x; a) = a*x^2", "two parameters"},
        {"f(3)*k(2; 1)", true, "32", "calls"},
        {"k(2,5)", true, "Syntaxfehler", "under the German locale \",\" is the decimal separator"},
        {"sqrt(x)=", true, "0", "typed after a call \"=\" calculates as before"},
        {"sqrt(x) = x", false,
         "\"sqrt\" ist eine eingebaute Funktion und kann nicht neu definiert werden",
         "a built-in name"},
        {"f(x) = f(x)", false, "Rekursive Definition: \"f\" ruft sich selbst auf", "a recursion"},
        {"Pi(t) = t", true,
         "\"Pi\" ist bereits eine Variable und kann nicht als Funktion definiert werden",
         "a variable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        if (c.Typed)
            Calculate(QString::fromUtf8(c.Input));
        else
            Paste(QString::fromUtf8(c.Input));
        EXPECT_EQ(Result(), QString::fromUtf8(c.Result));
    }
    // The refused rows must leave no trace: two definitions remain, and f still has its first body
    // although a later row tried to replace it.
    EXPECT_EQ(Definitions(),
              (QStringList{QStringLiteral("f(x) = x^2 - 1"), QStringLiteral("k(x; a) = a*x^2")}));
}

TEST_F(OwnFunctionsWindowTest, TheFunctionMenuListsOwnFunctionsAfterTheBuiltInOnes) {
    TColumnMenu* menu = Form->FuncPopupMenu();
    Form->OpenPopup(menu, Form->mapToGlobal(QPoint()));
    QApplication::processEvents();
    // Counted before anything is defined, so the number is also the index at which the first own
    // function must appear.
    const int builtIn = menu->EntryCount();
    menu->close();
    Calculate(QStringLiteral("f(x) = x^2 - 1"));
    Form->OpenPopup(menu, Form->mapToGlobal(QPoint()));
    QApplication::processEvents();
    ASSERT_EQ(menu->EntryCount(), builtIn + 1);
    EXPECT_EQ(menu->Entry(builtIn)->text(), QStringLiteral("f"));
    // Emptied so that the text after the click is exactly what the menu entry inserted, with
    // nothing left of the definition.
    Input()->clear();
    QTest::mouseClick(menu->Entry(builtIn), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(Input()->toPlainText(), QStringLiteral("f()"));
}

// The dialog as the window makes it, shown without a modal loop so that its message boxes
// reach the watchdog.
TEST_F(OwnFunctionsWindowTest, TheVariableDialogEditsAndDeletesFunctions) {
    Calculate(QStringLiteral("f(x) = x^2 - 1"));
    // g calls f, so f has to be defined first. The refused deletion further down depends on this
    // link.
    Calculate(QStringLiteral("g(t) = f(t) + 1"));
    TVarValuesDlg dialog(Form->Core().MainFunction(), GermanNumbers, Form.get(),
                         &Form->Core().Definitions());
    dialog.show();
    QApplication::processEvents();
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("FunctionList"));
    ASSERT_NE(list, nullptr);
    // A fatal check, because the steps below address the rows by index: 0 is f, 1 is g.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("g(t) = f(t) + 1"));
    // Replaces a row's text through the list's in-place editor, which is found as a QLineEdit
    // below the viewport. The fatal check inside leaves only this lambda, not the whole test.
    const auto edit = [list](QListWidgetItem* item, const QString& text) {
        list->setCurrentItem(item);
        list->editItem(item);
        QApplication::processEvents();
        auto* editor = list->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The item view commits on Return through a queued call and deletes the editor later.
        // Without turning the event loop here the row could still show its old text, and the next
        // search could find the old editor.
        QTest::qWait(50);
    };

    // f is used by g: deleting it is refused.
    list->setCurrentRow(0);
    dialog.findChild<QPushButton*>(QStringLiteral("DeleteFunctionBtn"))->click();
    QTest::qWait(50);
    EXPECT_EQ(Watchdog.TakeMessages(),
              QStringList{
                  QStringLiteral("\"f\" wird von \"g\" verwendet und kann nicht gelöscht werden")});
    EXPECT_EQ(list->count(), 2);

    // Being used by g blocks only the deletion of f; its body may change.
    edit(list->item(0), QStringLiteral("f(x) = 2*x"));
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("f(x) = 2*x"));
    edit(list->item(1), QStringLiteral("g(t) = g(t)"));
    EXPECT_EQ(Watchdog.TakeMessages(),
              QStringList{QStringLiteral("Rekursive Definition: \"g\" ruft sich selbst auf")});
    // After the refusal the row shows its former text again, not the text that was typed.
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("g(t) = f(t) + 1")) << "the refused edit";

    // Einfg adds a row; Esc on it takes it away again.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Insert);
    QApplication::processEvents();
    ASSERT_EQ(list->count(), 3);
    // No editItem call is needed here: the Insert key has already opened the editor on the new
    // row.
    auto* editor = list->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "the new row is being edited";
    QTest::keyClicks(editor, QStringLiteral("h(u) = -u"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(50);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("h(u) = -u"));
    QTest::keyClick(list, Qt::Key_Insert);
    QApplication::processEvents();
    QTest::keyClick(list->viewport()->findChild<QLineEdit*>(), Qt::Key_Escape);
    QTest::qWait(50);
    EXPECT_EQ(list->count(), 3);

    // Entf deletes g; nothing is applied before OK.
    list->setFocus();
    // Row 1 is g. No other function calls it, so unlike f it can be deleted, which leaves f and h
    // in the list.
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(Definitions().size(), 2);
    dialog.findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
    QApplication::processEvents();
    // OK brings all three changes into the store together: the new body of f, the added h and the
    // removal of g.
    EXPECT_EQ(Definitions(),
              (QStringList{QStringLiteral("f(x) = 2*x"), QStringLiteral("h(u) = -u")}));
    // Shows that calculations use the new definitions: f(3) = 2*3 = 6 and h(1) = -1 give 5.
    Calculate(QStringLiteral("f(3)+h(1)"));
    EXPECT_EQ(Result(), QStringLiteral("5"));
}

TEST_F(OwnFunctionsWindowTest, DefinitionsAreKeptInTheSettingsFile) {
    Calculate(QStringLiteral("k(x; a) = a*x^2"));
    Form->close(); // saves the settings
    // Destroys the form with its core, so the definitions found after the reopening can only come
    // from the file.
    Form.reset();
    QFile file(QStringLiteral("kalmor.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The block is compared literally: a count, then keys numbered from 1, with the text spaced as
    // Definitions() gives it.
    EXPECT_TRUE(file.readAll().contains("[Functions]\nCount=1\nFunction1=k(x; a) = a*x^2\n"));
    file.close();
    Open({});
    EXPECT_EQ(Definitions(), QStringList{QStringLiteral("k(x; a) = a*x^2")});
    // Different arguments prove that the parameter order survived: x = 2 and a = 3 give 3*2^2 =
    // 12, while swapped they would give 2*3^2 = 18.
    Calculate(QStringLiteral("k(2; 3)"));
    EXPECT_EQ(Result(), QStringLiteral("12"));
}

TEST_F(OwnFunctionsWindowTest, TheGraphDrawsSeveralFormulasAndMarksWhereTheyMeet) {
    Calculate(QStringLiteral("f(x) = x^2"));
    Input()->setPlainText(QStringLiteral("f(x); x+2; 4"));
    QTest::keyClick(Input(), Qt::Key_G, Qt::ControlModifier);
    QApplication::processEvents();
    GraphWindow* window = Form->Graph();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const GraphScene& scene = window->View().Scene();
    ASSERT_EQ(scene.Series.size(), 3u);
    // The label carries the body of f, not the call "f(x)" that stands in the input.
    EXPECT_EQ(scene.Series[0].Label, "Formel: x^2");
    EXPECT_EQ(scene.Series[2].Label, "Formel: 4");
    EXPECT_NE(scene.Series[1].Color, scene.Series[2].Color);
    std::vector<std::pair<double, double>> points;
    for (const GraphDataPoint& p : scene.Intersections)
        points.emplace_back(static_cast<double>(p.X), static_cast<double>(p.Y));
    // The curves are intersected pair by pair: x^2 and x+2 meet at -1 and 2, x^2 and 4 at -2 and
    // 2, x+2 and 4 at 2. The point (2, 4) belongs to all three pairs and is kept three times. The
    // doubles are compared exactly, without a tolerance.
    EXPECT_EQ(points,
              (std::vector<std::pair<double, double>>{{-1, 1}, {2, 4}, {-2, 4}, {2, 4}, {2, 4}}));
    EXPECT_EQ(Input()->toPlainText(), QStringLiteral("f(x); x+2; 4")) << "the input stays";
}

} // namespace
} // namespace kalmor
