// The history of calculated formulas, most recent first.
#include "ui/core/input/history.h"

#include <algorithm>

namespace kalmor {

void History::Add(std::string_view text) {
    // Moving an entry up allocates nothing, and inserting either succeeds or changes nothing,
    // so a failing allocation never loses an entry.
    const auto match = std::find(Entries_.begin(), Entries_.end(), text);
    if (match != Entries_.end())
        std::rotate(Entries_.begin(), match, match + 1);
    else
        Entries_.insert(Entries_.begin(), std::string(text));
    if (Count() > MaxCount)
        Entries_.pop_back();
}

void History::Append(std::string_view text) { Entries_.emplace_back(text); }

} // namespace kalmor
