// The main window's scientific panel: its controls from one table, the hand-over of the mode
// and its edits to the core, and the checks of the edits.
#include "ui/gui/main_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <climits>

#include "ui/core/input/number_edit.h"
#include "ui/core/input/variable_edit.h"
#include "ui/core/session/calculator.h"
#include "ui/gui/message_box.h"
#include "ui/gui/panel_fit.h"
#include "ui/gui/pixel_font.h"
#include "ui/gui/widget_text.h"

namespace kalmor {

// One control of the scientific panel: a panel (a frame of the given height, with its title),
// a mode button, a text or number edit or a check box with the field of the mode edits it
// feeds, or a label.
struct PanelItem {
    // The kind selects the branch in CreateScientificPanel that builds the control. WriteInputs
    // and ReadModeAndEdits don't look at it: they go by which field pointer is set.
    enum Kind : std::uint8_t { Panel, Radio, Text, Number, Label, Check };
    Kind What;
    const char* Name;       // object name; labels have none
    const char* Caption;    // the title, caption, first text or label text
    const char* Accessible; // accessible name
    // Coordinates are relative to the frame of the panel row above, not to the whole scientific
    // panel.
    QRect Geometry;         // a panel: its height; a label: left, top and width up to the next
    const char* Hint;       // tool tip, "" for none; a panel's is its title's
    int Minimum = 0;        // a number edit's range from Minimum up, and its first value
    int Value = 0;
    // Pointers to members, so that one static table can serve the form and its ModeEdits without
    // holding an object. A row sets the widget pointer of its own kind and, for an edit or check
    // box, the matching field pointer. The others stay null, and the loops over the table rely on
    // that to skip a row.
    QRadioButton* TMainForm::*Button = nullptr;
    QLineEdit* TMainForm::*TextEdit = nullptr;
    std::string ModeEdits::*TextField = nullptr;
    QSpinBox* TMainForm::*NumberEdit = nullptr;
    std::int32_t ModeEdits::*NumberField = nullptr;
    QCheckBox* TMainForm::*CheckBox = nullptr;
    bool ModeEdits::*CheckField = nullptr;
};

namespace {
// The title doubles as the accessible name. Only the height is stored, because the position
// follows from the panels above it and the width is DesignWidth.
PanelItem PanelRow(const char* name, int height, const char* title, const char* hint = "") {
    return {PanelItem::Panel, name, title, title, QRect(0, 0, 0, height), hint};
}
// There is no ModeEdits field here: a mode button's value is its position among the radio rows,
// which WriteInputs turns into Core_->Mode.
PanelItem RadioRow(QRadioButton* TMainForm::*button, const char* name, const char* caption,
                   const char* accessible, QRect geometry) {
    PanelItem item{PanelItem::Radio, name, caption, accessible, geometry, ""};
    item.Button = button;
    return item;
}
// The edit and the field must belong together, since the same pair is used to copy the text in
// both directions.
PanelItem TextRow(QLineEdit* TMainForm::*edit, std::string ModeEdits::*field, const char* name,
                  const char* accessible, QRect geometry, const char* text, const char* hint) {
    PanelItem item{PanelItem::Text, name, text, accessible, geometry, hint};
    item.TextEdit = edit;
    item.TextField = field;
    return item;
}
// The caption stays empty because a spin box shows its value. Only the lower bound is given; the
// upper one is INT_MAX for each number row.
PanelItem NumberRow(QSpinBox* TMainForm::*edit, std::int32_t ModeEdits::*field, const char* name,
                    const char* accessible, QRect geometry, int minimum, int value,
                    const char* hint = "") {
    PanelItem item{PanelItem::Number, name, "", accessible, geometry, hint, minimum, value};
    item.NumberEdit = edit;
    item.NumberField = field;
    return item;
}
PanelItem CheckRow(QCheckBox* TMainForm::*box, bool ModeEdits::*field, const char* name,
                   const char* caption, const char* accessible, QRect geometry, const char* hint) {
    PanelItem item{PanelItem::Check, name, caption, accessible, geometry, hint};
    item.CheckBox = box;
    item.CheckField = field;
    return item;
}
// Takes the right edge instead of a width, so a row can name the left edge of the control that
// follows: "Start" from 56 to 88 gets 32 pixels. The height is 0 because AddPanelLabel takes it
// from the font.
PanelItem LabelRow(const char* text, int left, int top, int right, const char* hint = "") {
    return {PanelItem::Label, "", text, "", QRect(left, top, right - left, 0), hint};
}
} // namespace

// One row per control: a table, long as the panel is.
const std::vector<PanelItem>& TMainForm::PanelItems() {
    // The table outlives this call, but it keeps only the pointers to these string literals, and
    // literals live as long as the program.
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
        CheckRow(&M::PreciseCheck_, &E::Precise, "PreciseCheck", "genau", "Genaue Verfahren",
                 QRect(282, 4, 44, 17),
                 "Genaue Verfahren für Newton, numerische Ableitung und Integration:\n"
                 "Newton mit symbolischer Ableitung und Einschluss, Ridders oder die\n"
                 "symbolische Ableitung, Gauß-Kronrod und doppelt-exponentielle Regel\n"
                 "(die Intervallbreite wird dann nicht verwendet)."),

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
    // The table is built on the first call and shared afterwards, so the reference stays valid and
    // each loop sees the rows in the same order.
    return items;
}

namespace {
// A label of the panel: it ends before the control at right; a wider stand-in font is made
// smaller.
void AddPanelLabel(const PanelItem& item, QFrame* frame) {
    auto* l = new QLabel(QString::fromUtf8(item.Caption), frame);
    const int left = item.Geometry.left();
    const int width = item.Geometry.width();
    l->move(left, item.Geometry.top() + 1);
    QFont font = l->font();
    // Shrinks the font one pixel at a time until the text leaves at least one pixel free, so
    // "Start" with its 32 pixels may be 31 wide. It stops at 9 pixels even if the text is still
    // too wide. A font set in points reports a pixel size of -1 and is left as it is.
    while (l->fontMetrics().horizontalAdvance(l->text()) > width - 1 && font.pixelSize() > 9) {
        font.setPixelSize(font.pixelSize() - 1);
        l->setFont(font);
    }
    // The height is asked for only now, because the loop above may have changed the font.
    l->resize(width, l->sizeHint().height());
    if (const QString hint = QString::fromUtf8(item.Hint); !hint.isEmpty())
        l->setToolTip(hint);
}
} // namespace

// Walks the table once and builds each control as a child of the latest panel's frame, so a panel
// row has to come before its controls. ScientificPanel_ must already exist. A second call would
// append the mode buttons again and break the match between index and mode.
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
            // Panels are stacked without gaps by adding up their heights: 24, 49, 48, 48 and 48
            // put them at 0, 24, 73, 121 and 169. Changing one height moves all panels below it.
            frame->setGeometry(0, top, DesignWidth, item.Geometry.height());
            top += item.Geometry.height();
            if (!caption.isEmpty()) {
                auto* title = new QLabel(caption, frame);
                // The title label gets its own object name, such as "IterationPanelTitle", so it
                // can be told apart from its frame.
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
            // Appended in table order, which makes the index the mode: inserting or moving a radio
            // row changes what WriteInputs and ReadModeAndEdits select.
            ModeButtons_.push_back(r);
            // Stores the widget in the form's own field. The code after the loop and
            // ModeNumbersValid use these fields directly, so each of them needs its row in the
            // table.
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
            // The range has to come before the value: a new spin box allows 0 to 99 and would cut
            // the 1000 of MaxIterEdit down to 99.
            s->setRange(item.Minimum, INT_MAX);
            s->setValue(item.Value);
            if (!hint.isEmpty())
                s->setToolTip(hint);
            this->*item.NumberEdit = s;
            break;
        }
        case PanelItem::Label:
            AddPanelLabel(item, frame);
            break;
        case PanelItem::Check: {
            auto* b = Named(new QCheckBox(caption, frame), item.Name, accessible);
            b->setGeometry(item.Geometry);
            b->setToolTip(hint);
            this->*item.CheckBox = b;
            break;
        }
        }
    }

    // The seven mode buttons lie on different panels; one group keeps them exclusive.
    auto* group = new QButtonGroup(this);
    // Radio buttons exclude each other on their own only among children of the same parent, and
    // here the parents are different frames.
    for (QRadioButton* button : ModeButtons_)
        group->addButton(button);
    SimpleCalcBtn_->setChecked(true);

    // The order matters: EditWarning casts an edit's index in this list to NumberEdit, so it has
    // to follow that enum.
    NumberEdits_ = {StartEdit_,       DeltaEdit_,     DiffNumXValueEdit_,
                    IntgNumFromEdit_, IntgNumToEdit_, IntgNumIntvEdit_};
    VarEdits_ = {IterVarEdit_, DiffVarEdit_, DiffNumVarEdit_, IntgNumVarEdit_};
    // A bad entry shows at once: the edit turns red and its tooltip says why.
    for (const std::vector<QLineEdit*>* list : {&NumberEdits_, &VarEdits_})
        for (QLineEdit* edit : *list) {
            // The plain hint is kept as a property because MarkEdit overwrites the tool tip and
            // needs the original to restore it.
            edit->setProperty("Hint", edit->toolTip());
            // textChanged also fires when the program sets a different text, so values loaded by
            // ReadModeAndEdits are checked like typed ones. The first texts from the table were
            // set before this connection and are not checked here.
            connect(edit, &QLineEdit::textChanged, this, [this, edit] { MarkEdit(edit); });
        }
    // Runs last because it measures the finished controls and moves those to the right of a
    // widened one. The result is DesignWidth or more.
    PanelWidth_ = FitPanelRows(ScientificPanel_, DesignWidth);
}

// The window is written to the core first; otherwise reading back would replace what the user has
// just typed with the core's older values. Reading back after the toggle then shows whatever mode
// and edits the core holds.
void TMainForm::ScientificBtnClick() {
    WriteInputs();
    Core_->ToggleScientificPanel();
    ReadModeAndEdits();
    SetScientificPanel(Core_->ScientificPanelVisible);
}

// An edit found in NumberEdits_ is checked as the number at its index, so DeltaEdit_ is number 1,
// in the core's current format. An edit that is not in that list is checked as a variable name. No
// value means the entry is accepted.
std::optional<std::string> TMainForm::EditWarning(QLineEdit* edit) const {
    const auto number = std::find(NumberEdits_.begin(), NumberEdits_.end(), edit);
    if (number != NumberEdits_.end())
        return CheckNumberEdit(static_cast<NumberEdit>(number - NumberEdits_.begin()),
                               S(edit->text()), Core_->Format());
    return CheckVariableEdit(S(edit->text()));
}

void TMainForm::MarkEdit(QLineEdit* edit) {
    const std::optional<std::string> warning = EditWarning(edit);
    // Read from the property, not from the current tool tip, which may already hold an earlier
    // warning; otherwise warnings would pile up with each keystroke.
    const QString hint = edit->property("Hint").toString();
    edit->setStyleSheet(warning ? QStringLiteral("QLineEdit { background: #ffe4e4; }") : QString());
    // A warning goes on a line below the hint, or stands alone where the hint is empty, as for
    // DiffNumXValueEdit. Without a warning the plain hint returns, just as the empty style sheet
    // above removes the red.
    edit->setToolTip(
        warning ? (hint.isEmpty() ? Q(*warning) : hint + QLatin1Char('\n') + Q(*warning)) : hint);
}

// Tests the edits of Core_->Mode but takes their texts from the widgets, so the core's mode has to
// match the window when this is called. It stops at the first text that can't be read, shows one
// warning and returns false.
bool TMainForm::ModeNumbersValid() {
    // The edits each mode reads as numbers, in the order it reads them.
    std::vector<QLineEdit*> edits;
    switch (Core_->Mode) {
    case CalcMode::Iteration:
        // With both texts unreadable, the warning is about DeltaEdit_, because it comes first.
        edits = {DeltaEdit_, StartEdit_};
        break;
    case CalcMode::DiffNum:
        edits = {DiffNumXValueEdit_};
        break;
    case CalcMode::IntgNum:
        edits = {IntgNumFromEdit_, IntgNumToEdit_, IntgNumIntvEdit_};
        break;
    // These modes have no number edits to check, so the list stays empty and the result is true.
    // They are listed by name instead of using a default.
    case CalcMode::Simple:
    case CalcMode::Simplify:
    case CalcMode::Diff:
    case CalcMode::Intg:
        break;
    }
    for (QLineEdit* edit : edits) {
        try {
            // Only the conversion matters here; the number itself is dropped.
            ReadNumberEdit(S(edit->text()), Core_->Format());
        } catch (const EConvertError&) {
            // The message of the check on leaving the edit; a value out of range is left to
            // the mode, whose own message names it.
            ShowEditWarning(edit, *EditWarning(edit));
            return false;
        }
    }
    return true;
}

void TMainForm::ShowEditWarning(QLineEdit* edit, const std::string& warning) {
    // The box and the focus change below can make an edit lose the focus. While the flag is set,
    // StartEditExit returns at once, so no second warning opens on top of the first.
    InExitCheck_ = true;
    ShowMessageBox(this, QMessageBox::Warning, Q(warning));
    // ShowMessageBox gives the focus back to the widget that had it before, which may be a
    // different control, so the faulty edit is focused explicitly afterwards.
    edit->setFocus(Qt::OtherFocusReason);
    InExitCheck_ = false;
}

// Serves whichever edit is passed in, not only StartEdit_; EditWarning picks the check that fits
// it.
void TMainForm::StartEditExit(QLineEdit* edit) {
    if (InExitCheck_)
        return;
    if (const std::optional<std::string> warning = EditWarning(edit))
        ShowEditWarning(edit, *warning);
}

// Copies the window's state to the core as it stands. Texts are not checked on the way, so an
// invalid entry arrives there too.
void TMainForm::WriteInputs() {
    Core_->SetInputText(S(InputMemo_->toPlainText()));
    // The index of the checked button becomes the mode: UseDiffNumBtn is the sixth radio row, so
    // it gives 5. If no button is checked, the mode is Simple.
    const auto checked = std::find_if(ModeButtons_.begin(), ModeButtons_.end(),
                                      [](QRadioButton* b) { return b->isChecked(); });
    Core_->Mode = checked == ModeButtons_.end()
                      ? CalcMode::Simple
                      : static_cast<CalcMode>(checked - ModeButtons_.begin());
    ModeEdits& e = Core_->Edits;
    // Panel, label and radio rows have no field pointer and fall through all three tests. A new
    // edit is carried over as soon as its row names its field.
    for (const PanelItem& item : PanelItems()) {
        if (item.TextField != nullptr)
            e.*item.TextField = S((this->*item.TextEdit)->text());
        else if (item.NumberField != nullptr)
            e.*item.NumberField = (this->*item.NumberEdit)->value();
        else if (item.CheckField != nullptr)
            e.*item.CheckField = (this->*item.CheckBox)->isChecked();
    }
}

void TMainForm::ReadModeAndEdits() {
    // Checking one button unchecks the previous one through the group. The mode must be the index
    // of an existing button.
    ModeButtons_.at(static_cast<std::size_t>(Core_->Mode))->setChecked(true);
    const ModeEdits& e = Core_->Edits;
    // The mirror of the loop in WriteInputs. Spin boxes clamp to their range, so an order of 0 for
    // DiffCountEdit would show as 1.
    for (const PanelItem& item : PanelItems()) {
        if (item.TextField != nullptr)
            (this->*item.TextEdit)->setText(Q(e.*item.TextField));
        else if (item.NumberField != nullptr)
            (this->*item.NumberEdit)->setValue(e.*item.NumberField);
        else if (item.CheckField != nullptr)
            (this->*item.CheckBox)->setChecked(e.*item.CheckField);
    }
}

} // namespace kalmor
