// The application's set-up before any window: names, desktop file and Qt's own texts.
#include "ui/gui/app_setup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "ui/gui/app_info.h"

namespace kalmor {

// Gives the application its identity, then passes the system locale to InstallQtTranslation, which
// needs the QApplication to exist already because it parents the translator to qApp.
void SetUpApplication() {
    QApplication::setApplicationName(QStringLiteral("kalmor"));
    QApplication::setApplicationVersion(QString::fromLatin1(TAppInfo::Version));
    QApplication::setDesktopFileName(QString::fromLatin1(TAppInfo::DesktopId));
    InstallQtTranslation(QLocale::system());
}

bool InstallQtTranslation(const QLocale& locale) {
    if (locale.language() != QLocale::German)
        return false;
    auto* translator = new QTranslator(qApp);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // A failed load leaves nothing to install, so the translator is deleted here rather than
        // kept under qApp until exit.
        delete translator;
        return false;
    }
    return QApplication::installTranslator(translator);
}

} // namespace kalmor
