// A window's placement between its geometry and the plain values the settings file keeps.
#pragma once

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "ui/core/settings/window_placement.h"

namespace kalmor {

// Puts the window where the placement says; a placement on a screen that is gone would hide
// the window, so it then keeps its own.
inline void ApplyPlacement(QWidget& window, const WindowPlacement& placement) {
    const QRect stored(placement.Left, placement.Top, placement.Width, placement.Height);
    if (!placement.Valid || !stored.isValid() ||
        QGuiApplication::screenAt(stored.center()) == nullptr)
        return;
    window.setGeometry(stored);
    if (placement.Maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

// The window's placement: its normal geometry, and whether it is maximised.
inline WindowPlacement PlacementOf(const QWidget& window) {
    const QRect normal =
        window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
    return {true, normal.x(), normal.y(), normal.width(), normal.height(), window.isMaximized()};
}

} // namespace kalmor
