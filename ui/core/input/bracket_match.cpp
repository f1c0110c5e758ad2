// The brackets of a formula while it is typed: the partner of the bracket at the caret and
// the brackets that have none.
#include "ui/core/input/bracket_match.h"

#include <algorithm>

namespace kalmor {

BracketMarks MatchBrackets(std::u16string_view text, int caret) {
    BracketMarks marks;
    const int size = static_cast<int>(text.size());
    // For each bracket its partner, -1 when it has none; other characters are not looked up.
    std::vector<int> partner(text.size(), -1);
    std::vector<int> open;
    for (int i = 0; i < size; ++i) {
        if (text[static_cast<std::size_t>(i)] == u'(') {
            open.push_back(i);
        } else if (text[static_cast<std::size_t>(i)] == u')') {
            if (open.empty()) {
                marks.Unmatched.push_back(i);
                continue;
            }
            partner[static_cast<std::size_t>(i)] = open.back();
            partner[static_cast<std::size_t>(open.back())] = i;
            open.pop_back();
        }
    }
    // The opening brackets left over lie between the closing ones already listed.
    if (!open.empty()) {
        std::vector<int> all;
        all.reserve(marks.Unmatched.size() + open.size());
        std::size_t a = 0;
        std::size_t b = 0;
        while (a < marks.Unmatched.size() || b < open.size())
            if (b == open.size() || (a < marks.Unmatched.size() && marks.Unmatched[a] < open[b]))
                all.push_back(marks.Unmatched[a++]);
            else
                all.push_back(open[b++]);
        marks.Unmatched = std::move(all);
    }
    const auto isBracket = [&](int at) {
        return at >= 0 && at < size &&
               (text[static_cast<std::size_t>(at)] == u'(' ||
                text[static_cast<std::size_t>(at)] == u')');
    };
    const int at = isBracket(caret - 1) ? caret - 1 : isBracket(caret) ? caret : -1;
    if (at >= 0 && partner[static_cast<std::size_t>(at)] >= 0) {
        marks.Open = std::min(at, partner[static_cast<std::size_t>(at)]);
        marks.Close = std::max(at, partner[static_cast<std::size_t>(at)]);
    }
    return marks;
}

} // namespace kalmor
