// The window fonts by pixel size, with metric-compatible stand-ins where the named face is missing.
#include "ui/gui/pixel_font.h"

#include <QStringList>

namespace kalmor {

// The size is in pixels, not points, so text keeps its proportion to layouts given in fixed pixel
// coordinates, whatever the screen's resolution setting.
QFont PixelFont(int pixels, bool bold, bool italic, TFontFace face) {
    QFont font;
    if (face == TFontFace::Sans) {
        // Qt tries the families in this order and takes the first one installed.
        font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                          QStringLiteral("Arimo"), QStringLiteral("Nimbus Sans"),
                          QStringLiteral("Helvetica")});
        // Guides the choice of a substitute when none of the listed families exists.
        font.setStyleHint(QFont::SansSerif);
    } else {
        font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                          QStringLiteral("Tinos"), QStringLiteral("Nimbus Roman"),
                          QStringLiteral("Times")});
        font.setStyleHint(QFont::Serif);
    }
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace kalmor
