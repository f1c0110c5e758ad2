// The program's message boxes: its title, an OK button, and paths that are never broken.
#include "ui/gui/message_box.h"

#include <QApplication>
#include <QPointer>

#include "ui/gui/app_info.h"

namespace kalmor {

QString MessageBoxText(const QString& text) {
    constexpr QChar WordJoiner(0x2060);
    QStringList words = text.split(QLatin1Char(' '));
    for (QString& word : words) {
        if (!word.contains(QLatin1Char('/')))
            continue;
        QString joined;
        for (qsizetype i = 0; i < word.size(); ++i) {
            joined += word[i];
            if ((word[i] == QLatin1Char('/') || word[i] == QLatin1Char('-')) && i + 1 < word.size())
                joined += WordJoiner;
        }
        word = joined;
    }
    return words.join(QLatin1Char(' '));
}

void ShowMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, QString::fromLatin1(TAppInfo::Title), MessageBoxText(text),
                    QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    const QPointer<QWidget> focus = QApplication::focusWidget();
    // Mapped, in front and active before it takes the input, so the window never looks frozen
    // behind a box that is not shown.
    box.setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    box.show();
    box.raise();
    box.activateWindow();
    box.exec();
    if (focus != nullptr && focus->isVisible())
        focus->setFocus(Qt::OtherFocusReason);
}

} // namespace kalmor
