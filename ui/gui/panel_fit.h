// Fitting the rows of a panel of fixed geometry to the texts its controls must show whole.
#pragma once

class QWidget;

namespace kalmor {

// Each child of panel is one row of controls at fixed places. A spin box or a captioned button
// narrower than its text needs is widened and the controls right of it move along; a row
// grows to hold its controls. Returns the width the rows need: at least minimum, and the
// rightmost control plus the margin it has in minimum.
int FitPanelRows(QWidget* panel, int minimum);

} // namespace kalmor
