// The history of calculated formulas, most recent first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kalmor {

class History {
  public:
    static constexpr std::int16_t DefaultMaxCount = 20;

    // Moves an exact match (case matters) to the top or inserts text there, then removes the
    // oldest entry if there are more than MaxCount: at most one removal per call, so a history
    // loaded beyond MaxCount keeps its length.
    void Add(std::string_view text);
    // Appends at the end without any check (loading).
    void Append(std::string_view text);
    void Clear() { Entries_.clear(); }

    const std::vector<std::string>& Entries() const { return Entries_; }
    int Count() const { return static_cast<int>(Entries_.size()); }
    bool Empty() const { return Entries_.empty(); }

    std::int16_t MaxCount = DefaultMaxCount;

  private:
    std::vector<std::string> Entries_;
};

} // namespace kalmor
