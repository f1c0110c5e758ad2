// The main window: its construction and layout, the hand-over to the core, and the actions
// that open the other windows. The scientific panel is in main_form_panel.cpp, the keys and
// menus in main_form_keys.cpp.
#include "ui/gui/main_form.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTextBlock>
#include <QToolButton>

#include <exception>

#include "engine/functions/tree_function.h"
#include "ui/core/common/core_messages.h"
#include "ui/core/session/calculator.h"
#include "ui/gui/about_box.h"
#include "ui/gui/app_info.h"
#include "ui/gui/bracket_highlighter.h"
#include "ui/gui/curve_analysis_window.h"
#include "ui/gui/graph_window.h"
#include "ui/gui/help_window.h"
#include "ui/gui/info_adds.h"
#include "ui/gui/message_box.h"
#include "ui/gui/pixel_font.h"
#include "ui/gui/placement.h"
#include "ui/gui/program_icon.h"
#include "ui/gui/receipt_window.h"
#include "ui/gui/var_values_dlg.h"
#include "ui/gui/widget_text.h"
#include "ui/gui/window_texts.h"

namespace kalmor {

namespace {

// The window's outer size as drawn; it is centred as if it had that size.
constexpr int DesignOuterWidth = 334;
constexpr int DesignOuterHeight = 496;
// Also the height of the input panel while the window is one line high, which is why OneLineHeight
// counts it twice.
constexpr int ResultPanelHeight = 32;
constexpr int ScientificPanelHeight = 218;
// The line below the result that says why it failed or what it warns of, while there is one.
constexpr int NoteLineHeight = 18;
// The button shows the down arrow while the scientific panel is closed and the up arrow while it
// is open.
const QString DownArrow = QStringLiteral("\u21e9");
const QString UpArrow = QStringLiteral("\u21e7");

// A small clock face: the picture of the history button.
QIcon HistoryPicture() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x2b, 0x57, 0x97), 1.5));
    painter.setBrush(Qt::white);
    // The pen reaches 0.75 beyond the outline, so the circle spans 0.75 to 15.25 and fits into the
    // 16 pixels.
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    painter.drawLine(QPointF(8, 8), QPointF(8, 4));
    painter.drawLine(QPointF(8, 8), QPointF(11, 9.5));
    return QIcon(pixmap);
}

} // namespace

// Builds the controls first, then lets the core read the command line and copies its state into
// them. The saved settings are not read here but at the first showEvent.
TMainForm::TMainForm(const std::vector<std::string>& words, NumberFormat format, QWidget* parent)
    : QWidget(parent), Core_(std::make_unique<Calculator>(format)), Progress_(this) {
    setObjectName(QStringLiteral("MainForm"));
    setAccessibleName(QString::fromLatin1(TAppInfo::Title));
    setWindowTitle(QString::fromLatin1(TAppInfo::Title));
    setWindowIcon(ProgramIcon());
    setFont(PixelFont(13));
    // The controls must exist before the core's values are written into them and before FormResize
    // reads their geometry.
    CreateControls();
    CreateScientificPanel();
    CreateMenus();

    // There is no system menu to extend on this platform; F1, Ctrl+Q and the right mouse
    // button reach what it offered.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { ShowHelp(HelpMainWindow); });
    auto* analysis = new QShortcut(QKeySequence(Qt::Key_F7), this);
    connect(analysis, &QShortcut::activated, this, &TMainForm::CurveAnalysisClick);
    auto* search = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    connect(search, &QShortcut::activated, this, &TMainForm::SearchHistory);
    auto* graph = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    connect(graph, &QShortcut::activated, this, &TMainForm::GraphItemClick);

    const std::optional<std::string> message = Core_->ApplyCommandLine(words);
    InputMemo_->setPlainText(Q(Core_->InputText()));
    ReadModeAndEdits();
    ResultEdit_->setText(Q(Core_->ResultText));
    // Comes before the resize, because OneLineHeight depends on whether the panel is open.
    SetScientificPanel(Core_->ScientificPanelVisible);
    resize(DesignWidth, OneLineHeight());
    // Half of 334 by 496 is 167 by 248: a screen centre at (960, 540) puts the window at (793,
    // 292).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() -
             QPoint(DesignOuterWidth / 2, DesignOuterHeight / 2));
    // Has to be set before the first showEvent loads the settings.
    Core_->SetSettingsFileName("kalmor");
    // One application-wide filter gives the window its key preview, the right-click menu of
    // its panels and the checks of the number edits.
    qApp->installEventFilter(this);
    // Queued, so that the message box opens from the event loop and not inside the constructor.
    if (message)
        QMetaObject::invokeMethod(
            this, [this, message] { ShowError(message); }, Qt::QueuedConnection);
}

// The help window has no parent that would delete it, so it is deleted here.
TMainForm::~TMainForm() {
    qApp->removeEventFilter(this);
    delete HelpWindow_;
}

// The positions set here are more than starting values: InputPanelResize and ResultPanelResize
// take their margins, gaps and button sizes from them. The 4 in the y position of CalcButton_, for
// example, becomes the gap between the buttons.
void TMainForm::CreateControls() {
    InputPanel_ = Named(new QFrame(this), "InputPanel", QText(UiInputPanel));
    InputMemo_ = Named(new QPlainTextEdit(InputPanel_), "InputMemo", QText(UiInputMemo));
    InputMemo_->setGeometry(4, 4, 221, 24);
    InputMemo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    InputMemo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    InputMemo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    InputMemo_->document()->setDocumentMargin(2);
    InputMemo_->setTabChangesFocus(true);
    connect(InputMemo_, &QPlainTextEdit::textChanged, this, &TMainForm::InputMemoChange);
    new TBracketHighlighter(InputMemo_);

    HistoryBtn_ = Named(new QToolButton(InputPanel_), "HistoryBtn", QText(UiHistory));
    HistoryBtn_->setGeometry(232, 4, 24, 24);
    HistoryBtn_->setIcon(HistoryPicture());
    HistoryBtn_->setToolTip(QText(UiHistoryTip));
    // Opens the menu directly below the input box. bottom() is the last row inside the box, 27 for
    // y 4 and height 24, hence the 1 added.
    connect(HistoryBtn_, &QToolButton::clicked, this, [this] {
        OpenPopup(HistoryPopupMenu_, InputPanel_->mapToGlobal(QPoint(
                                         InputMemo_->x(), InputMemo_->geometry().bottom() + 1)));
    });
    VarValuesBtn_ = Named(new QPushButton(QText(UiVarValuesBtn), InputPanel_), "VarValuesBtn",
                          QText(UiVarValues));
    VarValuesBtn_->setGeometry(264, 4, 24, 24);
    VarValuesBtn_->setToolTip(QText(UiVarValuesTip));
    connect(VarValuesBtn_, &QPushButton::clicked, this, &TMainForm::VarValuesBtnClick);
    CalcButton_ =
        Named(new QPushButton(QText(UiCalcButton), InputPanel_), "CalcButton", QText(UiCalculate));
    CalcButton_->setGeometry(296, 4, 24, 24);
    connect(CalcButton_, &QPushButton::clicked, this, &TMainForm::CalcButtonClick);
    // Picture buttons that never take the focus: typing goes on in the input box.
    for (QWidget* button :
         {static_cast<QWidget*>(HistoryBtn_), static_cast<QWidget*>(VarValuesBtn_),
          static_cast<QWidget*>(CalcButton_)})
        button->setFocusPolicy(Qt::NoFocus);
    // Every right click on the input box opens the calculator's menu.
    InputMemo_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(InputMemo_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        OpenPopup(AllPopupMenu_, InputMemo_->viewport()->mapToGlobal(pos));
    });

    DownPanel_ = Named(new QFrame(this), "DownPanel", QText(UiDownPanel));
    ScientificPanel_ = Named(new QFrame(DownPanel_), "ScientificPanel", QText(UiScientificPanel));
    ScientificPanel_->hide();
    ResultPanel_ = Named(new QFrame(DownPanel_), "ResultPanel", QText(UiResultPanel));
    ResultEdit_ = Named(new QLineEdit(ResultPanel_), "ResultEdit", QText(UiResult));
    ResultEdit_->setGeometry(4, 4, 213, 24);
    ResultEdit_->setReadOnly(true);
    ScientificBtn_ =
        Named(new QPushButton(DownArrow, ResultPanel_), "ScientificBtn", QText(UiScientificBtn));
    ScientificBtn_->setGeometry(221, 4, 24, 24);
    ScientificBtn_->setFont(PixelFont(19));
    connect(ScientificBtn_, &QPushButton::clicked, this, &TMainForm::ScientificBtnClick);
    ResultNote_ = Named(new QLabel(DownPanel_), "ResultNote", QText(UiResultNote));
    ResultNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ResultNote_->hide();
    // The sign sits inside the result edit and is shown by ShowNote for warnings only.
    WarningSign_ = ResultEdit_->addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning),
                                          QLineEdit::TrailingPosition);
    WarningSign_->setObjectName(QStringLiteral("WarningSign"));
    WarningSign_->setVisible(false);
}

// The smallest height of the window: 64 for the input and the result, 82 with the note, 300 with
// note and scientific panel. isVisibleTo also gives the right answer while the window itself is
// not shown yet.
int TMainForm::OneLineHeight() const {
    return 2 * ResultPanelHeight + NoteHeight() +
           (ScientificPanel_->isVisibleTo(this) ? ScientificPanelHeight : 0);
}

// The first showing loads the settings and applies them; later ones skip this. Shown_ is set
// before LoadSettings, because a message box runs an event loop in which another show event could
// arrive.
void TMainForm::showEvent(QShowEvent* event) {
    if (!Shown_) {
        Shown_ = true;
        ShowError(Core_->LoadSettings());
        PreciseCheck_->setChecked(Core_->Edits.Precise);
        // Needs the placement that LoadSettings has just read.
        ApplyPlacement(*this, Core_->Placement);
        FormShow();
    }
    QWidget::showEvent(event);
}

// Lays the window out with the loaded settings. An input already there is calculated through the
// queue, after the show event has been handled.
void TMainForm::FormShow() {
    InputMemo_->raise();
    SetScientificPanel(Core_->ScientificPanelVisible);
    UpdateVariableHint();
    if (!InputMemo_->toPlainText().isEmpty())
        QMetaObject::invokeMethod(this, &TMainForm::CalcButtonClick, Qt::QueuedConnection);
}

// Gathers the window's state into the core and saves it once, even if close events come again
// while a message box is open. The window closes also when saving fails, after the message.
void TMainForm::closeEvent(QCloseEvent* event) {
    if (!Saved_) {
        Saved_ = true;
        if (GraphWindow_ != nullptr && GraphWindow_->isVisible())
            GraphWindow_->close(); // its placement goes into the settings too
        Core_->Placement = PlacementOf(*this);
        // isVisibleTo asks for the state of the panel itself, so a hidden window does not count as
        // a closed panel.
        Core_->ScientificPanelVisible = ScientificPanel_->isVisibleTo(this);
        Core_->Edits.Precise = PreciseCheck_->isChecked();
        ShowError(Core_->SaveSettings());
    }
    // Without a parent the help window would stay open and keep the program running.
    if (HelpWindow_ != nullptr)
        HelpWindow_->close();
    event->accept();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

// Lays out from the bottom up: DownPanel_ keeps its height and the input panel gets the rest. At a
// height of 300 with note and scientific panel, DownPanel_ is 268 high; inside it the scientific
// panel fills 0 to 218, the result starts at 218 and the note at 250, and 32 remain for the input.
void TMainForm::FormResize() {
    setMinimumHeight(OneLineHeight());
    // Also where no window manager keeps to the minimum size.
    if (height() < OneLineHeight() || width() < minimumWidth()) {
        resize(std::max(width(), minimumWidth()), std::max(height(), OneLineHeight()));
        return; // the resize comes back here
    }
    const int w = width();
    const int down = DownPanel_->height();
    DownPanel_->setGeometry(0, height() - down, w, down);
    const int note = NoteHeight();
    ResultPanel_->setGeometry(0, down - ResultPanelHeight - note, w, ResultPanelHeight);
    ResultNote_->setGeometry(ResultEdit_->x(), down - note, w - 2 * ResultEdit_->x(), note);
    ScientificPanel_->setGeometry(0, 0, w, down - ResultPanelHeight - note);
    // The note's width has just changed, so its text is shortened anew.
    FitNote();
    InputPanel_->setGeometry(0, 0, w, height() - down);
    InputPanelResize();
    ResultPanelResize();
}

// Arranges the input box and its buttons by the height of the panel, and joins the lines of the
// input when only one line is left.
void TMainForm::InputPanelResize() {
    const int w = InputPanel_->width();
    const int h = InputPanel_->height();
    const int margin = InputMemo_->y();
    const int button = CalcButton_->width();
    const int gap = CalcButton_->y();
    // With a margin of 4 and an edit height of 24 the limit is 32: a panel of 32 keeps one
    // unwrapped line, one of 33 wraps.
    const bool wrap = 2 * margin + ResultEdit_->height() < h;
    InputMemo_->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    InputMemo_->setVerticalScrollBarPolicy(wrap ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    CalcButton_->move(w - button - gap, gap);
    int memo_width = 0;
    // Below 96 the three buttons stand side by side. From 96 on they form a column at y 4, 32 and
    // 60, which ends at 84, and the input box gains the freed width.
    if (h < 3 * ResultPanel_->height()) {
        HistoryBtn_->move(w - 3 * VarValuesBtn_->width() - 3 * gap, gap);
        VarValuesBtn_->move(w - 2 * VarValuesBtn_->width() - 2 * gap, gap);
        // At a width of 320 the history button stands at 236 and the box, with 4 on each side, is
        // 228 wide.
        memo_width = HistoryBtn_->x() - 2 * InputMemo_->x();
    } else {
        HistoryBtn_->move(CalcButton_->x(), 2 * gap + CalcButton_->height());
        VarValuesBtn_->move(CalcButton_->x(), 2 * CalcButton_->height() + 3 * gap);
        memo_width = CalcButton_->x() - 2 * InputMemo_->x();
    }
    InputMemo_->resize(memo_width, h - 2 * margin);
    // The text itself has not changed here, so no signal would cause the joining.
    if (ResultPanel_->height() >= h)
        InputMemoChange();
}

// Keeps the button at the right edge and gives the edit the rest. At a width of 320 the button
// stands at 292 and the edit is 284 wide, leaving 4 on both its sides.
void TMainForm::ResultPanelResize() {
    const int gap = ScientificBtn_->y();
    ScientificBtn_->move(ResultPanel_->width() - gap - ScientificBtn_->width(), gap);
    ResultEdit_->resize(ScientificBtn_->x() - 2 * ResultEdit_->x(), ResultEdit_->height());
}

// Joins a text of several lines, a pasted one for example, while the window has room for one.
// ReplaceInput changes the text and so calls this method again; Joining_ stops that inner call.
void TMainForm::InputMemoChange() {
    if (Joining_ || !InOneLineHeight() || InputMemo_->document()->blockCount() <= 1)
        return;
    Joining_ = true;
    InputMemo_->setTextCursor(ReplaceInput(OneLine(InputMemo_->toPlainText())));
    Joining_ = false;
}

// Opens or closes the scientific panel. Opening makes DownPanel_ higher, and FormResize enlarges
// the window if it is too low. Closing shrinks a window of one line, while a higher one keeps its
// height and gives the room to the input.
void TMainForm::SetScientificPanel(bool visible) {
    // Measured before anything moves, since the layout below changes both heights.
    const bool was_one_line = InputPanel_->height() <= ResultPanel_->height();
    ScientificPanel_->setVisible(visible);
    Core_->ScientificPanelVisible = visible;
    // The open panel shows every control whole.
    setMinimumWidth(visible ? PanelWidth_ : DesignWidth / 2);
    if (visible) {
        ScientificBtn_->setText(UpArrow);
        DownPanel_->resize(DownPanel_->width(),
                           ResultPanelHeight + NoteHeight() + ScientificPanelHeight);
    } else {
        if (was_one_line) {
            // The minimum is lowered first, otherwise the resize would stop at the old one. The
            // panel is already hidden, so OneLineHeight no longer counts its 218.
            setMinimumHeight(OneLineHeight());
            resize(width(), OneLineHeight());
        }
        ScientificBtn_->setText(DownArrow);
        DownPanel_->resize(DownPanel_->width(), ResultPanelHeight + NoteHeight());
        ResultPanel_->move(0, 0);
    }
    // DownPanel_ has its final height only now, so the layout is done again even if a resize above
    // already caused one.
    FormResize();
}

// Reducing the height leads through FormResize to InputPanelResize, which joins the lines.
void TMainForm::OneLineItemClick() {
    resize(width(), OneLineHeight());
    InputMemo_->setLineWrapMode(QPlainTextEdit::NoWrap);
}

// Brings the core's text into the box. An equal text is left alone, so the caret stays where it is
// and no change is signalled.
void TMainForm::SyncInput() {
    const QString input = Q(Core_->InputText());
    if (input != InputMemo_->toPlainText())
        ReplaceInput(input);
}

// Shows what a calculation left in the core. The input comes first, because the caret position and
// the error selection refer to the core's text. old_result is the result before the calculation
// and decides whether screen readers are told.
void TMainForm::ReadOutputs(const std::string& old_result) {
    SyncInput();
    ResultEdit_->setText(Q(Core_->ResultText));
    // Shows the beginning of a result too long for the edit.
    ResultEdit_->setCursorPosition(0);
    if (Core_->CaretPosition) {
        // characterCount includes the closing paragraph mark, so the last position is one less:
        // "1+2" counts 4 and allows 0 to 3.
        QTextCursor cursor = InputMemo_->textCursor();
        cursor.setPosition(
            std::clamp(*Core_->CaretPosition, 0, InputMemo_->document()->characterCount() - 1));
        InputMemo_->setTextCursor(cursor);
    }
    ShowReceipt();
    // An error is announced even if its text is the same as before, so that a repeated failure is
    // not silent.
    if (Core_->ResultText != old_result || Core_->ResultIsError) {
        QAccessibleTextUpdateEvent update(ResultEdit_, 0, Q(old_result), ResultEdit_->text());
        QAccessible::updateAccessibility(&update);
        QAccessibleEvent announce(ResultEdit_, Core_->ResultIsError ? QAccessible::Alert
                                                                    : QAccessible::NameChanged);
        ResultEdit_->setAccessibleDescription(ResultEdit_->text());
        QAccessible::updateAccessibility(&announce);
    }
}

// Shortens from the tooltip, which holds the whole text, and not from the label, so that a wider
// window brings the cut part back.
void TMainForm::FitNote() {
    ResultNote_->setText(ResultNote_->fontMetrics().elidedText(
        ResultNote_->toolTip(), Qt::ElideRight, ResultNote_->width()));
}

int TMainForm::NoteHeight() const { return ResultNote_->isVisibleTo(this) ? NoteLineHeight : 0; }

// Shows text below the result, or hides the line when text is empty, and adapts the window to the
// change. Warnings are brown and come with the sign in the result edit; errors are red.
void TMainForm::ShowNote(const QString& text, bool warning) {
    // Both values are needed as they were before the note appears or goes.
    const bool was_one_line = InOneLineHeight();
    const int old_height = NoteHeight();
    ResultNote_->setToolTip(text); // the whole text; the line shows what fits
    ResultNote_->setStyleSheet(warning ? QStringLiteral("color: #8a5a00")
                                       : QStringLiteral("color: #b00000"));
    ResultNote_->setVisible(!text.isEmpty());
    WarningSign_->setVisible(warning && !text.isEmpty());
    // 18 when the note appears, -18 when it goes, and 0 when only its text changes; then fitting
    // the text is enough.
    const int change = NoteHeight() - old_height;
    if (change == 0) {
        FitNote();
        return;
    }
    DownPanel_->resize(DownPanel_->width(), DownPanel_->height() + change);
    // Set before the resize, so that a window of one line can go from 82 back to 64 when the note
    // disappears.
    setMinimumHeight(OneLineHeight());
    // A window of one line stays one line high; a taller one keeps its height.
    resize(width(), was_one_line ? OneLineHeight() : std::max(height(), OneLineHeight()));
    FormResize();
}

// Puts the receipt's summary into the tooltip of the result and chooses the note. A result without
// warnings passes an empty text, which hides the line.
void TMainForm::ShowReceipt() {
    ResultEdit_->setToolTip(Q(Core_->Receipt.Summary));
    // Below the result: the reason of an error, or the warnings of a result.
    if (Core_->ResultIsError) {
        ShowNote(Q(Core_->Receipt.Summary), false);
    } else {
        QStringList warnings;
        for (const ReceiptItem& item : Core_->Receipt.Items)
            if (item.Name == RcWarning || item.Name == RcNote)
                warnings.append(Q(item.Value));
        ShowNote(warnings.isEmpty() ? QString()
                                    : QText(UiWarnings, {S(warnings.join(QText(UiWarningsJoin)))}),
                 true);
    }
    if (!Core_->ErrorSelection)
        return;
    // The refusal's place selected, the caret at its start.
    const int last = InputMemo_->document()->characterCount() - 1;
    QTextCursor cursor = InputMemo_->textCursor();
    // The end is set first as the anchor and the start second: for the pair (2, 5) the anchor is
    // at 5 and the caret at 2. Both are clamped to the text in the box.
    cursor.setPosition(std::clamp(Core_->ErrorSelection->second, 0, last));
    cursor.setPosition(std::clamp(Core_->ErrorSelection->first, 0, last), QTextCursor::KeepAnchor);
    InputMemo_->setTextCursor(cursor);
}

void TMainForm::UpdateVariableHint() {
    // The core's hint (lines parted by CR, "." as decimal point; names hold no ".") one a line,
    // in the calculator's number format.
    InputMemo_->setToolTip(
        Q(Core_->VariableListHint())
            .replace(QLatin1Char('\r'), QLatin1Char('\n'))
            .replace(QLatin1Char('.'), QLatin1Char(Core_->Format().DecimalSeparator)));
}

// Does nothing without a message, so callers can pass on the result of a core call directly.
void TMainForm::ShowError(const std::optional<std::string>& message) {
    if (message)
        ShowMessageBox(this, QMessageBox::Critical, Q(*message));
}

// Connects the core's progress calls with the progress display; what Report returns goes back to
// the core. Each call needs an EndProgress after it.
void TMainForm::BeginProgress(const QString& title) {
    Progress_.Start(title);
    Core_->Progress = [this](std::uint64_t done, std::uint64_t total) {
        return Progress_.Report(done, total);
    };
}

void TMainForm::EndProgress() {
    // Disconnected first, so that no report reaches a display already finished.
    Core_->Progress = nullptr;
    Progress_.Finish();
}

// Calculates with the inputs of the window and shows the outcome. The order matters: inputs to the
// core, calculation, progress and cursor ended, outputs shown, and only then the message box.
void TMainForm::CalcButtonClick() {
    // A copy, since the calculation overwrites ResultText and ReadOutputs compares the two.
    const std::string old_result = Core_->ResultText;
    WriteInputs();
    // Leaves before the wait cursor and the progress are started, so nothing has to be undone.
    if (!ModeNumbersValid())
        return;
    std::optional<std::string> message;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BeginProgress(ModeButtons_.at(static_cast<std::size_t>(Core_->Mode))->accessibleName());
    // Exceptions become a message here. One that escaped would skip EndProgress and leave the wait
    // cursor on.
    try {
        message = Core_->CalcButtonClick();
    } catch (const std::exception& error) {
        message = error.what();
    }
    EndProgress();
    QApplication::restoreOverrideCursor();
    ReadOutputs(old_result);
    HistoryRecall_ = -1;
    ShowError(message);
    // Only a graph window on screen follows the new calculation; a closed one is brought up to
    // date by GraphItemClick.
    if (GraphWindow_ != nullptr && GraphWindow_->isVisible())
        GraphWindow_->ShowCalculator(true);
}

// Creates the graph window at the first use and keeps it, so its placement is restored just once.
void TMainForm::GraphItemClick() {
    WriteInputs();
    if (GraphWindow_ == nullptr) {
        GraphWindow_ = new GraphWindow(*Core_, this);
        GraphWindow_->RestorePlacement();
    }
    // Has to come before show(), because it passes on whether the window was already open.
    GraphWindow_->ShowCalculator(GraphWindow_->isVisible());
    GraphWindow_->show();
    GraphWindow_->raise();
    GraphWindow_->activateWindow();
}

// Reads the input into the core before the dialog opens, since the dialog works on the main
// function. Accepting calculates an input that is not empty; cancelling leaves the result as it
// is.
void TMainForm::VarValuesBtnClick() {
    WriteInputs();
    Core_->ReadInput();
    SyncInput();
    TVarValuesDlg dialog(Core_->MainFunction(), Core_->Format(), this, &Core_->Definitions());
    dialog.setWindowModality(Qt::WindowModal);
    // The help can open while the dialog is still running, as it is a window of its own.
    connect(&dialog, &TVarValuesDlg::HelpRequested, this, [this] { ShowHelp(HelpVariables); });
    const bool accepted = dialog.exec() == QDialog::Accepted;
    InputMemo_->setFocus();
    if (!accepted)
        return;
    UpdateVariableHint();
    if (!InputMemo_->toPlainText().isEmpty())
        CalcButtonClick();
}

void TMainForm::ReceiptItemClick() {
    TReceiptWindow window(Core_->Receipt, this);
    window.setWindowModality(Qt::WindowModal);
    window.exec();
    InputMemo_->setFocus();
}

// Runs the analysis in a window on the stack. Its signals start and end the progress display, so
// they are connected before Analyse is called.
void TMainForm::CurveAnalysisClick() {
    WriteInputs();
    TCurveAnalysisWindow window(*Core_, this);
    window.setWindowModality(Qt::WindowModal);
    connect(&window, &TCurveAnalysisWindow::AnalysisStarted, this,
            [this, &window] { BeginProgress(window.windowTitle()); });
    connect(&window, &TCurveAnalysisWindow::AnalysisFinished, this, &TMainForm::EndProgress);
    window.Analyse();
    window.exec();
    // Takes over the core's text in case it differs from the box after the analysis.
    SyncInput();
}

void TMainForm::Info1Click() {
    TAboutBox box(this);
    box.setWindowModality(Qt::WindowModal);
    box.SetMailAddress(QString::fromLatin1(TAppInfo::SupportMail));
    QStringList paragraphs;
    // A string_view need not end with a zero, so its size is passed along.
    for (const std::string_view paragraph : TInfoAdds::Paragraphs())
        paragraphs.append(
            QString::fromUtf8(paragraph.data(), static_cast<qsizetype>(paragraph.size())));
    box.AddTextPages(paragraphs);
    box.exec();
}

// The window is created at the first request and reused afterwards, also when the user has closed
// it in between.
void TMainForm::ShowHelp(int context) {
    if (HelpWindow_ == nullptr) {
        // A window of its own, so that it stays usable beside the modal dialogs.
        HelpWindow_ = new THelpWindow;
    }
    HelpWindow_->ShowContext(context);
}

} // namespace kalmor
