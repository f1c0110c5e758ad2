// The program icon, painted in code from the same shapes as data/kalmor.svg.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace kalmor {

// The icon at size x size pixels on a transparent background.
QPixmap ProgramIconPixmap(int size);
QIcon ProgramIcon();

} // namespace kalmor
