// The variable-values dialog: a grid of names and values, applied to the main function on "OK",
// and the own functions, applied to their store.
#include "ui/gui/var_values_dlg.h"

#include <QAbstractItemDelegate>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

#include "engine/functions/tree_function.h"
#include "ui/gui/message_box.h"
#include "ui/gui/pixel_font.h"
#include "ui/gui/widget_text.h"
#include "ui/gui/window_texts.h"

namespace kalmor {

namespace {

// Wider than the classic 234 x 185 so that a name such as this one and a value with all its
// 19 digits fit their columns.
const QString LongName = QStringLiteral("Zinssatz_Jahr");
// The least width of the name column; FitNameColumn takes more if LongName needs it in the current
// font.
constexpr int NameColumnWidth = 84;
constexpr int GridWidth = 249;
constexpr int ButtonLeft = GridWidth + 23;
// 249 + 23 + 83 = 355: the 83 are the button's 75 and a right margin of 8. FitNameColumn keeps
// these distances when the grid grows.
constexpr int DialogWidth = ButtonLeft + 83;
constexpr int DialogHeight = 185;
// The part "Funktionen" below the grid.
constexpr int FunctionPartHeight = 118;

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int top) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // A screen reader should not get the shortcut mark: "&Hilfe" becomes "Hilfe".
    button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    button->setGeometry(ButtonLeft, top, 75, 25);
    // An auto-default button would take over Enter as soon as it has the focus; this way OK
    // remains the default.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Builds the grid and the buttons, then fills the rows from func. func and definitions are kept by
// reference and pointer, so both must outlive the dialog; they are written in done. Without
// definitions there is no function part, and Functions_ and FunctionList_ stay null.
TVarValuesDlg::TVarValuesDlg(TKaMathTreeFunction& func, NumberFormat format, QWidget* parent,
                             TKaDefinitionStore* definitions)
    : QDialog(parent), Func_(func), Format_(format), VarGrid_(new QTableWidget(0, 2, this)),
      Definitions_(definitions) {
    setObjectName(QStringLiteral("VarValuesDlg"));
    setWindowTitle(QText(UiVarDlgTitle));
    const QFont font = PixelFont(11);
    setFont(font);
    setFixedSize(DialogWidth, DialogHeight);

    VarGrid_->setObjectName(QStringLiteral("VarGrid"));
    VarGrid_->setAccessibleName(QText(UiVarDlgGrid));
    VarGrid_->setGeometry(8, 8, GridWidth, 169);
    VarGrid_->setHorizontalHeaderLabels({QText(UiVarDlgNameColumn), QText(UiVarDlgValueColumn)});
    VarGrid_->verticalHeader()->hide();
    VarGrid_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    VarGrid_->horizontalHeader()->setHighlightSections(false);
    VarGrid_->horizontalHeader()->setStretchLastSection(true);
    VarGrid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VarGrid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    VarGrid_->setShowGrid(true);
    VarGrid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    VarGrid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    VarGrid_->setToolTip(QText(UiVarDlgGridTip));
    VarGrid_->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);
    // The filter gets Insert and Delete before the grid does, which could otherwise take a key
    // press as the start of an edit.
    VarGrid_->installEventFilter(this);
    // itemChanged also comes for changes made by the code itself, so such changes are wrapped in
    // Filling_.
    connect(VarGrid_, &QTableWidget::itemChanged, this, &TVarValuesDlg::VarGridAfterEdit);
    connect(VarGrid_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // A refused text is already in the cell when its editor is reopened, so Esc alone
                // would leave it there. The last accepted text is put back, under Filling_ so that
                // it is not checked again.
                if (hint == QAbstractItemDelegate::RevertModelCache && BadItem_ != nullptr) {
                    Filling_ = true;
                    BadItem_->setText(BadItemGoodText_);
                    Filling_ = false;
                    BadItem_ = nullptr;
                }
            });

    QPushButton* ok = MakeButton(this, "OKBtn", QText(UiOk), 8);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    QPushButton* cancel = MakeButton(this, "CancelBtn", QText(UiCancel), 40);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    QPushButton* help = MakeButton(this, "HelpBtn", QText(UiHelpBtn), 72);
    connect(help, &QPushButton::clicked, this, &TVarValuesDlg::HelpRequested);
    QPushButton* standard = MakeButton(this, "StandardBtn", QText(UiVarDlgStandard), 104);
    connect(standard, &QPushButton::clicked, this, &TVarValuesDlg::StandardBtnClick);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &TVarValuesDlg::HelpRequested);

    SetRows(VariableRows(Func_, Format_));
    if (Definitions_ != nullptr)
        AddFunctionPart();
    ok->setFocus();
}

// Called at most once, from the constructor, and only with Definitions_ set. Edits go to
// Functions_ first; the store gets them through ApplyTo in done.
void TVarValuesDlg::AddFunctionPart() {
    setFixedSize(DialogWidth, DialogHeight + FunctionPartHeight);
    Functions_ = std::make_unique<FunctionGrid>(*Definitions_, Func_.VarDepot(), Format_);
    auto* label = new QLabel(QText(UiVarDlgFunctions), this);
    label->setObjectName(QStringLiteral("FunctionLabel"));
    label->setGeometry(8, DialogHeight - 2, GridWidth, 16);
    FunctionList_ = new QListWidget(this);
    FunctionList_->setObjectName(QStringLiteral("FunctionList"));
    FunctionList_->setAccessibleName(QText(UiVarDlgFunctions));
    FunctionList_->setGeometry(8, DialogHeight + 16, GridWidth, FunctionPartHeight - 24);
    FunctionList_->setEditTriggers(QAbstractItemView::DoubleClicked |
                                   QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
    FunctionList_->setToolTip(QText(UiVarDlgFunctionsTip));
    FunctionList_->installEventFilter(this);
    label->setBuddy(FunctionList_);
    connect(FunctionList_, &QListWidget::itemChanged, this, &TVarValuesDlg::FunctionListAfterEdit);
    // A new row left with Esc goes again.
    connect(FunctionList_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // More rows in the list than in Functions_ means that a row added with Insert is
                // still open: with 3 functions the list has 4. The refill waits until the editor
                // has closed, as it deletes the item being edited.
                if (hint == QAbstractItemDelegate::RevertModelCache &&
                    FunctionList_->count() > Functions_->Count())
                    QTimer::singleShot(0, this, [this] { FillFunctionList(); });
            });
    QPushButton* remove =
        MakeButton(this, "DeleteFunctionBtn", QText(UiVarDlgDelete), DialogHeight + 16);
    connect(remove, &QPushButton::clicked, this, &TVarValuesDlg::DeleteFunctionBtnClick);
    FillFunctionList();
}

// Rebuilds the list from Functions_, in the same order, so that a list row serves as the index for
// Edit and Remove. All earlier item pointers become invalid.
void TVarValuesDlg::FillFunctionList() {
    Filling_ = true;
    FunctionList_->clear();
    for (const std::string& row : Functions_->Rows()) {
        auto* item = new QListWidgetItem(QString::fromStdString(row), FunctionList_);
        // List items are not editable by default. Changing the flags emits itemChanged, one reason
        // for Filling_ here.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    Filling_ = false;
}

void TVarValuesDlg::FunctionListAfterEdit(QListWidgetItem* item) {
    if (Filling_)
        return;
    // Row and text are copied now, because the refill in the delayed call deletes the item.
    const int row = FunctionList_->row(item);
    const std::string text = item->text().trimmed().toStdString();
    // The editor is still closing: the list is refilled once that is done. A new row left
    // empty goes again; an emptied row keeps its definition.
    QTimer::singleShot(0, this, [this, row, text] {
        const std::optional<std::string> refusal =
            text.empty() ? std::nullopt : Functions_->Edit(row, text);
        FillFunctionList();
        // The row may be gone after the refill: an empty new row 3 below 3 functions leaves rows 0
        // to 2, so row 2 is chosen. An empty list gives -1, which is no current row.
        FunctionList_->setCurrentRow(std::min(row, FunctionList_->count() - 1));
        if (refusal) {
            ShowMessageBox(this, QMessageBox::Warning, QString::fromStdString(*refusal));
            FunctionList_->setFocus();
        }
    });
}

// Serves both the button and the Delete key. A row at or beyond Count() is a new one not yet in
// Functions_, so there is nothing to remove.
void TVarValuesDlg::DeleteFunctionBtnClick() {
    const int row = FunctionList_->currentRow();
    if (row < 0 || row >= Functions_->Count())
        return;
    if (const std::optional<std::string> refusal = Functions_->Remove(row)) {
        ShowMessageBox(this, QMessageBox::Warning, QString::fromStdString(*refusal));
        return;
    }
    FillFunctionList();
    // The selection stays at the same place, so that several functions can be deleted in a row;
    // after the last of 3 (row 2) it moves up to row 1.
    FunctionList_->setCurrentRow(std::min(row, FunctionList_->count() - 1));
}

// Replaces the whole content of the grid. Each cell also keeps its text under Qt::UserRole as the
// last accepted one, which VarGridAfterEdit falls back on after a refusal.
void TVarValuesDlg::SetRows(const std::vector<VariableRow>& rows) {
    Filling_ = true;
    // setItem deletes the cells it replaces, so a remembered cell must be forgotten first.
    BadItem_ = nullptr;
    VarGrid_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const VariableRow& row = rows[static_cast<std::size_t>(r)];
        auto* name = new QTableWidgetItem(QString::fromStdString(row.Name));
        name->setData(Qt::UserRole, name->text());
        name->setTextAlignment(Qt::AlignCenter);
        VarGrid_->setItem(r, 0, name);
        auto* value = new QTableWidgetItem(QString::fromStdString(row.Value));
        value->setData(Qt::UserRole, value->text());
        VarGrid_->setItem(r, 1, value);
    }
    Filling_ = false;
    FitNameColumn();
}

void TVarValuesDlg::FitNameColumn() {
    // The cell padding of the style comes on top of the text.
    const QFontMetrics metrics(VarGrid_->font());
    // The standard width is measured in the grid's font, so a wide font makes the column wider
    // than 84 even for short names.
    const int standard = std::max(NameColumnWidth, metrics.horizontalAdvance(LongName) + 12);
    int column = standard;
    for (int r = 0; r < VarGrid_->rowCount(); ++r)
        if (const QTableWidgetItem* name = VarGrid_->item(r, 0))
            column = std::max(column, metrics.horizontalAdvance(name->text()) + 12);
    // With a standard of 90 and a name that needs 120, the column gets 120, the grid 249 + 30 =
    // 279, the buttons move to 302 and the dialog becomes 385 wide.
    VarGrid_->setColumnWidth(0, column);
    // The values keep their room: the grid, and the dialog with it, grow by what the names
    // take beyond the standard width.
    const int grid = GridWidth + column - standard;
    VarGrid_->resize(grid, VarGrid_->height());
    // Direct children only: the buttons of this dialog, not those inside its grid or list.
    for (QPushButton* button : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        button->move(grid + 23, button->y());
    // The height is taken as it stands, so the call works with and without the function part.
    setFixedSize(grid + 23 + (DialogWidth - ButtonLeft), height());
}

// Reads what the cells show, without checking it or leaving out rows; a cell without an item
// counts as empty text.
std::vector<VariableRow> TVarValuesDlg::Rows() const {
    std::vector<VariableRow> rows;
    for (int r = 0; r < VarGrid_->rowCount(); ++r) {
        const QTableWidgetItem* name = VarGrid_->item(r, 0);
        const QTableWidgetItem* value = VarGrid_->item(r, 1);
        rows.push_back({name != nullptr ? name->text().toStdString() : std::string(),
                        value != nullptr ? value->text().toStdString() : std::string()});
    }
    return rows;
}

// Checks a cell after the user's edit: column 0 as a name, column 1 as a value in Format_. An
// accepted text becomes the new fallback; a refused one stays in the cell, which is opened again
// after the warning.
void TVarValuesDlg::VarGridAfterEdit(QTableWidgetItem* item) {
    if (Filling_)
        return;
    const std::string text = item->text().toStdString();
    const std::optional<std::string> warning =
        item->column() == 0 ? CheckNameCell(text) : CheckValueCell(text, Format_);
    if (!warning) {
        BadItem_ = nullptr;
        // setData emits itemChanged as well and would call this method again.
        Filling_ = true;
        item->setData(Qt::UserRole, item->text());
        Filling_ = false;
        if (item->column() == 0)
            FitNameColumn();
        return;
    }
    // While the same cell is refused again and again, the first fallback is kept: after "3" was
    // accepted, Esc brings back "3" however many bad texts followed. A cell of an inserted row has
    // no fallback yet and goes back to empty.
    if (BadItem_ != item) {
        BadItem_ = item;
        BadItemGoodText_ = item->data(Qt::UserRole).toString();
    }
    // The editor is still closing: warn and reopen it once that is done.
    const QString message = QString::fromStdString(*warning);
    QTimer::singleShot(0, this, [this, item, message] {
        ShowMessageBox(this, QMessageBox::Warning, message);
        // The message box took the focus, so cell and grid get it back before the editor opens.
        VarGrid_->setCurrentItem(item);
        VarGrid_->setFocus();
        VarGrid_->editItem(item);
    });
}

// Changes the grid only; Func_ gets the standard rows when the dialog is accepted, and "Abbrechen"
// still drops them.
void TVarValuesDlg::StandardBtnClick() { SetRows(StandardRows(Format_)); }

// Handles Insert and Delete for the grid and the function list. Returning true keeps the key from
// the widget; all other events go on to QDialog.
bool TVarValuesDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == VarGrid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert) {
            // The new row goes above the current one, or to the end if there is none: with row 1
            // current it becomes row 1 and the old one row 2.
            const int row =
                VarGrid_->currentRow() < 0 ? VarGrid_->rowCount() : VarGrid_->currentRow();
            Filling_ = true;
            VarGrid_->insertRow(row);
            auto* name = new QTableWidgetItem;
            name->setTextAlignment(Qt::AlignCenter);
            VarGrid_->setItem(row, 0, name);
            VarGrid_->setItem(row, 1, new QTableWidgetItem);
            Filling_ = false;
            // The name cell becomes current, so that typing starts its editor at once.
            VarGrid_->setCurrentCell(row, 0);
            return true;
        }
        if (key == Qt::Key_Delete) {
            if (VarGrid_->currentRow() >= 0)
                VarGrid_->removeRow(VarGrid_->currentRow());
            return true;
        }
    }
    // The grid's events already pass here before FunctionList_ exists, and without definitions it
    // stays null.
    if (FunctionList_ != nullptr && watched == FunctionList_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert) {
            Filling_ = true;
            // The row exists only in the list for now. FunctionListAfterEdit hands it to
            // Functions_, and leaving it with Esc or empty removes it.
            auto* item = new QListWidgetItem(FunctionList_);
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            Filling_ = false;
            FunctionList_->setCurrentItem(item);
            FunctionList_->editItem(item);
            return true;
        }
        if (key == Qt::Key_Delete) {
            DeleteFunctionBtnClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Accepting and rejecting both end here, so this is the one place where the edits are written, and
// only on Accepted. They are written before the base call, which emits the dialog's signals: a
// slot of accepted or finished already finds the new values.
void TVarValuesDlg::done(int result) {
    if (result == QDialog::Accepted) {
        ApplyVariableRows(Func_, Rows(), Format_);
        // Functions_ exists only if Definitions_ was given, so the pointer can be followed here.
        if (Functions_)
            Functions_->ApplyTo(*Definitions_);
    }
    QDialog::done(result);
}

} // namespace kalmor
