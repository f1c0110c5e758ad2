// Tests of the popups opened from the keyboard and the right-click menu's entries.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/gui/main_form_fixture.h"
#include "ui/gui/column_menu.h"
#include "ui/gui/history_search_dialog.h"

namespace kalmor {
namespace {

// Drives the window's popups with synthetic keys and checks what ends up in the input box. A popup
// is opened by a shortcut sent to the input; further keys go to the popup through KeyToPopup,
// while the entries of the whole menu are looked up by object name and triggered directly. The
// window, its history and the clipboard carry state from one step to the next within a test, so
// the order of the steps matters. A popup left open would take part in the following steps, which
// is why the helpers and tests close it.
class KeysAndMenusTest : public MainFormFixture {
  protected:
    void Type(const QString& text) {
        Input()->setFocus();
        QTest::keyClicks(Input(), text);
    }
    // A key as the platform delivers it while a popup is open: to the popup's focus widget.
    void KeyToPopup(Qt::Key key, const QString& text = {}) {
        // Asked anew for every key, because the previous key may have closed the popup. ASSERT_NE
        // leaves this helper only; the calling test goes on.
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        // Until an entry has the focus, the popup itself takes the key.
        QWidget* target = popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        // sendEvent delivers synchronously and takes no ownership, so the event can live on the
        // stack. The loop run afterwards lets queued work, such as a deferred close, finish before
        // the caller checks.
        QApplication::sendEvent(target, &press);
        QApplication::processEvents();
    }
    // Opens the whole menu as Alt+Down does and chooses the entry.
    void Use(const char* name) {
        QTest::keyClick(Input(), Qt::Key_Down, Qt::AltModifier);
        QAction* action = Item(name);
        EXPECT_TRUE(action->isEnabled()) << name;
        // trigger() runs the action without a click in the menu, so the menu stays open and has to
        // be closed by hand before the next key goes to the input.
        action->trigger();
        Form->AllPopupMenu()->close();
    }
    QAction* Item(const char* name) {
        // findChild searches recursively, so entries of submenus are found too. The check is an
        // EXPECT because ASSERT works only in functions returning void.
        QAction* action = Form->AllPopupMenu()->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
};

TEST_F(KeysAndMenusTest, NothingTypedIntoAPopupIsLost) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* why;
    };
    // In all three popups q matches nothing, so the popup must close and hand the letter on to the
    // input.
    const Case cases[] = {
        {Qt::Key_A, Qt::ControlModifier, "variables: no variable starts with q"},
        {Qt::Key_F, Qt::ControlModifier, "functions: none starts with q"},
        {Qt::Key_Down, Qt::AltModifier, "whole menu: q is no entry's key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Input()->clear();
        Type(QStringLiteral("abc"));
        QTest::keyClick(Input(), c.key, c.modifiers);
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        KeyToPopup(Qt::Key_Q, QStringLiteral("q"));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the popup closed";
        // This key goes straight to the input. With "abc" typed, q handed on and + added, the text
        // is "abcq+" and the caret stands at 5.
        QTest::keyClicks(Input(), QStringLiteral("+"));
        EXPECT_EQ(Input()->toPlainText(), QStringLiteral("abcq+"));
        EXPECT_EQ(Input()->textCursor().position(), 5) << "typing goes on at the caret";
    }
}

TEST_F(KeysAndMenusTest, ALetterJumpsToTheFirstEntryWithIt) {
    Type(QStringLiteral("2*"));
    QTest::keyClick(Input(), Qt::Key_F, Qt::ControlModifier);
    TColumnMenu* menu = Form->FuncPopupMenu();
    KeyToPopup(Qt::Key_S, QStringLiteral("s"));
    ASSERT_NE(menu->focusWidget(), nullptr);
    // The cast relies on the entries of the column menu being push buttons; the null check above
    // comes first because text() is called at once.
    const QString first = static_cast<QPushButton*>(menu->focusWidget())->text();
    EXPECT_TRUE(first.startsWith(QLatin1Char('S'))) << first.toStdString();
    KeyToPopup(Qt::Key_S, QStringLiteral("s"));
    const QString second = static_cast<QPushButton*>(menu->focusWidget())->text();
    EXPECT_NE(second, first) << "the same letter again goes to the next entry";
    EXPECT_TRUE(second.startsWith(QLatin1Char('S')));
    KeyToPopup(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(menu->isVisible());
    // Enter takes the entry reached last, so the name inserted after "2*" is the second one,
    // followed by its brackets.
    EXPECT_EQ(Input()->toPlainText(), QStringLiteral("2*") + second + QStringLiteral("()"));

    // In the variable menu, P jumps to Pi and Enter inserts it.
    Input()->clear();
    QTest::keyClick(Input(), Qt::Key_A, Qt::ControlModifier);
    KeyToPopup(Qt::Key_P, QStringLiteral("p"));
    KeyToPopup(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(Input()->toPlainText(), QStringLiteral("Pi"));
}

TEST_F(KeysAndMenusTest, TheWholeMenuShowsItsKeysAndOffersSearchAndEditing) {
    QTest::keyClick(Input(), Qt::Key_Down, Qt::AltModifier);
    QMenu* menu = Form->AllPopupMenu();
    ASSERT_TRUE(menu->isVisible());
    struct Case {
        QAction* action;
        QKeySequence key;
    };
    // The first two are submenus, whose key sits on the action that represents them in the parent
    // menu.
    const Case cases[] = {
        {Find<QMenu>("FunctionsItem")->menuAction(), QKeySequence(Qt::CTRL | Qt::Key_F)},
        {Find<QMenu>("VarItem")->menuAction(), QKeySequence(Qt::CTRL | Qt::Key_A)},
        {Item("SearchHistoryItem"), QKeySequence(Qt::CTRL | Qt::Key_R)},
        {Item("Hilfe1"), QKeySequence(Qt::Key_F1)},
        {Item("GraphItem"), QKeySequence(Qt::CTRL | Qt::Key_G)},
        {Item("CurveAnalysisItem"), QKeySequence(Qt::Key_F7)},
        {Item("ReceiptItem"), QKeySequence(Qt::CTRL | Qt::Key_I)},
        {Item("UndoItem"), QKeySequence(QKeySequence::Undo)},
        {Item("CopyItem"), QKeySequence(QKeySequence::Copy)},
        {Item("PasteItem"), QKeySequence(QKeySequence::Paste)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.action->shortcut(), c.key) << c.action->text().toStdString();
    EXPECT_EQ(Item("SearchHistoryItem")->text(), QStringLiteral("Historie &durchsuchen…"));
    EXPECT_TRUE(Item("SelectAllItem")->shortcut().isEmpty()) << "Ctrl+A is the variable menu";
    // Every mnemonic of the menu is one entry's only.
    QStringList letters;
    for (const QAction* action : menu->actions()) {
        // Separators and entries without a mnemonic give -1 and are skipped. Lower case makes V
        // and v count as the same key.
        const qsizetype amp = action->text().indexOf(QLatin1Char('&'));
        if (amp >= 0)
            letters.append(action->text().mid(amp + 1, 1).toLower());
    }
    // removeDuplicates returns how many strings it removed: V twice and H twice give 2. A new
    // entry reusing a letter raises the count to 3.
    EXPECT_EQ(letters.removeDuplicates(), 2)
        << "only V (Variablen, Variablenwerte) and H (Historie, Hilfe) are shared, as the "
           "window's first menu has them";
    menu->close();

    // The edit entries work on the input; Kopieren without a selection copies the result.
    Type(QStringLiteral("6*7"));
    // Leaves 42 as the result and 6*7 as the history entry; the copy and search steps below need
    // both.
    QTest::keyClick(Input(), Qt::Key_Return);
    Use("SelectAllItem");
    EXPECT_EQ(Input()->textCursor().selectedText(), QStringLiteral("6*7"));
    Use("CutItem");
    EXPECT_EQ(Input()->toPlainText(), QString());
    Use("PasteItem");
    EXPECT_EQ(Input()->toPlainText(), QStringLiteral("6*7"));
    // Pasting left no selection, so the result replaces 6*7 on the clipboard. The undo that
    // follows takes back the paste and empties the input again.
    Use("CopyItem");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("42"));
    Use("UndoItem");
    EXPECT_EQ(Input()->toPlainText(), QString());

    // "Historie durchsuchen…" opens the search, whose choice is calculated again.
    Watchdog.OnNextModal([](QWidget* dialog) {
        // The handler is queued before the trigger, since a modal dialog without one is rejected
        // by the watchdog. Enter in the untouched search field takes the one recorded formula.
        ASSERT_NE(qobject_cast<THistorySearchDialog*>(dialog), nullptr);
        QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("SearchEdit")),
                        Qt::Key_Return);
    });
    Item("SearchHistoryItem")->trigger();
    EXPECT_EQ(Input()->toPlainText(), QStringLiteral("6*7"));
    EXPECT_EQ(Result(), QStringLiteral("42"));
}

TEST_F(KeysAndMenusTest, OneLineSaysWhyItIsGreyedOut) {
    QTest::keyClick(Input(), Qt::Key_Down, Qt::AltModifier);
    QAction* one_line = Item("OneLineItem");
    EXPECT_FALSE(one_line->isEnabled());
    EXPECT_TRUE(one_line->toolTip().contains(QStringLiteral("schon einzeilig")));
    // QMenu does not show the tooltips of its actions by default, so the explanation would stay
    // hidden without this property.
    EXPECT_TRUE(Form->AllPopupMenu()->toolTipsVisible());
    Form->AllPopupMenu()->close();
}

} // namespace
} // namespace kalmor
