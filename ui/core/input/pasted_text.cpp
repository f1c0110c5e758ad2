// Formula text as people paste it: typographic characters read as the formula characters
// they mean, with each character traced back to the one it came from.
#include "ui/core/input/pasted_text.h"

#include "engine/platform/utf8.h"

namespace kalmor {
namespace {

struct Replacement {
    std::string_view From; // UTF-8
    std::string_view To;
};

constexpr Replacement Replacements[] = {
    {"\u2212", "-"}, {"\u2013", "-"}, {"\u00d7", "*"},  {"\u00b7", "*"},
    {"\u00f7", "/"}, {"\u2215", "/"}, {"\u00b2", "^2"}, {"\u00b3", "^3"},
    {"\u00a0", " "}, {"\u2007", " "}, {"\u2009", " "},  {"\u202f", " "},
};
constexpr std::string_view PiSign = "\u03c0";
constexpr std::string_view RootSign = "\u221a";
// U+FF10 to U+FF19 are EF BC 90 to EF BC 99.
constexpr std::string_view FullWidthDigitHead = "\xef\xbc";

bool IsAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

class Reader {
  public:
    explicit Reader(std::string_view text) {
        for (std::size_t i = 0; i < text.size();) {
            std::size_t end = i + 1;
            while (end < text.size() && IsUtf8Continuation(text[end]))
                ++end;
            Chars_.push_back(text.substr(i, end - i));
            i = end;
        }
    }

    ReadableText Read() {
        for (std::size_t i = 0; i < Chars_.size();)
            One(i);
        return std::move(Out_);
    }

  private:
    std::string_view At(std::size_t i) const {
        return i < Chars_.size() ? Chars_[i] : std::string_view();
    }

    static char DigitOf(std::string_view c) {
        if (c.size() == 3 && c.starts_with(FullWidthDigitHead) &&
            static_cast<unsigned char>(c[2]) >= 0x90 && static_cast<unsigned char>(c[2]) <= 0x99)
            return static_cast<char>('0' + (static_cast<unsigned char>(c[2]) - 0x90));
        return '\0';
    }

    // A character that belongs to a number or a name once read.
    static bool IsOperandChar(std::string_view c) {
        return (c.size() == 1 && (IsAsciiAlnum(c[0]) || c[0] == '.')) || DigitOf(c) != '\0' ||
               c == PiSign;
    }

    void Emit(std::string_view text, int origin) {
        for (const char c : text) {
            Out_.Text += c;
            if (!IsUtf8Continuation(c))
                Out_.Origins.push_back(origin);
        }
    }

    // One source character, or a root with its operand.
    void One(std::size_t& i) {
        const std::string_view c = Chars_[i];
        const int origin = static_cast<int>(i);
        if (c == RootSign) {
            Root(i);
            return;
        }
        ++i;
        if (const char digit = DigitOf(c)) {
            Emit(std::string_view(&digit, 1), origin);
            return;
        }
        if (c == PiSign) {
            // Kept apart from neighbouring letters and digits, so that it stays the name Pi.
            if (!Out_.Text.empty() && IsAsciiAlnum(Out_.Text.back()))
                Emit(" ", origin);
            Emit("Pi", origin);
            const std::string_view next = At(i);
            if (!next.empty() && IsOperandChar(next) && next != PiSign)
                Emit(" ", origin);
            return;
        }
        for (const Replacement& r : Replacements)
            if (c == r.From) {
                Emit(r.To, origin);
                return;
            }
        Emit(c, origin);
    }

    // At a root sign: "sqrt" before a bracket, otherwise "sqrt(" operand ")".
    void Root(std::size_t& i) {
        const int origin = static_cast<int>(i);
        ++i;
        const std::string_view next = At(i);
        if (next == "(" || (next != RootSign && !IsOperandChar(next))) {
            Emit("sqrt", origin);
            return;
        }
        Emit("sqrt(", origin);
        if (next == RootSign) {
            Root(i);
        } else {
            while (i < Chars_.size() && IsOperandChar(Chars_[i]))
                One(i);
            if (At(i) == "(")
                Group(i);
        }
        Emit(")", origin);
    }

    // A bracket and everything up to its match (or the end).
    void Group(std::size_t& i) {
        int depth = 0;
        while (i < Chars_.size()) {
            const std::string_view c = Chars_[i];
            depth += c == "(" ? 1 : c == ")" ? -1 : 0;
            One(i);
            if (depth == 0)
                return;
        }
    }

    std::vector<std::string_view> Chars_;
    ReadableText Out_;
};

} // namespace

ReadableText ReadPastedText(std::string_view text) { return Reader(text).Read(); }

} // namespace kalmor
