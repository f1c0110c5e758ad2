// The progress dialog of a long calculation.
#include "ui/gui/calc_progress.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProgressDialog>

#include <algorithm>

#include "ui/gui/widget_text.h"
#include "ui/gui/window_texts.h"

namespace kalmor {

// Times a calculation and creates its cancel dialog only when a report arrives at least DelayMs
// after Start, so shorter work runs without one. A null Dialog_ means that no dialog has been
// created for the current run. Finish deletes the dialog and resets the pointer, so it may be
// called repeatedly, and both Start and the destructor rely on that.
TCalcProgress::~TCalcProgress() { Finish(); }

void TCalcProgress::Start(const QString& title) {
    Finish();
    Title_ = title;
    StartMs_ = QDateTime::currentMSecsSinceEpoch();
}

bool TCalcProgress::Report(std::uint64_t done, std::uint64_t total) {
    if (Dialog_ == nullptr) {
        if (QDateTime::currentMSecsSinceEpoch() - StartMs_ < DelayMs)
            return false;
        Dialog_ = new QProgressDialog(QText(UiCalculating), QText(UiCancel), 0, 1000, Parent_);
        Dialog_->setObjectName(QStringLiteral("ProgressDialog"));
        // The title names what runs, and the dialog is wide enough to show it whole.
        Dialog_->setWindowTitle(Title_);
        Dialog_->setMinimumWidth(Dialog_->fontMetrics().horizontalAdvance(Title_) * 3 / 2 +
                                 TitleReserve);
        Dialog_->setWindowModality(Qt::ApplicationModal);
        Dialog_->setMinimumDuration(0);
        Dialog_->setAutoClose(false);
        Dialog_->setAutoReset(false);
        Dialog_->show();
    }
    const int value = total == 0 ? 0 : static_cast<int>(done * 1000 / total);
    // The bar counts thousandths, so 1 of 3 gives 333; stopping at 999 keeps it short of its
    // maximum until Finish removes the dialog.
    Dialog_->setValue(std::clamp(value, 0, 999));
    QCoreApplication::processEvents();
    return Dialog_->wasCanceled();
}

void TCalcProgress::Finish() {
    delete Dialog_;
    Dialog_ = nullptr;
}

} // namespace kalmor
