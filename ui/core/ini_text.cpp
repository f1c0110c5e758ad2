// INI text as the settings library reads it: its items, and the one kind it cannot write back.
#include "ui/core/ini_text.h"

#include <algorithm>

namespace kalmor {
namespace {

// The library's blanks between items, line breaks included.
bool IsIniSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

} // namespace

std::string WellFormedIniText(std::string_view text) {
    const std::size_t start = text.starts_with(IniSignature) ? IniSignature.size() : 0;
    const std::size_t end = std::min(text.find('\0', start), text.size());
    std::string out;
    std::size_t copied = 0;
    std::size_t i = start;
    // Every item begins at the first byte after the blanks and ends at a line break: a comment,
    // a key line (with or without "=") and a section line alike; only "[" reads on over blanks
    // and line breaks to the start of the name.
    while (true) {
        while (i < end && IsIniSpace(text[i]))
            ++i;
        if (i == end)
            break;
        if (text[i] == '[') {
            std::size_t name = i + 1;
            while (name < end && IsIniSpace(text[name]))
                ++name;
            std::size_t k = name;
            while (k < end && text[k] != ']' && !IsLineBreak(text[k]))
                ++k;
            if (k == end || text[k] != ']') {
                out.append(text.substr(copied, i - copied));
                out += "[[";
                out.append(text.substr(name, k - name));
                out += ']';
                copied = k;
            }
            i = k;
        }
        while (i < end && !IsLineBreak(text[i]))
            ++i;
    }
    out.append(text.substr(copied));
    return out;
}

} // namespace kalmor
