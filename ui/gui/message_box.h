// The program's message boxes: its title, an OK button, and paths that are never broken.
#pragma once

#include <QMessageBox>
#include <QString>

namespace kalmor {

// The text as the box shows it: plain, or rich text in which a word holding a path ("/")
// stays on one line.
QString MessageBoxText(const QString &text);

// Shows text modally under the program's title; the focus returns where it was.
void ShowMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &text);

} // namespace kalmor
