// A small stepper: two arrow buttons that move a position between a minimum and a maximum.
#include "ui/gui/stepper.h"

#include <QToolButton>

#include <algorithm>

#include "ui/gui/widget_text.h"
#include "ui/gui/window_texts.h"

namespace kalmor {

// Steps a position up or down by one within limits, through two arrow buttons that share the
// widget's width. Both buttons go through SetPosition, which clamps, ignores a step that changes
// nothing and emits Clicked for the others. SetMaximum can move the position too, but silently;
// until it sets a maximum above 0 both limits are 0 and the buttons have no effect.
TStepper::TStepper(QWidget* parent)
    : QWidget(parent), Down_(new QToolButton(this)), Up_(new QToolButton(this)) {
    Down_->setArrowType(Qt::LeftArrow);
    Up_->setArrowType(Qt::RightArrow);
    Down_->setObjectName(QStringLiteral("ScrollerDown"));
    Up_->setObjectName(QStringLiteral("ScrollerUp"));
    Down_->setAccessibleName(QText(UiPreviousPage));
    Up_->setAccessibleName(QText(UiNextPage));
    Down_->setFocusPolicy(Qt::NoFocus);
    Up_->setFocusPolicy(Qt::NoFocus);
    Down_->setAutoRepeat(true);
    Up_->setAutoRepeat(true);
    connect(Down_, &QToolButton::clicked, this, [this] { SetPosition(Position_ - 1); });
    connect(Up_, &QToolButton::clicked, this, [this] { SetPosition(Position_ + 1); });
}

// A maximum below the minimum is raised to it. The position is pulled in without Clicked: at
// position 5, SetMaximum(3) leaves 3, and the caller has to update its own view.
void TStepper::SetMaximum(int maximum) {
    Maximum_ = std::max(maximum, Minimum_);
    Position_ = std::clamp(Position_, Minimum_, Maximum_);
}

void TStepper::SetPosition(int position) {
    position = std::clamp(position, Minimum_, Maximum_);
    if (position == Position_)
        return;
    // Stored before the signal, so that a slot calling Position() reads the new value.
    Position_ = position;
    emit Clicked(Position_);
}

void TStepper::resizeEvent(QResizeEvent*) {
    const int half = width() / 2;
    Down_->setGeometry(0, 0, half, height());
    // The right button takes the odd pixel: a width of 25 gives 12 and 13.
    Up_->setGeometry(half, 0, width() - half, height());
}

} // namespace kalmor
