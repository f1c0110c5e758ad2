// The graph window's area between two curves: the dialog asking for the curves and the
// interval, the shading and the value with its receipt.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include <limits>

#include "ui/core/curves/curve_area.h"
#include "ui/core/input/number_edit.h"
#include "ui/core/session/calculator.h"
#include "ui/gui/graph_view.h"
#include "ui/gui/graph_window.h"
#include "ui/gui/widget_text.h"
#include "ui/gui/window_texts.h"

namespace kalmor {

namespace {

// Shades the area between two curves of the graph and writes its value into the message label.
// AskArea runs a modal dialog and turns its choices into two curve indexes and an optional
// interval; ShowArea has AreaBetween do the calculation and then replaces the Between part of the
// view's overlay. The x axis travels between them as XAxis, the largest size_t, which is no index
// of a formula. Unreadable numbers and failed calculations end as red text in the same label.
constexpr std::size_t XAxis = std::numeric_limits<std::size_t>::max();

} // namespace

// Returns true when an area is shown. An index at or beyond the number of formulas stands for the
// x axis: with two formulas 0 and 1 are curves, while 2 and XAxis both mean the axis.
bool GraphWindow::ShowArea(std::size_t first, std::size_t second,
                           std::optional<AnalysisRange> range) {
    // Gives the x axis the formula "0", so that AreaBetween can treat it like the other curves.
    const auto formula = [this](std::size_t i) {
        return i < Formulas_.size() ? Formulas_[i] : std::string("0");
    };
    const GraphViewport view = View_->View();
    const CurveArea area = AreaBetween(Calculator_, formula(first), formula(second), Variable_,
                                       range, AnalysisRange{view.XMin, view.XMax});
    // Changes a copy and hands it back whole, so the other parts of the overlay survive.
    GraphOverlay overlay = View_->Overlay();
    if (!area.Error.empty()) {
        // A failure also takes away the shading of an earlier area, and its receipt in the
        // tooltip, so that neither stands beside the error.
        overlay.Between.reset();
        View_->SetOverlay(std::move(overlay));
        Message_->setStyleSheet(QStringLiteral("color: #b00000"));
        Message_->setText(Q(area.Error));
        Message_->setToolTip(QString());
        return false;
    }
    // The limits come from the result, because range may be empty.
    overlay.Between =
        GraphAreaShade{first < Formulas_.size() ? first : XAxis,
                       second < Formulas_.size() ? second : XAxis, area.From, area.To};
    View_->SetOverlay(std::move(overlay));
    Message_->setStyleSheet(QString());
    Message_->setText(Q(AreaLine(area, Variable_, Calculator_.Format())));
    Message_->setToolTip(Q(area.Receipt.Lines("")).trimmed());
    return true;
}

void GraphWindow::AskArea() {
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("GraphAreaDialog"));
    dialog.setWindowTitle(QText(UiAreaTitle));
    auto* first = new QComboBox(&dialog);
    auto* second = new QComboBox(&dialog);
    first->setObjectName(QStringLiteral("AreaFirstCombo"));
    second->setObjectName(QStringLiteral("AreaSecondCombo"));
    for (QComboBox* combo : {first, second}) {
        for (const std::string& f : Formulas_)
            combo->addItem(Q(f));
        combo->addItem(QText(UiAreaXAxis));
    }
    // The axis is the last item, at index Formulas_.size(). Three formulas preselect the second
    // one, index 1; a single formula gives size 1 and so the axis.
    second->setCurrentIndex(Formulas_.size() > 1 ? 1 : static_cast<int>(Formulas_.size()));
    auto* from = new QLineEdit(&dialog);
    auto* to = new QLineEdit(&dialog);
    from->setObjectName(QStringLiteral("AreaFromEdit"));
    to->setObjectName(QStringLiteral("AreaToEdit"));
    for (QLineEdit* edit : {from, to})
        edit->setPlaceholderText(QText(UiAreaOuterIntersection));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    auto* layout = new QFormLayout(&dialog);
    layout->addRow(QText(UiAreaFirst), first);
    layout->addRow(QText(UiAreaSecond), second);
    layout->addRow(QText(UiAreaFrom), from);
    layout->addRow(QText(UiAreaTo), to);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::optional<AnalysisRange> range;
    // Two blank edits leave range empty. One filled edit is enough to have both read.
    if (!from->text().trimmed().isEmpty() || !to->text().trimmed().isEmpty()) {
        try {
            const NumberFormat format = Calculator_.Format();
            range = AnalysisRange{ReadNumberEdit(from->text().toStdString(), format),
                                  ReadNumberEdit(to->text().toStdString(), format)};
        } catch (const std::exception& e) {
            Message_->setStyleSheet(QStringLiteral("color: #b00000"));
            Message_->setText(QString::fromUtf8(e.what()));
            return;
        }
    }
    // The combos were filled in the order of Formulas_, so a position in them is also the
    // formula's index.
    const auto index = [this](const QComboBox* combo) {
        const auto i = static_cast<std::size_t>(combo->currentIndex());
        return i < Formulas_.size() ? i : XAxis;
    };
    ShowArea(index(first), index(second), range);
}

} // namespace kalmor
