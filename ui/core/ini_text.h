// INI text as the settings library reads it: its items, and the one kind it cannot write back.
#pragma once

#include <string>
#include <string_view>

namespace kalmor {

// The signature that the library drops from the start of a text it reads.
inline constexpr std::string_view IniSignature = "\xEF\xBB\xBF";

// text with every section line that the library would leave open made a closed one. The
// library reads an item "[" (blanks and line breaks may follow) whose name meets a line break
// before a "]" as garbage, yet lets the keys after it name their section by the bytes from that
// name on, line break included; a save writes that name over two lines and every save adds one.
// Such an item "[name" becomes "[[name]": its keys stay together, in a section that no key
// of ours is read from (as before), and that a save writes back unchanged. Every other byte
// stays as it is; what the library writes has no such item, so its text is returned unchanged,
// and so is a text returned by this function. The library stops reading at a zero byte, and so
// does the search.
std::string WellFormedIniText(std::string_view text);

} // namespace kalmor
