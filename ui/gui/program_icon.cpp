// The program icon, painted in code from the same shapes as data/kalmor.svg.
#include "ui/gui/program_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace kalmor {

QPixmap ProgramIconPixmap(int size) {
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content, so it must be cleared before the first shape is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Everything below is in units of the 64 grid; a size of 32 scales by 0.5. The divisor is a
    // double because integer division would give 0 for sizes under 64.
    painter.scale(size / 64.0, size / 64.0);
    painter.setPen(Qt::NoPen);

    // Body, display and keys on the 64 x 64 grid of the SVG file.
    painter.setBrush(QColor(0x2b, 0x57, 0x97));
    painter.drawRoundedRect(QRectF(4, 4, 56, 56), 10, 10);
    painter.setBrush(QColor(0xe8, 0xf0, 0xe0));
    painter.drawRoundedRect(QRectF(12, 12, 40, 14), 3, 3);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            // The last key of the lower row gets the accent colour and, further down, the two
            // bars.
            const bool equals = row == 1 && column == 2;
            painter.setBrush(equals ? QColor(0xf0, 0xa0, 0x30) : QColor(0xff, 0xff, 0xff));
            // Steps of 14 leave gaps: columns start at 12, 26 and 40, rows at 32 and 46.
            painter.drawRoundedRect(QRectF(12 + 14 * column, 32 + 14 * row, 12, 10), 2, 2);
        }
    }
    painter.setBrush(QColor(0x2b, 0x57, 0x97));
    painter.drawRect(QRectF(43, 49, 6, 1.5));
    painter.drawRect(QRectF(43, 52.5, 6, 1.5));

    QPainterPath wave(QPointF(15, 19));
    wave.cubicTo(19, 12, 23, 12, 26.3, 19);
    wave.cubicTo(29.6, 26, 33.6, 26, 37.6, 19);
    wave.cubicTo(41.6, 12, 45, 12, 49, 19);
    // Without this the current brush would fill the open curve.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x2b, 0x57, 0x97), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(wave);
    return pixmap;
}

QIcon ProgramIcon() {
    QIcon icon;
    // Each size is painted separately, so small icons are not scaled down from a large one.
    for (const int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(ProgramIconPixmap(size));
    return icon;
}

} // namespace kalmor
