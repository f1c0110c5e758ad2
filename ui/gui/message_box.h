// The program's message boxes: its title, an OK button, and paths that are never broken.
#pragma once

#include <QMessageBox>
#include <QString>

namespace kalmor {

// The text as the box shows it: a word holding a path ("/") gets a word joiner (U+2060) after
// each "/" and "-" inside it, so that no line ends within the path.
QString MessageBoxText(const QString& text);

// Shows text (plain) modally under the program's title; the focus returns where it was.
void ShowMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text);

} // namespace kalmor
