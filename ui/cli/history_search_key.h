// The console's Ctrl+R: a search back through the line history as one types, with a German
// prompt ("(Suche: 'text') ") in place of the line editor's own ("bck:").
#pragma once

#include <string>
#include <vector>

namespace kalmor {

// Before the line editor starts: its keys are read through the search's reader, which hands
// over the Enter that ends a search.
void PrepareHistorySearch();
// Binds Ctrl+R to the search over lines (oldest first; the vector must outlive the session)
// and names prompt as the one to return to.
void BindHistorySearch(const std::vector<std::string>& lines, const char* prompt);

} // namespace kalmor
