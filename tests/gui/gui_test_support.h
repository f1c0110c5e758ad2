// Support for the window tests: a watchdog that handles modal dialogs and a scratch directory.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>
#include <functional>
#include <ostream>

#include "engine/platform/number_format.h"

class QWidget;

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace kalmor {

// The window tests run the German window: numbers with the decimal comma.
inline constexpr NumberFormat GermanNumbers{','};

// Watches for modal dialogs. A dialog with a queued handler is given to it; a message box
// without one is recorded and closed; any other modal dialog is recorded as unexpected and
// rejected, so no test ever hangs on a box it did not expect.
class TModalWatchdog : public QObject {
    Q_OBJECT
  public:
    TModalWatchdog();
    ~TModalWatchdog() override;

    // Handles the next modal dialog that opens.
    void OnNextModal(std::function<void(QWidget*)> handler);
    // Texts of the message boxes closed so far; taking them empties the list.
    QStringList TakeMessages();
    QStringList Unexpected() const { return Unexpected_; }

  private:
    void Poll();

    QTimer Timer_;
    QPointer<QWidget> Current_;
    std::deque<std::function<void(QWidget*)>> Handlers_;
    QStringList Messages_;
    QStringList Unexpected_;
};

// The test run's working directory, where the settings file lands.
const QString& ScratchDirectory();

} // namespace kalmor
