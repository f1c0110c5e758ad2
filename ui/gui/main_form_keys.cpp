// The main window's keys and menus: the key preview, the input's own keys, the popup menus
// and what their entries do.
#include "ui/gui/main_form.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

#include <functional>

#include "ui/core/session/calculator.h"
#include "ui/core/session/command_text.h"
#include "ui/gui/column_menu.h"
#include "ui/gui/history_search_dialog.h"
#include "ui/gui/widget_text.h"
#include "ui/gui/window_texts.h"

namespace kalmor {

namespace {
// History entries longer than this many average characters are shortened in the menus.
constexpr int HistoryMenuChars = 60;

// The letter after the single "&" of a menu text, or nothing.
QString Mnemonic(const QString& text) {
    // The loop stops one short of the end, so text[i + 1] exists even for a lone "&" at the end;
    // that text and an empty one give an empty string. For "A && &B" the pair at 2 and 3 is
    // skipped and the "&" at 5 yields "B".
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return QString(text[i + 1]);
        // Steps over the second half of an escaped "&&"; otherwise it would count as a marker for
        // the character after it.
        ++i;
    }
    return {};
}

// Shows key beside the entry; the window's own shortcut or the input handles the key.
void ShowKey(QAction* action, const QKeySequence& key) {
    action->setShortcut(key);
    // WidgetShortcut limits the shortcut to moments when a widget holding the action has the
    // focus, so it does not compete with the key handling in InputMemoKeyPress while the menu is
    // closed.
    action->setShortcutContext(Qt::WidgetShortcut);
}
} // namespace

// Adds the entries from a table, in table order, at the current end of AllPopupMenu_, which must
// therefore exist already. CreateMenus calls this between two separators.
void TMainForm::AddEditEntries() {
    struct Entry {
        const char* Name;
        std::string_view Text;
        QKeySequence::StandardKey Key;
        std::function<void()> Run;
        QAction* TMainForm::*Kept; // the entries whose state follows the input
    };
    // Ctrl+A belongs to the variable menu, so "Alles auswählen" shows no key; "Kopieren"
    // without a selection copies the result, as Ctrl+C does.
    const Entry entries[] = {
        {"UndoItem", UiUndoItem, QKeySequence::Undo, [this] { InputMemo_->undo(); },
         &TMainForm::UndoItem_},
        {"CutItem", UiCutItem, QKeySequence::Cut, [this] { InputMemo_->cut(); },
         &TMainForm::CutItem_},
        {"CopyItem", UiCopyItem, QKeySequence::Copy, [this] { CopyInputOrResult(); }, nullptr},
        {"PasteItem", UiPasteItem, QKeySequence::Paste, [this] { InputMemo_->paste(); }, nullptr},
        {"SelectAllItem", UiSelectAllItem, QKeySequence::UnknownKey,
         [this] { InputMemo_->selectAll(); }, nullptr},
    };
    for (const Entry& entry : entries) {
        // The action keeps its own copy of Run, so the local table may go away when the method
        // returns. The lambdas look up InputMemo_ only when they run.
        QAction* action = AllPopupMenu_->addAction(QText(entry.Text), this, entry.Run);
        action->setObjectName(QString::fromLatin1(entry.Name));
        if (entry.Key != QKeySequence::UnknownKey)
            ShowKey(action, QKeySequence(entry.Key));
        // Kept is a pointer to a member: the action is stored in UndoItem_ or CutItem_, which
        // AllPopupMenuPopup enables or disables at each opening. Rows with nullptr are not updated
        // there.
        if (entry.Kept != nullptr)
            this->*entry.Kept = action;
    }
}

void TMainForm::CopyInputOrResult() {
    // The menu entry and the copy key in InputMemoKeyPress both come here, so they cannot drift
    // apart. Without a selection the whole result text is taken, whatever is selected in the
    // result line.
    if (InputMemo_->textCursor().hasSelection())
        InputMemo_->copy();
    else
        QGuiApplication::clipboard()->setText(ResultEdit_->text());
}

// The order of the calls is the order of the entries. AllPopupMenu_ comes first because the
// submenus take it as parent, and CreateListMenus comes last because it also connects
// FunctionsItem_ and VarItem_.
void TMainForm::CreateMenus() {
    AllPopupMenu_ = Named(new QMenu(this), "AllPopupMenu", QText(UiMenu));
    // A QMenu hides the tooltips of its entries by default; the one-line entry explains itself
    // through one that AllPopupMenuPopup sets.
    AllPopupMenu_->setToolTipsVisible(true);
    FunctionsItem_ = Named(new TColumnMenu(QText(UiFunctionsItem), AllPopupMenu_), "FunctionsItem",
                           QText(UiFunctions));
    VarItem_ = Named(new TColumnMenu(QText(UiVariablesItem), AllPopupMenu_), "VarItem",
                     QText(UiVariables));
    AllHistoryItem_ =
        Named(new QMenu(QText(UiHistoryItem), AllPopupMenu_), "AllHistoryItem", QText(UiHistory));
    AllPopupMenu_->addMenu(FunctionsItem_);
    AllPopupMenu_->addMenu(VarItem_);
    AllPopupMenu_->addMenu(AllHistoryItem_);
    // The keys that open the same lists from the input, shown beside the entries.
    ShowKey(FunctionsItem_->menuAction(), QKeySequence(Qt::CTRL | Qt::Key_F));
    ShowKey(VarItem_->menuAction(), QKeySequence(Qt::CTRL | Qt::Key_A));
    QAction* search =
        AllPopupMenu_->addAction(QText(UiSearchHistoryItem), this, &TMainForm::SearchHistory);
    search->setObjectName(QStringLiteral("SearchHistoryItem"));
    ShowKey(search, QKeySequence(Qt::CTRL | Qt::Key_R));
    AllPopupMenu_->addSeparator();
    AddEditEntries();
    AllPopupMenu_->addSeparator();
    VarValuesItem_ =
        AllPopupMenu_->addAction(QText(UiVarValuesItem), this, &TMainForm::VarValuesBtnClick);
    VarValuesItem_->setObjectName(QStringLiteral("VarValuesItem"));
    QAction* analysis =
        AllPopupMenu_->addAction(QText(UiCurveAnalysisItem), this, &TMainForm::CurveAnalysisClick);
    analysis->setObjectName(QStringLiteral("CurveAnalysisItem"));
    ShowKey(analysis, QKeySequence(Qt::Key_F7));
    OneLineItem_ =
        AllPopupMenu_->addAction(QText(UiOneLineItem), this, &TMainForm::OneLineItemClick);
    OneLineItem_->setObjectName(QStringLiteral("OneLineItem"));
    // A click toggles the check mark, but AllPopupMenuPopup sets it again from the real window
    // height before the menu is next shown.
    OneLineItem_->setCheckable(true);
    QAction* receipt =
        AllPopupMenu_->addAction(QText(UiReceiptItem), this, &TMainForm::ReceiptItemClick);
    receipt->setObjectName(QStringLiteral("ReceiptItem"));
    // ShowKey is not used here: this shortcut keeps Qt's default window-wide context, as no key
    // handler in InputMemoKeyPress deals with Ctrl+I.
    receipt->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    addAction(receipt); // the key works with the menu closed
    QAction* copyCommand =
        AllPopupMenu_->addAction(QText(UiCopyCommandItem), this, &TMainForm::CopyCommandLine);
    copyCommand->setObjectName(QStringLiteral("CopyCommandItem"));
    QAction* graphItem =
        AllPopupMenu_->addAction(QText(UiGraphItem), this, &TMainForm::GraphItemClick);
    graphItem->setObjectName(QStringLiteral("GraphItem"));
    ShowKey(graphItem, QKeySequence(Qt::CTRL | Qt::Key_G));
    AllPopupMenu_->addSeparator();
    QAction* help = AllPopupMenu_->addAction(QText(UiHelpItem), this, [this] { ShowHelp(0); });
    help->setObjectName(QStringLiteral("Hilfe1"));
    ShowKey(help, QKeySequence(Qt::Key_F1));
    QAction* info = AllPopupMenu_->addAction(QText(UiInfoItem), this, &TMainForm::Info1Click);
    info->setObjectName(QStringLiteral("Info1"));
    connect(AllPopupMenu_, &QMenu::aboutToShow, this, &TMainForm::AllPopupMenuPopup);
    CreateListMenus();
}

// These menus open on their own, beside the submenus of AllPopupMenu_ with the same contents. They
// share the fill and click handlers with them, so a change to a handler affects both places.
void TMainForm::CreateListMenus() {
    FuncPopupMenu_ = Named(new TColumnMenu(QString(), this), "FuncPopupMenu", QText(UiFunctions));
    VarPopupMenu_ = Named(new TColumnMenu(QString(), this), "VarPopupMenu", QText(UiVariables));
    HistoryPopupMenu_ = Named(new QMenu(this), "HistoryPopupMenu", QText(UiHistory));
    // Each menu is filled as it opens, and only that one.
    connect(FuncPopupMenu_, &QMenu::aboutToShow, this,
            [this] { FillFunctionMenu(FuncPopupMenu_); });
    connect(VarPopupMenu_, &QMenu::aboutToShow, this, [this] { FillVariableMenu(VarPopupMenu_); });
    connect(HistoryPopupMenu_, &QMenu::aboutToShow, this,
            [this] { FillHistoryMenu(HistoryPopupMenu_); });
    // Opened from a button that has no focus: the input box takes it afterwards.
    connect(HistoryPopupMenu_, &QMenu::aboutToHide, this, [this] {
        // aboutToHide is emitted while the menu is still closing. The queued call sets the focus
        // from the event loop afterwards; qOverload picks the setFocus without arguments.
        QMetaObject::invokeMethod(InputMemo_, qOverload<>(&QWidget::setFocus),
                                  Qt::QueuedConnection);
    });
    for (TColumnMenu* menu : {FuncPopupMenu_, FunctionsItem_})
        connect(menu, &TColumnMenu::EntryClicked, this,
                [this](int, const QString& name, Qt::KeyboardModifiers modifiers) {
                    FunctionEntryClick(name, modifiers);
                });
    // The modifiers are dropped for variables: unlike with a function, holding Shift changes
    // nothing.
    for (TColumnMenu* menu : {VarPopupMenu_, VarItem_})
        connect(
            menu, &TColumnMenu::EntryClicked, this,
            [this](int, const QString& name, Qt::KeyboardModifiers) { VariableEntryClick(name); });
}

// Compares by identity with the window's menus. A menu added to the window must be listed here
// too, or eventFilter will not send its keys to PopupKeyPress.
bool TMainForm::IsOwnMenu(const QMenu* menu) const {
    for (const QMenu* own :
         {static_cast<QMenu*>(AllPopupMenu_), static_cast<QMenu*>(FunctionsItem_),
          static_cast<QMenu*>(VarItem_), AllHistoryItem_, static_cast<QMenu*>(FuncPopupMenu_),
          static_cast<QMenu*>(VarPopupMenu_), HistoryPopupMenu_})
        if (menu == own)
            return true;
    return false;
}

QPoint TMainForm::CaretPoint() const {
    // cursorRect is in viewport coordinates, so the viewport does the mapping, not the edit with
    // its frame. For a caret with top 4 and height 16, bottom() is 19 and the popup starts at 21,
    // leaving one row free.
    const QRect caret = InputMemo_->cursorRect();
    return InputMemo_->viewport()->mapToGlobal(QPoint(caret.left(), caret.bottom() + 2));
}

// False leaves the key to the menu, true means that it has been used up here. A "(" is printable
// but neither letter nor digit, so it skips the entry search, closes the menus and lands in the
// input.
bool TMainForm::PopupKeyPress(QMenu* menu, QKeyEvent* event) {
    const QString text = event->text();
    // Keys that move in the menu, choose or close stay with it, as do Ctrl and Alt keys.
    if (text.isEmpty() || !text.front().isPrint() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    if (text.front().isLetterOrNumber()) {
        // The two kinds of menu answer differently. A column menu has already done the jump, so
        // the key is used up; a plain menu must still receive the key to run the entry with that
        // mnemonic, so success returns false.
        if (auto* columns = qobject_cast<TColumnMenu*>(menu)) {
            if (columns->JumpTo(text.front()))
                return true;
        } else if (MenuTakesLetter(*menu, text.front())) {
            return false;
        }
    }
    // Not a key of an entry: the menus close and the key goes to the input, as if no menu
    // had been open.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    // The focus moves before the key is sent, because FormKeyPress compares the receiver with the
    // focused widget.
    InputMemo_->setFocus(Qt::PopupFocusReason);
    // A new event is built because the original is still being delivered to the menu. sendEvent
    // works synchronously and takes no ownership, so an object on the stack is enough.
    QKeyEvent key(QEvent::KeyPress, event->key(), event->modifiers(), text, event->isAutoRepeat());
    QApplication::sendEvent(InputMemo_, &key);
    return true;
}

// Mnemonics are searched through the whole menu before first letters, so an entry further down
// with the matching mnemonic wins over an earlier one that merely starts with the letter. Case is
// ignored in both passes.
bool TMainForm::MenuTakesLetter(QMenu& menu, QChar letter) {
    const QList<QAction*> actions = menu.actions();
    for (QAction* action : actions)
        if (action->isVisible() && action->isEnabled() &&
            Mnemonic(action->text()).compare(letter, Qt::CaseInsensitive) == 0)
            return true; // the menu runs the entry
    // Type-ahead: the first entry that starts with the letter becomes the active one.
    for (QAction* action : actions) {
        // The "&" marks are removed before comparing, since a text that begins with its marker
        // would otherwise start with "&" instead of its letter.
        const QString entry = action->text().remove(QLatin1Char('&'));
        if (action->isVisible() && !action->isSeparator() &&
            entry.startsWith(letter, Qt::CaseInsensitive)) {
            menu.setActiveAction(action);
            return true;
        }
    }
    return false;
}

// popup() emits aboutToShow before the menu appears, so the fill handlers connected there have run
// by the time the user sees the entries.
void TMainForm::OpenPopup(QMenu* menu, const QPoint& screen_point) { menu->popup(screen_point); }

// A key press is offered in a fixed order: F1 in the main menu, then an open menu of this window,
// then the window's preview, then the input's own keys. Returning true stops the event; false lets
// the watched object handle it as usual.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyRelease:
        // PreviewedKey_ is only compared as an address, and a later event can lie at the same
        // address. Forgetting it on release keeps a new press from being taken for the one already
        // handled.
        PreviewedKey_ = nullptr;
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((watched == AllPopupMenu_ || watched == FunctionsItem_) && key->key() == Qt::Key_F1) {
            // The active entry is read before the menus close, because closing loses it. F1 on the
            // functions entry or inside its submenu gives HelpFunctions, on the variable values
            // HelpVariables, and elsewhere HelpMainWindow.
            const QAction* active = AllPopupMenu_->activeAction();
            const int context = watched == FunctionsItem_ || active == FunctionsItem_->menuAction()
                                    ? HelpFunctions
                                : active == VarValuesItem_ ? HelpVariables
                                                           : HelpMainWindow;
            FunctionsItem_->close();
            AllPopupMenu_->close();
            ShowHelp(context);
            return true;
        }
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            // A popup menu is its own window, so window() finds the menu even when the key arrives
            // at a widget inside it.
            auto* menu = qobject_cast<QMenu*>(widget->window());
            if (menu != nullptr && IsOwnMenu(menu))
                return PopupKeyPress(menu, key);
        }
        if (FormKeyPress(watched, key))
            return true;
        if (watched == InputMemo_)
            return InputMemoKeyPress(key);
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A right click on the window, its direct children or the panel's controls opens the main
        // menu. The input and the line edits are excepted and keep their own context menus.
        if (mouse->button() == Qt::RightButton && watched != InputMemo_ &&
            qobject_cast<QLineEdit*>(watched) == nullptr &&
            (watched == this || watched->parent() == this ||
             watched->parent() == ScientificPanel_ || watched == SimpleCalcBtn_ ||
             watched == SimplifyBtn_ || watched == ResultPanel_)) {
            OpenPopup(AllPopupMenu_, mouse->globalPosition().toPoint());
            return true;
        }
        break;
    }
    case QEvent::FocusOut:
        if (auto* edit = qobject_cast<QLineEdit*>(watched);
            edit != nullptr &&
            (std::find(NumberEdits_.begin(), NumberEdits_.end(), edit) != NumberEdits_.end() ||
             std::find(VarEdits_.begin(), VarEdits_.end(), edit) != VarEdits_.end())) {
            // Checked once the focus has landed: only a move to another control of this
            // window counts as leaving the edit.
            QTimer::singleShot(0, edit, [this, edit] {
                // Nothing is checked when the application has lost the focus, when the focus has
                // come back to the same edit, or when it is in another window such as a dialog.
                // The timer is bound to edit, so it lapses if the edit is destroyed first.
                QWidget* focus = QApplication::focusWidget();
                if (focus != nullptr && focus != edit && focus->window() == this)
                    StartEditExit(edit);
            });
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Returns false on every path: the preview may start a calculation, but it does not take the key
// away from the control.
bool TMainForm::FormKeyPress(QObject* receiver, QKeyEvent* event) {
    // Key preview: the window sees every key of its controls once, at the focused control.
    if (!receiver->isWidgetType() || static_cast<QWidget*>(receiver)->window() != this ||
        event == PreviewedKey_)
        return false;
    QWidget* focus = QApplication::focusWidget();
    // Qt passes an unaccepted key from a child up to its parents, and the filter can see it at
    // each stop. Only the focused control counts, or the window when nothing has the focus, so one
    // Enter calculates once.
    if (receiver != (focus != nullptr ? focus : this))
        return false;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && receiver != InputMemo_) {
        CalcButtonClick(); // the key then goes on to the focused control
        // A box shown meanwhile may leave no focus: the key, passed on up to the window, must
        // not calculate again.
        PreviewedKey_ = event;
    }
    return false;
}

bool TMainForm::InputMemoKeyPress(QKeyEvent* event) {
    // The keypad flag is masked out because keypad keys, and on macOS the arrow keys, carry it;
    // the comparisons with NoModifier below would otherwise fail for them.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (event->text() == QStringLiteral("=") && InputMemo_->textCursor().atEnd()) {
        // After the head of a definition "=" is typed into it.
        Core_->SetInputText(S(InputMemo_->toPlainText()));
        if (Core_->EqualsStartsDefinition())
            return false;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter || event->text() == QStringLiteral("=")) {
        const bool equals = event->text() == QStringLiteral("=");
        CalcButtonClick();
        // A calculating "=" is never inserted. Enter is swallowed only at one line's height,
        // measured after the calculation; in a taller window it goes on to the box and breaks the
        // line.
        return equals || InOneLineHeight();
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_F) {
        OpenPopup(FuncPopupMenu_, CaretPoint());
        return true;
    }
    // Returning true also suppresses the box's built-in select-all on Ctrl+A, which stays
    // reachable through the menu entry.
    if (mods == Qt::ControlModifier && key == Qt::Key_A) {
        OpenPopup(VarPopupMenu_, CaretPoint());
        return true;
    }
    if (mods == Qt::AltModifier && key == Qt::Key_Down) {
        OpenPopup(AllPopupMenu_, CaretPoint());
        return true;
    }
    if (event->matches(QKeySequence::Copy)) {
        CopyInputOrResult();
        return true;
    }
    if (mods == Qt::NoModifier && key == Qt::Key_Escape) {
        ClearInput();
        return true;
    }
    // Only at one line's height do the arrows walk the history; in a taller window they must keep
    // moving the caret between lines.
    if (mods == Qt::NoModifier && (key == Qt::Key_Up || key == Qt::Key_Down) && InOneLineHeight()) {
        RecallHistory(key == Qt::Key_Up ? 1 : -1);
        return true;
    }
    return false;
}

QTextCursor TMainForm::ReplaceInput(const QString& text) {
    // One undoable edit, unlike setPlainText.
    QTextCursor cursor(InputMemo_->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    // The cursor belongs to the document and does not move the visible caret. A caller that wants
    // the caret at the end passes it to setTextCursor, as RecallHistory does.
    return cursor;
}

void TMainForm::ClearInput() {
    QTextCursor cursor(InputMemo_->document());
    cursor.select(QTextCursor::Document);
    // Removing the text through a cursor keeps it undoable, so an accidental Escape can be taken
    // back. Resetting HistoryRecall_ makes the next Up begin at the start of the history again.
    cursor.removeSelectedText();
    HistoryRecall_ = -1;
}

// HistoryRecall_ is -1 while the user's own draft is shown, otherwise an index into the history.
// With three entries, Up from -1 goes to 0, Up from 2 stays at 2, and Down from 0 returns to -1
// and brings the draft back.
void TMainForm::RecallHistory(int step) {
    const std::vector<std::string>& entries = Core_->Hist.Entries();
    if (entries.empty())
        return;
    // The draft is saved only when leaving it; saving at later steps would overwrite it with a
    // recalled entry.
    if (HistoryRecall_ < 0)
        RecallDraft_ = InputMemo_->toPlainText();
    // The size is cast to int before the subtraction so that the range can include -1.
    int next = std::clamp(HistoryRecall_ + step, -1, static_cast<int>(entries.size()) - 1);
    // The first Up passes over an entry that the box shows already.
    if (HistoryRecall_ < 0 && next == 0 && entries.size() > 1 &&
        OneLine(Q(entries.front())) == RecallDraft_)
        next = 1;
    HistoryRecall_ = next;
    InputMemo_->setTextCursor(ReplaceInput(
        OneLine(next < 0 ? RecallDraft_ : Q(entries[static_cast<std::size_t>(next)]))));
}

// results runs parallel to formulas, so one index fits both, and the dialog's choice is passed on
// as an index into the same history. Cancelling leaves the input as it was.
void TMainForm::SearchHistory() {
    const std::vector<std::string>& formulas = Core_->Hist.Entries();
    std::vector<std::string> results;
    results.reserve(formulas.size());
    for (const std::string& formula : formulas)
        results.push_back(Core_->HistoryResult(formula));
    THistorySearchDialog dialog(formulas, results, this);
    if (dialog.exec() == QDialog::Accepted)
        HistoryEntryClick(dialog.ChosenIndex());
}

void TMainForm::CopyCommandLine() {
    // The widgets are handed to the core first, because the command line is built from the core's
    // state and would otherwise miss edits made since the last hand-over. No calculation is
    // started.
    WriteInputs();
    QGuiApplication::clipboard()->setText(Q(ShellCommandLine(CalculationWords(*Core_))));
}

void TMainForm::HistoryEntryClick(int index) {
    // An index outside the history is ignored, which also covers a negative one from the search
    // dialog. The entry goes in unshortened and without OneLine, unlike in RecallHistory.
    if (index < 0 || index >= Core_->Hist.Count())
        return;
    ReplaceInput(Q(Core_->Hist.Entries()[static_cast<std::size_t>(index)]));
    CalcButtonClick();
}

void TMainForm::FunctionEntryClick(const QString& name, Qt::KeyboardModifiers modifiers) {
    QTextCursor cursor = InputMemo_->textCursor();
    // The edit block joins the two insertions of the Shift case into one undo step.
    cursor.beginEditBlock();
    if (modifiers & Qt::ShiftModifier) {
        const int start = cursor.selectionStart();
        const int end = cursor.selectionEnd();
        // Setting the position drops the selection, so the text is wrapped rather than replaced.
        // With "a+b" selected from 0 to 3 and the name "sin", "sin(" goes in at 0 and ")" at 3 + 3
        // + 1 = 7, giving "sin(a+b)".
        cursor.setPosition(start);
        cursor.insertText(name + QLatin1Char('('));
        cursor.setPosition(end + static_cast<int>(name.size()) + 1);
        cursor.insertText(QStringLiteral(")"));
    } else {
        cursor.insertText(name + QStringLiteral("()"));
        // Steps back between the parentheses, ready for the argument. A selection has been
        // replaced in this case.
        cursor.movePosition(QTextCursor::PreviousCharacter);
    }
    cursor.endEditBlock();
    // textCursor() returned a copy, so the new caret position takes effect only when it is set
    // back.
    InputMemo_->setTextCursor(cursor);
    InputMemo_->setFocus();
}

void TMainForm::VariableEntryClick(const QString& name) {
    InputMemo_->textCursor().insertText(name);
    InputMemo_->setFocus();
}

void TMainForm::FillFunctionMenu(TColumnMenu* menu) {
    // The built-in functions never change, the own ones that follow them with a definition:
    // the entries are made again only when those have changed.
    static constexpr const char* OwnEntries = "ownFunctionEntries";
    const QStringList own = QNames(Core_->OwnFunctionNames());
    // The own names are remembered on the menu itself, as two menus are filled here at different
    // times. The count test is needed at the first opening: a missing property reads as an empty
    // list, which equals own when nothing is defined.
    if (menu->EntryCount() > 0 && menu->property(OwnEntries).toStringList() == own)
        return;
    menu->SetEntries(QNames(Core_->FunctionNames()) + own);
    menu->setProperty(OwnEntries, own);
}

void TMainForm::FillVariableMenu(TColumnMenu* menu) {
    menu->SetEntries(QNames(Core_->VariableNames()));
}

void TMainForm::FillHistoryMenu(QMenu* menu) {
    // The entries are rebuilt at each opening, so the index captured by each action matches the
    // history as it is when the menu is shown.
    menu->clear();
    menu->setToolTipsVisible(true);
    const QFontMetrics metrics = menu->fontMetrics();
    // The limit is a pixel width, not a character count: with an average width of 7 pixels it is
    // 420, so narrow letters fit more than 60 characters. Only a shortened entry gets its full
    // text as tooltip.
    const int width = metrics.averageCharWidth() * HistoryMenuChars;
    const std::vector<std::string>& entries = Core_->Hist.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QString entry = OneLine(Q(entries[i]));
        const QString shown = metrics.elidedText(entry, Qt::ElideRight, width);
        QAction* action =
            menu->addAction(shown, this, [this, i] { HistoryEntryClick(static_cast<int>(i)); });
        if (shown != entry)
            action->setToolTip(entry);
    }
}

// Runs on aboutToShow of the main menu. The submenus have no fill handler of their own, so they
// are filled here before the user can open them.
void TMainForm::AllPopupMenuPopup() {
    FillFunctionMenu(FunctionsItem_);
    FillVariableMenu(VarItem_);
    FillHistoryMenu(AllHistoryItem_);
    const bool any = !Core_->Hist.Entries().empty();
    AllHistoryItem_->setEnabled(any);
    AllHistoryItem_->menuAction()->setEnabled(any);
    const bool one_line = InOneLineHeight();
    OneLineItem_->setChecked(one_line);
    // The entry only leads to one line's height and not back, so it is checked and disabled once
    // that height is reached, with a tooltip to match.
    OneLineItem_->setEnabled(!one_line);
    OneLineItem_->setToolTip(one_line ? QText(UiOneLineAlready) : QText(UiOneLineTip));
    // A disabled entry is also passed over by the mnemonic search in MenuTakesLetter.
    UndoItem_->setEnabled(InputMemo_->document()->isUndoAvailable());
    CutItem_->setEnabled(InputMemo_->textCursor().hasSelection());
}

} // namespace kalmor
