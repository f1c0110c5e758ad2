// The progress dialog of a long calculation: shown once the work lasts a moment, modal, with
// a button that cancels it.
#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>

class QProgressDialog;
class QWidget;

namespace kalmor {

class TCalcProgress {
  public:
    // Delay before a running calculation shows its progress dialog.
    static constexpr int DelayMs = 500;
    // Room beside the dialog's title for the window frame's buttons.
    static constexpr int TitleReserve = 160;

    explicit TCalcProgress(QWidget* parent) : Parent_(parent) {}
    ~TCalcProgress();
    TCalcProgress(const TCalcProgress&) = delete;
    TCalcProgress& operator=(const TCalcProgress&) = delete;

    // Starts the clock of a calculation; title names what runs.
    void Start(const QString& title);
    // The calculation's report: shows the dialog once the delay has passed and keeps the
    // window responsive. True when the user cancelled.
    bool Report(std::uint64_t done, std::uint64_t total);
    // Closes the dialog of the calculation that ended.
    void Finish();

  private:
    QWidget* Parent_;
    QString Title_;
    qint64 StartMs_ = 0;
    QProgressDialog* Dialog_ = nullptr;
};

} // namespace kalmor
