// Fitting the rows of a panel of fixed geometry to the texts its controls must show whole.
#include "ui/gui/panel_fit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QWidget>

#include <algorithm>

namespace kalmor {

namespace {

// The width w needs to show its text whole (its own width for the other controls).
int NeededWidth(const QWidget* w) {
    const auto* button = qobject_cast<const QAbstractButton*>(w);
    if (qobject_cast<const QAbstractSpinBox*>(w) != nullptr ||
        (button != nullptr && !button->text().isEmpty()))
        return std::max(w->width(), w->sizeHint().width());
    return w->width();
}

} // namespace

int FitPanelRows(QWidget* panel, int minimum) {
    const QList<QWidget*> rows = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    int designRight = 0;
    for (const QWidget* row : rows)
        for (const QWidget* control : row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            designRight = std::max(designRight, control->geometry().right() + 1);
    const int margin = std::max(0, minimum - designRight);
    int needed = minimum;
    for (QWidget* row : rows) {
        QList<QWidget*> controls = row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        std::sort(controls.begin(), controls.end(), [](const QWidget* a, const QWidget* b) {
            return a->x() != b->x() ? a->x() < b->x() : a->y() < b->y();
        });
        int shift = 0;
        for (QWidget* control : controls) {
            // Only what changes is set: a label that was never sized keeps fitting its text.
            const int grow = NeededWidth(control) - control->width();
            if (shift != 0)
                control->move(control->x() + shift, control->y());
            if (grow > 0)
                control->resize(control->width() + grow, control->height());
            shift += grow;
            needed = std::max(needed, control->geometry().right() + 1 + margin);
        }
    }
    for (QWidget* row : rows)
        row->resize(std::max(row->width(), needed), row->height());
    return needed;
}

} // namespace kalmor
