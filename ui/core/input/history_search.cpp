// Incremental search over the history: which entries hold the typed text, in their formula
// or in the result it gave, without regard to letter case.
#include "ui/core/input/history_search.h"

namespace kalmor {

std::string FoldCase(std::string_view text) {
    std::string folded(text);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const auto c = static_cast<unsigned char>(folded[i]);
        if (c >= 'A' && c <= 'Z') {
            folded[i] = static_cast<char>(c + ('a' - 'A'));
        } else if (c == 0xC3 && i + 1 < folded.size()) {
            // U+00C0 to U+00DE except U+00D7 (the times sign) are capitals of U+00E0 on.
            const auto next = static_cast<unsigned char>(folded[i + 1]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97)
                folded[i + 1] = static_cast<char>(next + 0x20);
            ++i;
        }
    }
    return folded;
}

void HistorySearch::SetEntries(const std::vector<std::string>& formulas,
                               const std::vector<std::string>& results) {
    Folded_.clear();
    Folded_.reserve(formulas.size());
    for (std::size_t i = 0; i < formulas.size(); ++i) {
        // Line breaks are searched as the blanks the list shows for them.
        std::string text;
        const std::string folded = FoldCase(formulas[i]);
        for (std::size_t at = 0; at < folded.size(); ++at) {
            const bool lineBreak =
                folded[at] == '\r' && at + 1 < folded.size() && folded[at + 1] == '\n';
            text += lineBreak ? ' ' : folded[at];
            at += lineBreak ? 1 : 0;
        }
        if (i < results.size() && !results[i].empty()) {
            text += '\n'; // a query never matches across it
            text += FoldCase(results[i]);
        }
        Folded_.push_back(std::move(text));
    }
    Query_.clear();
    Matches_.resize(Folded_.size());
    for (std::size_t i = 0; i < Matches_.size(); ++i)
        Matches_[i] = static_cast<int>(i);
}

const std::vector<int>& HistorySearch::Find(std::string_view query) {
    std::string folded = FoldCase(query);
    if (!folded.starts_with(Query_)) {
        Matches_.resize(Folded_.size());
        for (std::size_t i = 0; i < Matches_.size(); ++i)
            Matches_[i] = static_cast<int>(i);
    }
    if (folded.find('\n') != std::string::npos) {
        Matches_.clear(); // no entry holds a line feed but the one between formula and result
    } else if (!folded.empty()) {
        std::size_t kept = 0;
        for (const int index : Matches_)
            if (Folded_[static_cast<std::size_t>(index)].find(folded) != std::string::npos)
                Matches_[kept++] = index;
        Matches_.resize(kept);
    }
    Query_ = std::move(folded);
    return Matches_;
}

} // namespace kalmor
