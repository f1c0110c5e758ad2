// The program's message boxes: its title, an OK button, and paths that are never broken.
#include "ui/gui/message_box.h"

#include <QApplication>
#include <QPointer>
#include <QRegularExpression>

#include "ui/gui/app_info.h"

namespace kalmor {

QString MessageBoxText(const QString &text) {
    if (!text.contains(QLatin1Char('/')))
        return text;
    // A label breaks a long word anywhere, and a path after each "/".
    QString html;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (qsizetype l = 0; l < lines.size(); ++l) {
        if (l > 0)
            html += QStringLiteral("<br>");
        const QStringList words = lines[l].split(QLatin1Char(' '));
        for (qsizetype w = 0; w < words.size(); ++w) {
            if (w > 0)
                html += QLatin1Char(' ');
            const QString word = words[w].toHtmlEscaped();
            html += words[w].contains(QLatin1Char('/'))
                        ? QStringLiteral("<nobr>") + word + QStringLiteral("</nobr>")
                        : word;
        }
    }
    return html;
}

void ShowMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &text) {
    QMessageBox box(icon, QString::fromLatin1(TAppInfo::Title), MessageBoxText(text),
                    QMessageBox::Ok, parent);
    if (box.text() != text)
        box.setTextFormat(Qt::RichText);
    const QPointer<QWidget> focus = QApplication::focusWidget();
    box.exec();
    if (focus != nullptr && focus->isVisible())
        focus->setFocus(Qt::OtherFocusReason);
}

} // namespace kalmor
