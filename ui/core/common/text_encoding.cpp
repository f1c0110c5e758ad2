// Text encodings of the settings file: Windows-1252 on disk, UTF-8 inside the program.
#include "ui/core/common/text_encoding.h"

#include <array>
#include <cstdint>
#include <utility>

#include "engine/platform/utf8.h"

namespace kalmor {
namespace {

// The byte order mark some editors put before UTF-8 text.
constexpr std::string_view Utf8Signature = "\xEF\xBB\xBF";

// Code points of the bytes 0x80 to 0x9F; the rest of Windows-1252 equals Latin-1.
constexpr std::array<char32_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Length of the valid UTF-8 sequence at text[i] and its code point, or 0 when invalid.
int DecodeUtf8At(std::string_view text, std::size_t i, char32_t& code) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t b0 = byte(i);
    if (b0 < 0x80) {
        code = b0;
        return 1;
    }
    int length = 0;
    // Smallest code point that needs this length; a smaller result means an overlong form, such as
    // C0 80 for 0.
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, code = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, code = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, code = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, and the loop below may not read past
    // it.
    if (i + length > text.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        const std::uint8_t b = byte(i + k);
        if ((b & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 over 0x82 to 0x20AC, the
        // euro sign.
        code = (code << 6) | (b & 0x3F);
    }
    // Besides overlong forms, this refuses values beyond Unicode's range and the UTF-16
    // surrogates.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

bool IsValidUtf8(std::string_view bytes) {
    char32_t code = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const int length = DecodeUtf8At(bytes, i, code);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char ch : bytes) {
        const auto b = static_cast<std::uint8_t>(ch);
        // Byte 0x80 takes entry 0, U+20AC, while 0xE4 lies outside the table and stays U+00E4.
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? Cp1252High[b - 0x80] : char32_t{b});
    }
    return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char32_t code = 0;
    for (std::size_t i = 0; i < text.size();) {
        const int length = DecodeUtf8At(text, i, code);
        if (length == 0)
            return std::nullopt;
        i += length;
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            out += static_cast<char>(code);
            continue;
        }
        std::size_t k = 0;
        // The index found gives the byte: U+201A stands at 2 and becomes 0x82. A control missing
        // from the table, such as U+0080, has no byte.
        while (k < Cp1252High.size() && Cp1252High[k] != code)
            ++k;
        if (k == Cp1252High.size())
            return std::nullopt;
        out += static_cast<char>(0x80 + k);
    }
    return out;
}

std::string DecodeFileText(std::string_view bytes) {
    if (!IsValidUtf8(bytes))
        return Cp1252ToUtf8(bytes);
    // Checked only after the whole input proved valid; with one bad byte further on, the signature
    // is read as three Windows-1252 characters instead.
    if (bytes.starts_with(Utf8Signature))
        bytes.remove_prefix(Utf8Signature.size());
    return std::string(bytes);
}

std::string EncodeFileText(std::string_view text) {
    // The trial decoding catches ambiguous bytes: "Ã¤" would become C3 A4, which reads back as
    // "ä", so such text is stored as UTF-8.
    if (std::optional<std::string> bytes = Utf8ToCp1252(text))
        if (DecodeFileText(*bytes) == text)
            return std::move(*bytes);
    std::string utf8(text);
    if (utf8.starts_with(Utf8Signature))
        utf8.insert(0, Utf8Signature); // the reader drops one signature
    return utf8;
}

// Counts code points by stepping over a lead byte and its continuation bytes, without validating
// them. A maxChars of 0 or less gives an empty string.
std::string CutToChars(std::string_view text, int maxChars) {
    std::size_t i = 0;
    for (int chars = 0; i < text.size() && chars < maxChars; ++chars) {
        ++i;
        while (i < text.size() && IsUtf8Continuation(text[i]))
            ++i;
    }
    return std::string(text.substr(0, i));
}

} // namespace kalmor
