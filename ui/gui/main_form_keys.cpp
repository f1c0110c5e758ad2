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

#include "ui/core/calculator.h"
#include "ui/core/command_text.h"
#include "ui/gui/column_menu.h"
#include "ui/gui/history_search_dialog.h"
#include "ui/gui/widget_text.h"

namespace kalmor {

namespace {
// History entries longer than this many average characters are shortened in the menus.
constexpr int HistoryMenuChars = 60;
} // namespace

void TMainForm::CreateMenus() {
    AllPopupMenu_ = Named(new QMenu(this), "AllPopupMenu", QStringLiteral("Menü"));
    FunctionsItem_ = Named(new TColumnMenu(QStringLiteral("&Funktionen"), AllPopupMenu_),
                           "FunctionsItem", QStringLiteral("Funktionen"));
    VarItem_ = Named(new TColumnMenu(QStringLiteral("&Variablen"), AllPopupMenu_), "VarItem",
                     QStringLiteral("Variablen"));
    AllHistoryItem_ = Named(new QMenu(QStringLiteral("&Historie"), AllPopupMenu_), "AllHistoryItem",
                            QStringLiteral("Historie"));
    AllPopupMenu_->addMenu(FunctionsItem_);
    AllPopupMenu_->addMenu(VarItem_);
    AllPopupMenu_->addMenu(AllHistoryItem_);
    AllPopupMenu_->addSeparator();
    VarValuesItem_ = AllPopupMenu_->addAction(QStringLiteral("&Variablenwerte..."), this,
                                              &TMainForm::VarValuesBtnClick);
    VarValuesItem_->setObjectName(QStringLiteral("VarValuesItem"));
    QAction* analysis = AllPopupMenu_->addAction(QStringLiteral("&Kurvendiskussion..."), this,
                                                 &TMainForm::CurveAnalysisClick);
    analysis->setObjectName(QStringLiteral("CurveAnalysisItem"));
    analysis->setShortcut(QKeySequence(Qt::Key_F7));
    analysis->setShortcutContext(Qt::WidgetShortcut); // the window's shortcut handles the key
    OneLineItem_ =
        AllPopupMenu_->addAction(QStringLiteral("&Einzeilig"), this, &TMainForm::OneLineItemClick);
    OneLineItem_->setObjectName(QStringLiteral("OneLineItem"));
    OneLineItem_->setCheckable(true);
    QAction* receipt = AllPopupMenu_->addAction(QStringLiteral("&Rechenweg..."), this,
                                                &TMainForm::ReceiptItemClick);
    receipt->setObjectName(QStringLiteral("ReceiptItem"));
    receipt->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    addAction(receipt); // the key works with the menu closed
    QAction* copyCommand = AllPopupMenu_->addAction(QStringLiteral("Als &Befehlszeile kopieren"),
                                                    this, &TMainForm::CopyCommandLine);
    copyCommand->setObjectName(QStringLiteral("CopyCommandItem"));
    QAction* graphItem =
        AllPopupMenu_->addAction(QStringLiteral("&Graph..."), this, &TMainForm::GraphItemClick);
    graphItem->setObjectName(QStringLiteral("GraphItem"));
    graphItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    graphItem->setShortcutContext(Qt::WidgetShortcut); // the window's shortcut handles the key
    AllPopupMenu_->addSeparator();
    QAction* help =
        AllPopupMenu_->addAction(QStringLiteral("&Hilfe"), this, [this] { ShowHelp(0); });
    help->setObjectName(QStringLiteral("Hilfe1"));
    QAction* info =
        AllPopupMenu_->addAction(QStringLiteral("&Info..."), this, &TMainForm::Info1Click);
    info->setObjectName(QStringLiteral("Info1"));
    connect(AllPopupMenu_, &QMenu::aboutToShow, this, &TMainForm::AllPopupMenuPopup);

    FuncPopupMenu_ =
        Named(new TColumnMenu(QString(), this), "FuncPopupMenu", QStringLiteral("Funktionen"));
    VarPopupMenu_ =
        Named(new TColumnMenu(QString(), this), "VarPopupMenu", QStringLiteral("Variablen"));
    HistoryPopupMenu_ = Named(new QMenu(this), "HistoryPopupMenu", QStringLiteral("Historie"));
    // Each menu is filled as it opens, and only that one.
    connect(FuncPopupMenu_, &QMenu::aboutToShow, this,
            [this] { FillFunctionMenu(FuncPopupMenu_); });
    connect(VarPopupMenu_, &QMenu::aboutToShow, this, [this] { FillVariableMenu(VarPopupMenu_); });
    connect(HistoryPopupMenu_, &QMenu::aboutToShow, this,
            [this] { FillHistoryMenu(HistoryPopupMenu_); });
    // Opened from a button that has no focus: the input box takes it afterwards.
    connect(HistoryPopupMenu_, &QMenu::aboutToHide, this, [this] {
        QMetaObject::invokeMethod(InputMemo_, qOverload<>(&QWidget::setFocus),
                                  Qt::QueuedConnection);
    });
    for (TColumnMenu* menu : {FuncPopupMenu_, FunctionsItem_})
        connect(menu, &TColumnMenu::EntryClicked, this,
                [this](int, const QString& name, Qt::KeyboardModifiers modifiers) {
                    FunctionEntryClick(name, modifiers);
                });
    for (TColumnMenu* menu : {VarPopupMenu_, VarItem_})
        connect(
            menu, &TColumnMenu::EntryClicked, this,
            [this](int, const QString& name, Qt::KeyboardModifiers) { VariableEntryClick(name); });
}

QPoint TMainForm::LowerLeftCorner() const {
    const QRect frame = frameGeometry();
    return QPoint(frame.left(), frame.top() + frame.height());
}

void TMainForm::OpenPopup(QMenu* menu, const QPoint& screen_point) { menu->popup(screen_point); }

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyRelease:
        PreviewedKey_ = nullptr;
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((watched == AllPopupMenu_ || watched == FunctionsItem_) && key->key() == Qt::Key_F1) {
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
        if (FormKeyPress(watched, key))
            return true;
        if (watched == InputMemo_)
            return InputMemoKeyPress(key);
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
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

bool TMainForm::FormKeyPress(QObject* receiver, QKeyEvent* event) {
    // Key preview: the window sees every key of its controls once, at the focused control.
    if (!receiver->isWidgetType() || static_cast<QWidget*>(receiver)->window() != this ||
        event == PreviewedKey_)
        return false;
    QWidget* focus = QApplication::focusWidget();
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
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || event->text() == QStringLiteral("=")) {
        const bool equals = event->text() == QStringLiteral("=");
        CalcButtonClick();
        return equals || InOneLineHeight();
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_F) {
        OpenPopup(FuncPopupMenu_, LowerLeftCorner());
        return true;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_A) {
        OpenPopup(VarPopupMenu_, LowerLeftCorner());
        return true;
    }
    if (mods == Qt::AltModifier && key == Qt::Key_Down) {
        OpenPopup(AllPopupMenu_, LowerLeftCorner());
        return true;
    }
    if (event->matches(QKeySequence::Copy) && !InputMemo_->textCursor().hasSelection()) {
        QGuiApplication::clipboard()->setText(ResultEdit_->text());
        return true;
    }
    if (mods == Qt::NoModifier && key == Qt::Key_Escape) {
        ClearInput();
        return true;
    }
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
    return cursor;
}

void TMainForm::ClearInput() {
    QTextCursor cursor(InputMemo_->document());
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    HistoryRecall_ = -1;
}

void TMainForm::RecallHistory(int step) {
    const std::vector<std::string>& entries = Core_->Hist.Entries();
    if (entries.empty())
        return;
    if (HistoryRecall_ < 0)
        RecallDraft_ = InputMemo_->toPlainText();
    int next = std::clamp(HistoryRecall_ + step, -1, static_cast<int>(entries.size()) - 1);
    // The first Up passes over an entry that the box shows already.
    if (HistoryRecall_ < 0 && next == 0 && entries.size() > 1 &&
        OneLine(Q(entries.front())) == RecallDraft_)
        next = 1;
    HistoryRecall_ = next;
    InputMemo_->setTextCursor(ReplaceInput(
        OneLine(next < 0 ? RecallDraft_ : Q(entries[static_cast<std::size_t>(next)]))));
}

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
    WriteInputs();
    QGuiApplication::clipboard()->setText(Q(ShellCommandLine(CalculationWords(*Core_))));
}

void TMainForm::HistoryEntryClick(int index) {
    if (index < 0 || index >= Core_->Hist.Count())
        return;
    ReplaceInput(Q(Core_->Hist.Entries()[static_cast<std::size_t>(index)]));
    CalcButtonClick();
}

void TMainForm::FunctionEntryClick(const QString& name, Qt::KeyboardModifiers modifiers) {
    QTextCursor cursor = InputMemo_->textCursor();
    cursor.beginEditBlock();
    if (modifiers & Qt::ShiftModifier) {
        const int start = cursor.selectionStart();
        const int end = cursor.selectionEnd();
        cursor.setPosition(start);
        cursor.insertText(name + QLatin1Char('('));
        cursor.setPosition(end + static_cast<int>(name.size()) + 1);
        cursor.insertText(QStringLiteral(")"));
    } else {
        cursor.insertText(name + QStringLiteral("()"));
        cursor.movePosition(QTextCursor::PreviousCharacter);
    }
    cursor.endEditBlock();
    InputMemo_->setTextCursor(cursor);
    InputMemo_->setFocus();
}

void TMainForm::VariableEntryClick(const QString& name) {
    InputMemo_->textCursor().insertText(name);
    InputMemo_->setFocus();
}

void TMainForm::FillFunctionMenu(TColumnMenu* menu) {
    // The function list never changes: the entries are made at the first opening.
    if (menu->EntryCount() == 0)
        menu->SetEntries(QNames(Core_->FunctionNames()));
}

void TMainForm::FillVariableMenu(TColumnMenu* menu) {
    menu->SetEntries(QNames(Core_->VariableNames()));
}

void TMainForm::FillHistoryMenu(QMenu* menu) {
    menu->clear();
    menu->setToolTipsVisible(true);
    const QFontMetrics metrics = menu->fontMetrics();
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

void TMainForm::AllPopupMenuPopup() {
    FillFunctionMenu(FunctionsItem_);
    FillVariableMenu(VarItem_);
    FillHistoryMenu(AllHistoryItem_);
    const bool any = !Core_->Hist.Entries().empty();
    AllHistoryItem_->setEnabled(any);
    AllHistoryItem_->menuAction()->setEnabled(any);
    const bool one_line = InOneLineHeight();
    OneLineItem_->setChecked(one_line);
    OneLineItem_->setEnabled(!one_line);
}

} // namespace kalmor
