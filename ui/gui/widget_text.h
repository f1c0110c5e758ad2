// Small helpers of the window's files: texts between Qt and the core, and named widgets.
#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/message_template.h"

namespace kalmor {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

inline std::string S(const QString& text) { return text.toStdString(); }

// A text of a message table with its placeholders %1 … %9 filled by parts.
inline QString QText(std::string_view text, std::initializer_list<std::string_view> parts = {}) {
    const std::string filled = FillMessage(text, parts);
    return QString::fromUtf8(filled.data(), static_cast<qsizetype>(filled.size()));
}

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
