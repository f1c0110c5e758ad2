// Upper-casing of ASCII and the Windows-1252 letters on UTF-8 text.
#include "engine/platform/text_case.h"

#include "engine/platform/utf8.h"

namespace kalmor {

namespace {

// Upper case of an ASCII byte.
int UpperAscii(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 0x20 : c; }

// Upper case of a code point among the letters of Windows-1252; others unchanged.
char32_t UpperLetter(char32_t c) {
    if (c >= U'a' && c <= U'z')
        return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 0x20;
    switch (c) {
    case 0xFF:
        return 0x178; // ÿ
    case 0x161:
        return 0x160; // š
    case 0x153:
        return 0x152; // œ
    case 0x17E:
        return 0x17D; // ž
    default:
        return c;
    }
}

// The bytes of UpperCase(text), produced one piece (one to three bytes) at a time.
class UpperBytes {
  public:
    explicit UpperBytes(std::string_view text) : Text_(text) {}

    // The next byte, or -1 at the end.
    int Next() {
        if (Pos_ < Count_)
            return Piece_[Pos_++];
        if (I_ >= Text_.size())
            return -1;
        const auto b0 = static_cast<unsigned char>(Text_[I_]);
        if (b0 < 0x80) {
            ++I_;
            return UpperAscii(b0);
        }
        if ((b0 & 0xE0) == 0xC0 && I_ + 1 < Text_.size() &&
            (static_cast<unsigned char>(Text_[I_ + 1]) & 0xC0) == 0x80) {
            const char32_t c = (static_cast<char32_t>(b0 & 0x1F) << 6) |
                               (static_cast<unsigned char>(Text_[I_ + 1]) & 0x3F);
            I_ += 2;
            Count_ = EncodeUtf8(UpperLetter(c), Piece_);
            Pos_ = 1;
            return Piece_[0];
        }
        ++I_;
        return b0;
    }

  private:
    std::string_view Text_;
    std::size_t I_ = 0;
    unsigned char Piece_[3] = {};
    std::size_t Count_ = 0;
    std::size_t Pos_ = 0;
};

} // namespace

std::string UpperCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    UpperBytes bytes(text);
    for (int b = bytes.Next(); b >= 0; b = bytes.Next())
        out += static_cast<char>(b);
    return out;
}

// Compares byte for byte (unsigned) what UpperCase makes of a and b, without making it.
int CompareText(std::string_view a, std::string_view b) {
    // ASCII first, byte by byte; from the first other byte on (a character boundary in both)
    // through the general upper-casing.
    std::size_t i = 0;
    for (const std::size_t common = a.size() < b.size() ? a.size() : b.size(); i < common; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if ((ca | cb) >= 0x80)
            break;
        const int ua = UpperAscii(ca);
        const int ub = UpperAscii(cb);
        if (ua != ub)
            return ua < ub ? -1 : 1;
    }
    UpperBytes x(a.substr(i));
    UpperBytes y(b.substr(i));
    for (;;) {
        const int cx = x.Next();
        const int cy = y.Next();
        if (cx != cy)
            return cx < cy ? -1 : 1;
        if (cx < 0)
            return 0;
    }
}

} // namespace kalmor
