// Formula trees typeset as people write them: 6x, 3x² − 3, √x, eˣ and fractions, as Unicode
// text for a report line and as simple HTML for a rich-text view.
#pragma once

#include <string>

namespace kalmor {

class TKaOperatorNode;

// One line of Unicode text: implicit products (6x), superscript powers, √, |x|, the minus
// sign −, linear fractions (6x/(x² − 1)²).
std::string TypesetText(const TKaOperatorNode& root);

// HTML of the same formula: a stacked fraction at the top (a table of numerator over
// denominator), <sup> powers and an overlined radicand inside.
std::string TypesetHtml(const TKaOperatorNode& root);

} // namespace kalmor
