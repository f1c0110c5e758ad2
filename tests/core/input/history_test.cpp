// Tests of the formula history: exact-match moves, the MaxCount bound, loaded histories.
#include "ui/core/input/history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalmor {
namespace {

// Runs add sequences from a table through a new History each and compares the whole entry list,
// newest first. A case sets the bound, fills the history with Append as loading would, and then
// calls Add, whose moves and removals are what is checked.
struct HistoryCase {
    const char* Note;
    std::vector<std::string> Loaded; // appended first, in this order
    // Add removes at most one old entry per call. With a bound of 2 and five entries loaded,
    // adding f and g drops a and b, and the length stays at 5.
    std::int16_t MaxCount;
    std::vector<std::string> Added;
    std::vector<std::string> Expected;
};

TEST(HistoryTest, AddMovesMatchesAndRemovesOneOldEntry) {
    const std::vector<HistoryCase> cases = {
        {"same formula twice: one entry", {}, 20, {"1+2", "1+2"}, {"1+2"}},
        {"an earlier formula moves to the top", {}, 20, {"a", "b", "c", "a"}, {"a", "c", "b"}},
        {"the match is case-sensitive", {}, 20, {"sin(x)", "Sin(x)"}, {"Sin(x)", "sin(x)"}},
        {"a blank makes another entry", {}, 20, {" 1", "1"}, {"1", " 1"}},
        {"full history: the oldest goes", {"4", "3", "2", "1"}, 4, {"5"}, {"5", "4", "3", "2"}},
        {"full history, match: nothing goes", {"4", "3", "2", "1"}, 4, {"2"}, {"2", "4", "3", "1"}},
        {"loaded beyond MaxCount keeps its length",
         {"e", "d", "c", "b", "a"},
         2,
         {"f", "g"},
         {"g", "f", "e", "d", "c"}},
        {"only the first of duplicates loaded moves", {"x", "y", "x"}, 20, {"x"}, {"x", "y", "x"}},
        {"MaxCount 0 keeps nothing new", {}, 0, {"1"}, {}},
    };
    for (const HistoryCase& c : cases) {
        History history;
        history.MaxCount = c.MaxCount;
        // Append puts each text at the end and ignores the bound, so Loaded reads in the same
        // order as Entries. Add puts its text in front.
        for (const std::string& text : c.Loaded)
            history.Append(text);
        for (const std::string& text : c.Added)
            history.Add(text);
        EXPECT_EQ(history.Entries(), c.Expected) << c.Note;
    }
}

} // namespace
} // namespace kalmor
