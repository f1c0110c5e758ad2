// The main window: formula input, result line, scientific panel and popup menus over the core.
#include "ui/gui/main_form.h"

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

#include <climits>
#include <exception>
#include <functional>

#include "ui/core/calculator.h"
#include "ui/core/command_text.h"
#include "ui/core/number_edit.h"
#include "ui/core/variable_edit.h"
#include "ui/gui/about_box.h"
#include "ui/gui/app_info.h"
#include "ui/gui/bracket_highlighter.h"
#include "ui/gui/column_menu.h"
#include "ui/gui/curve_analysis_window.h"
#include "ui/gui/graph_window.h"
#include "ui/gui/help_window.h"
#include "ui/gui/history_search_dialog.h"
#include "ui/gui/info_adds.h"
#include "ui/gui/message_box.h"
#include "ui/gui/panel_fit.h"
#include "ui/gui/pixel_font.h"
#include "ui/gui/placement.h"
#include "ui/gui/program_icon.h"
#include "ui/gui/receipt_window.h"
#include "ui/gui/var_values_dlg.h"

namespace kalmor {

namespace {

constexpr int DesignWidth = 326;
// The window's outer size as drawn; it is centred as if it had that size.
constexpr int DesignOuterWidth = 334;
constexpr int DesignOuterHeight = 496;
constexpr int ResultPanelHeight = 32;
constexpr int ScientificPanelHeight = 218;
const QString DownArrow = QStringLiteral("\u21e9");
const QString UpArrow = QStringLiteral("\u21e7");
// History entries longer than this many average characters are shortened in the menus.
constexpr int HistoryMenuChars = 60;

QString Q(const std::string& text) { return QString::fromStdString(text); }

std::string S(const QString& text) { return text.toStdString(); }

// The text with every line break (CR or LF) turned into one blank.
QString OneLine(QString text) {
    return text.replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// A small clock face: the picture of the history button.
QIcon HistoryPicture() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x2b, 0x57, 0x97), 1.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    painter.drawLine(QPointF(8, 8), QPointF(8, 4));
    painter.drawLine(QPointF(8, 8), QPointF(11, 9.5));
    return QIcon(pixmap);
}

template <typename W> W* Named(W* widget, const char* name, const QString& accessible) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAccessibleName(accessible);
    return widget;
}

QStringList QNames(const std::vector<std::string>& names) {
    QStringList result;
    for (const std::string& name : names)
        result.append(Q(name));
    return result;
}

} // namespace

TMainForm::TMainForm(const std::vector<std::string>& words, QWidget* parent)
    : QWidget(parent), Core_(std::make_unique<Calculator>()) {
    setObjectName(QStringLiteral("MainForm"));
    setAccessibleName(QString::fromLatin1(TAppInfo::Title));
    setWindowTitle(QString::fromLatin1(TAppInfo::Title));
    setWindowIcon(ProgramIcon());
    setFont(PixelFont(13));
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
    SetScientificPanel(Core_->ScientificPanelVisible);
    resize(DesignWidth, OneLineHeight());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() -
             QPoint(DesignOuterWidth / 2, DesignOuterHeight / 2));
    Core_->SetSettingsFileName("kalmor");
    // One application-wide filter gives the window its key preview, the right-click menu of
    // its panels and the checks of the number edits.
    qApp->installEventFilter(this);
    if (message)
        QMetaObject::invokeMethod(
            this, [this, message] { ShowError(message); }, Qt::QueuedConnection);
}

TMainForm::~TMainForm() {
    qApp->removeEventFilter(this);
    delete HelpWindow_;
}

void TMainForm::CreateControls() {
    InputPanel_ = Named(new QFrame(this), "InputPanel", QStringLiteral("Eingabe"));
    InputMemo_ = Named(new QPlainTextEdit(InputPanel_), "InputMemo", QStringLiteral("Formel"));
    InputMemo_->setGeometry(4, 4, 221, 24);
    InputMemo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    InputMemo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    InputMemo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    InputMemo_->document()->setDocumentMargin(2);
    InputMemo_->setTabChangesFocus(true);
    connect(InputMemo_, &QPlainTextEdit::textChanged, this, &TMainForm::InputMemoChange);
    new TBracketHighlighter(InputMemo_);

    HistoryBtn_ = Named(new QToolButton(InputPanel_), "HistoryBtn", QStringLiteral("Historie"));
    HistoryBtn_->setGeometry(232, 4, 24, 24);
    HistoryBtn_->setIcon(HistoryPicture());
    HistoryBtn_->setToolTip(QStringLiteral("Vorige Ausdrücke"));
    connect(HistoryBtn_, &QToolButton::clicked, this, [this] {
        OpenPopup(HistoryPopupMenu_, InputPanel_->mapToGlobal(QPoint(
                                         InputMemo_->x(), InputMemo_->geometry().bottom() + 1)));
    });
    VarValuesBtn_ = Named(new QPushButton(QStringLiteral("..."), InputPanel_), "VarValuesBtn",
                          QStringLiteral("Variablenwerte"));
    VarValuesBtn_->setGeometry(264, 4, 24, 24);
    VarValuesBtn_->setToolTip(QStringLiteral("Variablen Werte zuweisen"));
    connect(VarValuesBtn_, &QPushButton::clicked, this, &TMainForm::VarValuesBtnClick);
    CalcButton_ = Named(new QPushButton(QStringLiteral("="), InputPanel_), "CalcButton",
                        QStringLiteral("Berechnen"));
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

    DownPanel_ = Named(new QFrame(this), "DownPanel", QStringLiteral("Ergebnisbereich"));
    ScientificPanel_ = Named(new QFrame(DownPanel_), "ScientificPanel",
                             QStringLiteral("Wissenschaftliche Verfahren"));
    ScientificPanel_->hide();
    ResultPanel_ = Named(new QFrame(DownPanel_), "ResultPanel", QStringLiteral("Ergebniszeile"));
    ResultEdit_ = Named(new QLineEdit(ResultPanel_), "ResultEdit", QStringLiteral("Ergebnis"));
    ResultEdit_->setGeometry(4, 4, 213, 24);
    ResultEdit_->setReadOnly(true);
    ScientificBtn_ = Named(new QPushButton(DownArrow, ResultPanel_), "ScientificBtn",
                           QStringLiteral("Wissenschaftliche Verfahren ein- oder ausblenden"));
    ScientificBtn_->setGeometry(221, 4, 24, 24);
    ScientificBtn_->setFont(PixelFont(19));
    connect(ScientificBtn_, &QPushButton::clicked, this, &TMainForm::ScientificBtnClick);
}

// One control of the scientific panel: a panel (a frame of the given height, with its title),
// a mode button, a text or number edit with the field of the mode edits it feeds, or a label.
struct PanelItem {
    enum Kind : std::uint8_t { Panel, Radio, Text, Number, Label };
    Kind What;
    const char* Name;       // object name; labels have none
    const char* Caption;    // the title, caption, first text or label text
    const char* Accessible; // accessible name
    QRect Geometry;         // a panel: its height; a label: left, top and width up to the next
    const char* Hint;       // tool tip, "" for none; a panel's is its title's
    int Minimum = 0;        // a number edit's range from Minimum up, and its first value
    int Value = 0;
    QRadioButton* TMainForm::*Button = nullptr;
    QLineEdit* TMainForm::*TextEdit = nullptr;
    std::string ModeEdits::*TextField = nullptr;
    QSpinBox* TMainForm::*NumberEdit = nullptr;
    std::int32_t ModeEdits::*NumberField = nullptr;
};

namespace {
PanelItem PanelRow(const char* name, int height, const char* title, const char* hint = "") {
    return {PanelItem::Panel, name, title, title, QRect(0, 0, 0, height), hint};
}
PanelItem RadioRow(QRadioButton* TMainForm::*button, const char* name, const char* caption,
                   const char* accessible, QRect geometry) {
    PanelItem item{PanelItem::Radio, name, caption, accessible, geometry, ""};
    item.Button = button;
    return item;
}
PanelItem TextRow(QLineEdit* TMainForm::*edit, std::string ModeEdits::*field, const char* name,
                  const char* accessible, QRect geometry, const char* text, const char* hint) {
    PanelItem item{PanelItem::Text, name, text, accessible, geometry, hint};
    item.TextEdit = edit;
    item.TextField = field;
    return item;
}
PanelItem NumberRow(QSpinBox* TMainForm::*edit, std::int32_t ModeEdits::*field, const char* name,
                    const char* accessible, QRect geometry, int minimum, int value,
                    const char* hint = "") {
    PanelItem item{PanelItem::Number, name, "", accessible, geometry, hint, minimum, value};
    item.NumberEdit = edit;
    item.NumberField = field;
    return item;
}
PanelItem LabelRow(const char* text, int left, int top, int right, const char* hint = "") {
    return {PanelItem::Label, "", text, "", QRect(left, top, right - left, 0), hint};
}
} // namespace

const std::vector<PanelItem>& TMainForm::PanelItems() {
    const char* var_hint = "Differenzierungs-/Integrationsvariable";
    const char* intv_hint = "Intervallbreite für das Simpsonverfahren";
    using M = TMainForm;
    using E = ModeEdits;
    // The mode buttons in the order of CalcMode, so a button's index is its mode.
    static const std::vector<PanelItem> items = {
        PanelRow("SimpleCalcPanel", 24, ""),
        RadioRow(&M::SimpleCalcBtn_, "SimpleCalcBtn", "Einfache Berechnung", "Einfache Berechnung",
                 QRect(4, 4, 165, 17)),
        RadioRow(&M::SimplifyBtn_, "SimplifyBtn", "Vereinfachung", "Vereinfachung",
                 QRect(168, 4, 113, 17)),

        PanelRow("IterationPanel", 49, "Näherungsverfahren (Newton)"),
        RadioRow(&M::UseIterationBtn_, "UseIterationBtn", "", "Näherungsverfahren (Newton)",
                 QRect(4, 19, 16, 17)),
        TextRow(&M::IterVarEdit_, &E::IterVarEdit, "IterVarEdit", "Iterationsvariable",
                QRect(24, 15, 25, 24), "x", "Iterationsvariable"),
        LabelRow("Start", 56, 19, 88),
        TextRow(&M::StartEdit_, &E::StartEdit, "StartEdit", "Startwert", QRect(88, 15, 41, 24), "0",
                "Startwert für die Iterationen"),
        LabelRow("Delta", 136, 19, 168),
        TextRow(&M::DeltaEdit_, &E::DeltaEdit, "DeltaEdit", "Delta", QRect(168, 15, 41, 24),
                "1e-20",
                "Wenn dieser Wert unterschritten wird, \n"
                "dann wird das Ergebnis als richtig betrachtet."),
        LabelRow("Max.It.", 224, 19, 264),
        NumberRow(&M::MaxIterEdit_, &E::MaxIterEdit, "MaxIterEdit", "Höchstzahl der Iterationen",
                  QRect(264, 13, 57, 26), INT_MIN, 1000,
                  "Dies ist die Obergrenze für die Iterationen,\n"
                  "falls das Näherungsverfahren fehlschlägt."),

        PanelRow("DiffPanel", 48, "Differenzierung / Stammfunktion"),
        RadioRow(&M::UseDiffBtn_, "UseDiffBtn", "", "Differenzierung (symbolisch)",
                 QRect(4, 20, 16, 17)),
        TextRow(&M::DiffVarEdit_, &E::DiffVarEdit, "DiffVarEdit", var_hint, QRect(24, 16, 25, 24),
                "x", var_hint),
        NumberRow(&M::DiffCountEdit_, &E::DiffCountEdit, "DiffCountEdit", "Ordnung der Ableitung",
                  QRect(56, 15, 57, 26), 1, 1),
        LabelRow("Ableitung", 120, 20, 192),
        RadioRow(&M::UseIntgBtn_, "UseIntgBtn", "Stammfunktion", "Stammfunktion",
                 QRect(192, 20, 129, 17)),

        PanelRow("DiffNumPanel", 48, "Differenzierung (numerisch)",
                 "Durch Rundungsfehler ist das Ergebnis \n"
                 "ab der 2. Ableitung kaum brauchbar."),
        RadioRow(&M::UseDiffNumBtn_, "UseDiffNumBtn", "", "Differenzierung (numerisch)",
                 QRect(4, 20, 16, 17)),
        TextRow(&M::DiffNumVarEdit_, &E::DiffNumVarEdit, "DiffNumVarEdit", var_hint,
                QRect(24, 16, 25, 24), "x", var_hint),
        NumberRow(&M::DiffCountNumEdit_, &E::DiffCountNumEdit, "DiffCountNumEdit",
                  "Ordnung der numerischen Ableitung", QRect(56, 15, 57, 26), 1, 1),
        LabelRow("Ableitung", 120, 20, 200),
        LabelRow("Stelle", 200, 20, 240),
        TextRow(&M::DiffNumXValueEdit_, &E::DiffNumXValueEdit, "DiffNumXValueEdit", "Stelle",
                QRect(240, 16, 81, 24), "0", ""),

        PanelRow("IntgNumPanel", 48, "Integration (numerisch, Simpson)"),
        RadioRow(&M::UseIntgNumBtn_, "UseIntgNumBtn", "", "Integration (numerisch, Simpson)",
                 QRect(4, 20, 16, 17)),
        TextRow(&M::IntgNumVarEdit_, &E::IntgNumVarEdit, "IntgNumVarEdit", var_hint,
                QRect(24, 16, 25, 24), "x", var_hint),
        LabelRow("von", 64, 20, 85),
        TextRow(&M::IntgNumFromEdit_, &E::IntgNumFromEdit, "IntgNumFromEdit", "Untere Grenze",
                QRect(85, 16, 57, 24), "1", ""),
        LabelRow("bis", 156, 20, 175),
        TextRow(&M::IntgNumToEdit_, &E::IntgNumToEdit, "IntgNumToEdit", "Obere Grenze",
                QRect(175, 16, 57, 24), "10", ""),
        LabelRow("Intv", 243, 20, 264, intv_hint),
        TextRow(&M::IntgNumIntvEdit_, &E::IntgNumIntvEdit, "IntgNumIntvEdit", "Intervallbreite",
                QRect(264, 16, 57, 24), "0,1", intv_hint),
    };
    return items;
}

void TMainForm::CreateScientificPanel() {
    QFont title_font = PixelFont(11);
    int top = 0;
    QFrame* frame = nullptr;
    for (const PanelItem& item : PanelItems()) {
        const QString caption = QString::fromUtf8(item.Caption);
        const QString accessible = QString::fromUtf8(item.Accessible);
        const QString hint = QString::fromUtf8(item.Hint);
        switch (item.What) {
        case PanelItem::Panel: {
            frame = Named(new QFrame(ScientificPanel_), item.Name, accessible);
            frame->setGeometry(0, top, DesignWidth, item.Geometry.height());
            top += item.Geometry.height();
            if (!caption.isEmpty()) {
                auto* title = new QLabel(caption, frame);
                title->setObjectName(QString::fromLatin1(item.Name) + QStringLiteral("Title"));
                title->setFont(title_font);
                title->move(4, 0);
                if (!hint.isEmpty())
                    title->setToolTip(hint);
            }
            break;
        }
        case PanelItem::Radio: {
            auto* r = Named(new QRadioButton(caption, frame), item.Name, accessible);
            r->setGeometry(item.Geometry);
            ModeButtons_.push_back(r);
            this->*item.Button = r;
            break;
        }
        case PanelItem::Text: {
            auto* e = Named(new QLineEdit(caption, frame), item.Name, accessible);
            e->setGeometry(item.Geometry);
            if (!hint.isEmpty())
                e->setToolTip(hint);
            this->*item.TextEdit = e;
            break;
        }
        case PanelItem::Number: {
            auto* s = Named(new QSpinBox(frame), item.Name, accessible);
            s->setGeometry(item.Geometry);
            s->setRange(item.Minimum, INT_MAX);
            s->setValue(item.Value);
            if (!hint.isEmpty())
                s->setToolTip(hint);
            this->*item.NumberEdit = s;
            break;
        }
        case PanelItem::Label: {
            // A label ends before the control at right; a wider stand-in font is made smaller.
            auto* l = new QLabel(caption, frame);
            const int left = item.Geometry.left();
            const int width = item.Geometry.width();
            l->move(left, item.Geometry.top() + 1);
            QFont font = l->font();
            while (l->fontMetrics().horizontalAdvance(l->text()) > width - 1 &&
                   font.pixelSize() > 9) {
                font.setPixelSize(font.pixelSize() - 1);
                l->setFont(font);
            }
            l->resize(width, l->sizeHint().height());
            if (!hint.isEmpty())
                l->setToolTip(hint);
            break;
        }
        }
    }

    // The seven mode buttons lie on different panels; one group keeps them exclusive.
    auto* group = new QButtonGroup(this);
    for (QRadioButton* button : ModeButtons_)
        group->addButton(button);
    SimpleCalcBtn_->setChecked(true);

    NumberEdits_ = {StartEdit_,       DeltaEdit_,     DiffNumXValueEdit_,
                    IntgNumFromEdit_, IntgNumToEdit_, IntgNumIntvEdit_};
    VarEdits_ = {IterVarEdit_, DiffVarEdit_, DiffNumVarEdit_, IntgNumVarEdit_};
    PanelWidth_ = FitPanelRows(ScientificPanel_, DesignWidth);
}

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

int TMainForm::OneLineHeight() const {
    return 2 * ResultPanelHeight +
           (ScientificPanel_->isVisibleTo(this) ? ScientificPanelHeight : 0);
}

void TMainForm::showEvent(QShowEvent* event) {
    if (!Shown_) {
        Shown_ = true;
        ShowError(Core_->LoadSettings());
        ApplyPlacement(*this, Core_->Placement);
        FormShow();
    }
    QWidget::showEvent(event);
}

void TMainForm::FormShow() {
    InputMemo_->raise();
    SetScientificPanel(Core_->ScientificPanelVisible);
    UpdateVariableHint();
    if (!InputMemo_->toPlainText().isEmpty())
        QMetaObject::invokeMethod(this, &TMainForm::CalcButtonClick, Qt::QueuedConnection);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!Saved_) {
        Saved_ = true;
        if (GraphWindow_ != nullptr && GraphWindow_->isVisible())
            GraphWindow_->close(); // its placement goes into the settings too
        Core_->Placement = PlacementOf(*this);
        Core_->ScientificPanelVisible = ScientificPanel_->isVisibleTo(this);
        ShowError(Core_->SaveSettings());
    }
    if (HelpWindow_ != nullptr)
        HelpWindow_->close();
    event->accept();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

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
    ResultPanel_->setGeometry(0, down - ResultPanelHeight, w, ResultPanelHeight);
    ScientificPanel_->setGeometry(0, 0, w, down - ResultPanelHeight);
    InputPanel_->setGeometry(0, 0, w, height() - down);
    InputPanelResize();
    ResultPanelResize();
}

void TMainForm::InputPanelResize() {
    const int w = InputPanel_->width();
    const int h = InputPanel_->height();
    const int margin = InputMemo_->y();
    const int button = CalcButton_->width();
    const int gap = CalcButton_->y();
    const bool wrap = 2 * margin + ResultEdit_->height() < h;
    InputMemo_->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    InputMemo_->setVerticalScrollBarPolicy(wrap ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    CalcButton_->move(w - button - gap, gap);
    int memo_width = 0;
    if (h < 3 * ResultPanel_->height()) {
        HistoryBtn_->move(w - 3 * VarValuesBtn_->width() - 3 * gap, gap);
        VarValuesBtn_->move(w - 2 * VarValuesBtn_->width() - 2 * gap, gap);
        memo_width = HistoryBtn_->x() - 2 * InputMemo_->x();
    } else {
        HistoryBtn_->move(CalcButton_->x(), 2 * gap + CalcButton_->height());
        VarValuesBtn_->move(CalcButton_->x(), 2 * CalcButton_->height() + 3 * gap);
        memo_width = CalcButton_->x() - 2 * InputMemo_->x();
    }
    InputMemo_->resize(memo_width, h - 2 * margin);
    if (ResultPanel_->height() >= h)
        InputMemoChange();
}

void TMainForm::ResultPanelResize() {
    const int gap = ScientificBtn_->y();
    ScientificBtn_->move(ResultPanel_->width() - gap - ScientificBtn_->width(), gap);
    ResultEdit_->resize(ScientificBtn_->x() - 2 * ResultEdit_->x(), ResultEdit_->height());
}

void TMainForm::InputMemoChange() {
    if (Joining_ || !InOneLineHeight() || InputMemo_->document()->blockCount() <= 1)
        return;
    Joining_ = true;
    InputMemo_->setTextCursor(ReplaceInput(OneLine(InputMemo_->toPlainText())));
    Joining_ = false;
}

void TMainForm::SetScientificPanel(bool visible) {
    const bool was_one_line = InputPanel_->height() <= ResultPanel_->height();
    ScientificPanel_->setVisible(visible);
    Core_->ScientificPanelVisible = visible;
    // The open panel shows every control whole.
    setMinimumWidth(visible ? PanelWidth_ : DesignWidth / 2);
    if (visible) {
        ScientificBtn_->setText(UpArrow);
        DownPanel_->resize(DownPanel_->width(), ResultPanelHeight + ScientificPanelHeight);
    } else {
        if (was_one_line) {
            setMinimumHeight(OneLineHeight());
            resize(width(), OneLineHeight());
        }
        ScientificBtn_->setText(DownArrow);
        DownPanel_->resize(DownPanel_->width(), ResultPanelHeight);
        ResultPanel_->move(0, 0);
    }
    FormResize();
}

void TMainForm::ScientificBtnClick() {
    WriteInputs();
    Core_->ToggleScientificPanel();
    ReadModeAndEdits();
    SetScientificPanel(Core_->ScientificPanelVisible);
}

void TMainForm::OneLineItemClick() {
    resize(width(), OneLineHeight());
    InputMemo_->setLineWrapMode(QPlainTextEdit::NoWrap);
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

void TMainForm::StartEditExit(QLineEdit* edit) {
    if (InExitCheck_)
        return;
    const auto number = std::find(NumberEdits_.begin(), NumberEdits_.end(), edit);
    const std::optional<std::string> warning =
        number != NumberEdits_.end()
            ? CheckNumberEdit(static_cast<NumberEdit>(number - NumberEdits_.begin()),
                              S(edit->text()))
            : CheckVariableEdit(S(edit->text()));
    if (!warning)
        return;
    InExitCheck_ = true;
    ShowMessageBox(this, QMessageBox::Warning, Q(*warning));
    edit->setFocus(Qt::OtherFocusReason);
    InExitCheck_ = false;
}

void TMainForm::WriteInputs() {
    Core_->SetInputText(S(InputMemo_->toPlainText()));
    const auto checked = std::find_if(ModeButtons_.begin(), ModeButtons_.end(),
                                      [](QRadioButton* b) { return b->isChecked(); });
    Core_->Mode = checked == ModeButtons_.end()
                      ? CalcMode::Simple
                      : static_cast<CalcMode>(checked - ModeButtons_.begin());
    ModeEdits& e = Core_->Edits;
    for (const PanelItem& item : PanelItems()) {
        if (item.TextField != nullptr)
            e.*item.TextField = S((this->*item.TextEdit)->text());
        else if (item.NumberField != nullptr)
            e.*item.NumberField = (this->*item.NumberEdit)->value();
    }
}

void TMainForm::ReadModeAndEdits() {
    ModeButtons_.at(static_cast<std::size_t>(Core_->Mode))->setChecked(true);
    const ModeEdits& e = Core_->Edits;
    for (const PanelItem& item : PanelItems()) {
        if (item.TextField != nullptr)
            (this->*item.TextEdit)->setText(Q(e.*item.TextField));
        else if (item.NumberField != nullptr)
            (this->*item.NumberEdit)->setValue(e.*item.NumberField);
    }
}

void TMainForm::SyncInput() {
    const QString input = Q(Core_->InputText());
    if (input != InputMemo_->toPlainText())
        ReplaceInput(input);
}

void TMainForm::ReadOutputs(const std::string& old_result) {
    SyncInput();
    ResultEdit_->setText(Q(Core_->ResultText));
    ResultEdit_->setCursorPosition(0);
    if (Core_->CaretPosition) {
        QTextCursor cursor = InputMemo_->textCursor();
        cursor.setPosition(
            std::clamp(*Core_->CaretPosition, 0, InputMemo_->document()->characterCount() - 1));
        InputMemo_->setTextCursor(cursor);
    }
    ShowReceipt();
    if (Core_->ResultText != old_result || Core_->ResultIsError) {
        QAccessibleTextUpdateEvent update(ResultEdit_, 0, Q(old_result), ResultEdit_->text());
        QAccessible::updateAccessibility(&update);
        QAccessibleEvent announce(ResultEdit_, Core_->ResultIsError ? QAccessible::Alert
                                                                    : QAccessible::NameChanged);
        ResultEdit_->setAccessibleDescription(ResultEdit_->text());
        QAccessible::updateAccessibility(&announce);
    }
}

void TMainForm::ShowReceipt() {
    ResultEdit_->setToolTip(Q(Core_->Receipt.Summary));
    if (!Core_->ErrorSelection)
        return;
    // The refusal's place selected, the caret at its start.
    const int last = InputMemo_->document()->characterCount() - 1;
    QTextCursor cursor = InputMemo_->textCursor();
    cursor.setPosition(std::clamp(Core_->ErrorSelection->second, 0, last));
    cursor.setPosition(std::clamp(Core_->ErrorSelection->first, 0, last), QTextCursor::KeepAnchor);
    InputMemo_->setTextCursor(cursor);
}

void TMainForm::UpdateVariableHint() {
    QString hint = Q(Core_->VariableListHint());
    hint.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    InputMemo_->setToolTip(hint);
}

void TMainForm::ShowError(const std::optional<std::string>& message) {
    if (message)
        ShowMessageBox(this, QMessageBox::Critical, Q(*message));
}

bool TMainForm::Progress(std::uint64_t done, std::uint64_t total) {
    if (ProgressDialog_ == nullptr) {
        if (QDateTime::currentMSecsSinceEpoch() - CalcStartMs_ < ProgressDelayMs)
            return false;
        ProgressDialog_ = new QProgressDialog(QStringLiteral("Berechnung läuft …"),
                                              QStringLiteral("Abbrechen"), 0, 1000, this);
        ProgressDialog_->setObjectName(QStringLiteral("ProgressDialog"));
        // The title names what runs, and the dialog is wide enough to show it whole.
        const QString title =
            ModeButtons_.at(static_cast<std::size_t>(Core_->Mode))->accessibleName();
        ProgressDialog_->setWindowTitle(title);
        ProgressDialog_->setMinimumWidth(
            ProgressDialog_->fontMetrics().horizontalAdvance(title) * 3 / 2 + ProgressTitleReserve);
        ProgressDialog_->setWindowModality(Qt::ApplicationModal);
        ProgressDialog_->setMinimumDuration(0);
        ProgressDialog_->setAutoClose(false);
        ProgressDialog_->setAutoReset(false);
        ProgressDialog_->show();
    }
    const int value = total == 0 ? 0 : static_cast<int>(done * 1000 / total);
    ProgressDialog_->setValue(std::clamp(value, 0, 999));
    QCoreApplication::processEvents();
    return ProgressDialog_->wasCanceled();
}

void TMainForm::CalcButtonClick() {
    const std::string old_result = Core_->ResultText;
    WriteInputs();
    std::optional<std::string> message;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CalcStartMs_ = QDateTime::currentMSecsSinceEpoch();
    Core_->Progress = [this](std::uint64_t done, std::uint64_t total) {
        return Progress(done, total);
    };
    try {
        message = Core_->CalcButtonClick();
    } catch (const std::exception& error) {
        message = error.what();
    }
    Core_->Progress = nullptr;
    QApplication::restoreOverrideCursor();
    delete ProgressDialog_;
    ProgressDialog_ = nullptr;
    ReadOutputs(old_result);
    HistoryRecall_ = -1;
    ShowError(message);
    if (GraphWindow_ != nullptr && GraphWindow_->isVisible())
        GraphWindow_->ShowCalculator();
}

void TMainForm::GraphItemClick() {
    WriteInputs();
    if (GraphWindow_ == nullptr) {
        GraphWindow_ = new GraphWindow(*Core_, this);
        GraphWindow_->RestorePlacement();
    }
    GraphWindow_->ShowCalculator();
    GraphWindow_->show();
    GraphWindow_->raise();
    GraphWindow_->activateWindow();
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

void TMainForm::VarValuesBtnClick() {
    WriteInputs();
    Core_->ReadInput();
    SyncInput();
    TVarValuesDlg dialog(Core_->MainFunction(), this);
    dialog.setWindowModality(Qt::WindowModal);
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

void TMainForm::CurveAnalysisClick() {
    WriteInputs();
    TCurveAnalysisWindow window(*Core_, this);
    window.setWindowModality(Qt::WindowModal);
    connect(&window, &TCurveAnalysisWindow::AnalysisStarted, this, [this] {
        CalcStartMs_ = QDateTime::currentMSecsSinceEpoch();
        Core_->Progress = [this](std::uint64_t done, std::uint64_t total) {
            return Progress(done, total);
        };
    });
    connect(&window, &TCurveAnalysisWindow::AnalysisFinished, this, [this] {
        Core_->Progress = nullptr;
        delete ProgressDialog_;
        ProgressDialog_ = nullptr;
    });
    window.Analyse();
    window.exec();
    SyncInput();
}

void TMainForm::Info1Click() {
    TAboutBox box(this);
    box.setWindowModality(Qt::WindowModal);
    box.SetMailAddress(QString::fromLatin1(TAppInfo::SupportMail));
    QStringList paragraphs;
    for (const std::string_view paragraph : TInfoAdds::Paragraphs())
        paragraphs.append(
            QString::fromUtf8(paragraph.data(), static_cast<qsizetype>(paragraph.size())));
    box.AddTextPages(paragraphs);
    box.exec();
}

void TMainForm::ShowHelp(int context) {
    if (HelpWindow_ == nullptr) {
        // A window of its own, so that it stays usable beside the modal dialogs.
        HelpWindow_ = new THelpWindow;
    }
    HelpWindow_->ShowContext(context);
}

} // namespace kalmor
