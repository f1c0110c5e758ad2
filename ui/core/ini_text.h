// INI text as the settings library reads it: its items, and the one kind it cannot write back.
#pragma once

#include <string>
#include <string_view>

namespace kalmor {

// The signature that the library drops from the start of a text it reads.
inline constexpr std::string_view IniSignature = "\xEF\xBB\xBF";

// text with each section line that the library would leave open closed. The library skips an
// item "[" (blanks and line breaks may follow) whose name meets a line break before a "]", yet
// the keys after it take as their section the bytes from that name on, line break included, so
// that every save adds a line. "[name" becomes "[[name]": its keys stay together, in a section
// that none of ours is (as before) and that a save writes back unchanged. Every other byte
// stays; the library's own output has no open section line and comes back unchanged, as does
// the result itself. Like the library, the search stops at a zero byte.
std::string WellFormedIniText(std::string_view text);

} // namespace kalmor
