// Incremental search over the history: which entries hold the typed text, in their formula
// or in the result it gave, without regard to letter case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kalmor {

class HistorySearch {
  public:
    // The entries, newest first, with the result text each gave (empty when unknown).
    void SetEntries(const std::vector<std::string>& formulas,
                    const std::vector<std::string>& results);

    // The indexes of the entries that contain query, newest first (a line break of a formula
    // counts as a blank). A query that extends the
    // previous one only looks through the previous matches.
    const std::vector<int>& Find(std::string_view query);

    const std::vector<int>& Matches() const { return Matches_; }

  private:
    std::vector<std::string> Folded_; // formula, a line feed, result; letter case folded
    std::string Query_;
    std::vector<int> Matches_;
};

// The text with ASCII letters and the Latin-1 capitals (UTF-8) made small.
std::string FoldCase(std::string_view text);

} // namespace kalmor
