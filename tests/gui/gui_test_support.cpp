// Support for the window tests: a watchdog that handles modal dialogs and a scratch directory.
#include "tests/gui/gui_test_support.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace kalmor {

// Keeps tests from hanging on modal dialogs. Every 10 ms Poll looks at the active modal widget and
// gives it to the handler queued longest; without one it answers a message box with OK and keeps
// its text, or rejects or closes anything else and lists it as unexpected. ScratchDirectory makes
// one temporary directory on first use.
TModalWatchdog::TModalWatchdog() {
    connect(&Timer_, &QTimer::timeout, this, &TModalWatchdog::Poll);
    Timer_.start(10);
}

TModalWatchdog::~TModalWatchdog() = default;

void TModalWatchdog::OnNextModal(std::function<void(QWidget*)> handler) {
    Handlers_.push_back(std::move(handler));
}

QStringList TModalWatchdog::TakeMessages() {
    QStringList messages;
    messages.swap(Messages_);
    return messages;
}

void TModalWatchdog::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == Current_ || !modal->isVisible())
        return;
    Current_ = modal;
    if (!Handlers_.empty()) {
        // Taken off the queue before it runs: a handler may open another dialog, whose event loop
        // polls again and must find the next handler.
        auto handler = std::move(Handlers_.front());
        Handlers_.pop_front();
        handler(modal);
        return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        Messages_.append(box->text());
        box->done(QMessageBox::Ok);
        return;
    }
    Unexpected_.append(modal->objectName() + QStringLiteral(": ") + modal->windowTitle());
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

const QString& ScratchDirectory() {
    static const QTemporaryDir directory;
    static const QString path = directory.path();
    return path;
}

} // namespace kalmor
