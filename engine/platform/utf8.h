// UTF-8 helpers shared by the engine and the front ends: continuation bytes and encoding.
#pragma once

#include <cstddef>
#include <string>

namespace kalmor {

inline bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Writes the UTF-8 bytes of c (below 0x10000) to out; returns their count.
inline std::size_t EncodeUtf8(char32_t c, unsigned char (&out)[3]) {
    if (c < 0x80) {
        out[0] = static_cast<unsigned char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 2;
    }
    out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
    out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 3;
}

inline void AppendUtf8(std::string& out, char32_t c) {
    unsigned char bytes[3];
    out.append(reinterpret_cast<const char*>(bytes), EncodeUtf8(c, bytes));
}

} // namespace kalmor
