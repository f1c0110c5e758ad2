// The application's set-up before any window: names, desktop file and Qt's own texts.
#pragma once

class QLocale;

namespace kalmor {

// Names the application for the desktop. No display name is set: Qt would append it to every
// window title. Installs Qt's own texts (standard context menus, dialog buttons) in German
// when the system locale is German.
void SetUpApplication();

// Installs Qt's German translation when locale is German; false when it is not or when the
// translation is not installed.
bool InstallQtTranslation(const QLocale& locale);

} // namespace kalmor
