// The brackets of a formula while it is typed: the partner of the bracket at the caret and
// the brackets that have none.
#pragma once

#include <string_view>
#include <vector>

namespace kalmor {

struct BracketMarks {
    // The pair at the caret (positions of "(" and ")"), or -1 for both.
    int Open = -1;
    int Close = -1;
    // Every bracket without a partner, in text order.
    std::vector<int> Unmatched;
};

// Positions count UTF-16 units, as the input box does (brackets are single units). The
// bracket at the caret is the one just before it, else the one just after it; an unmatched
// one there gives no pair.
BracketMarks MatchBrackets(std::u16string_view text, int caret);

} // namespace kalmor
