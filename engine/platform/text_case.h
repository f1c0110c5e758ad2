// Upper-casing and case-insensitive comparison of names: ASCII and the letters of
// Windows-1252, on UTF-8 text (ä becomes Ä; ß stays ß).
#pragma once

#include <string>
#include <string_view>

namespace kalmor {

std::string UpperCase(std::string_view text);

// < 0, 0 or > 0 as a sorts before, equal to or after b, without regard to letter case.
int CompareText(std::string_view a, std::string_view b);

inline bool SameText(std::string_view a, std::string_view b) { return CompareText(a, b) == 0; }

} // namespace kalmor
