// Small helpers of the window's files: texts between Qt and the core, and named widgets.
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace kalmor {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

inline std::string S(const QString& text) { return text.toStdString(); }

inline QStringList QNames(const std::vector<std::string>& names) {
    QStringList result;
    for (const std::string& name : names)
        result.append(Q(name));
    return result;
}

// The text with every line break (CR or LF) turned into one blank.
inline QString OneLine(QString text) {
    return text.replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// The widget with its object name (for tests) and accessible name (for screen readers).
template <typename W> W* Named(W* widget, const char* name, const QString& accessible = {}) {
    widget->setObjectName(QString::fromLatin1(name));
    if (!accessible.isEmpty())
        widget->setAccessibleName(accessible);
    return widget;
}

} // namespace kalmor
