// The history of calculated formulas, most recent first.
#include "ui/core/history.h"

#include <algorithm>

namespace kalmor {

void History::Add(std::string_view text) {
    const auto match = std::find(Entries_.begin(), Entries_.end(), text);
    if (match != Entries_.end())
        Entries_.erase(match);
    Entries_.insert(Entries_.begin(), std::string(text));
    if (Count() > MaxCount)
        Entries_.pop_back();
}

void History::Append(std::string_view text) { Entries_.emplace_back(text); }

} // namespace kalmor
