// Number edits: reading them in a person's number format, their checks, and the number texts
// the front end shows.
#include "ui/core/input/number_edit.h"

#include <charconv>
#include <cstdlib>

#include "engine/numtext/decimal_text.h"
#include "engine/numtext/number_text.h"
#include "ui/core/common/core_messages.h"

namespace kalmor {

namespace {
// Typed text becomes an Extended and an Extended becomes text, both with the decimal separator of
// the given format. ReadNumberEdit and CheckNumberEdit use the same parser and message, but one
// throws where the other returns the text. DisplayForm keeps the digits of ExtendedToStr, while
// GeneralFloatText rounds to 15 digits and chooses the notation itself.
std::string NotAFloat(std::string_view text) { return FillMessage(MsgNotAFloat, {text}); }
} // namespace

Extended ReadNumberEdit(std::string_view text, NumberFormat format) {
    const std::optional<Extended> value = TextToExtended(text, format.DecimalSeparator);
    if (!value)
        throw EConvertError(NotAFloat(text));
    return *value;
}

std::optional<std::string> CheckNumberEdit(NumberEdit edit, std::string_view text,
                                           NumberFormat format) {
    const std::optional<Extended> value = TextToExtended(text, format.DecimalSeparator);
    if (!value)
        return NotAFloat(text) + '\n' + std::string(MsgRealNumberNeeded);
    const bool positive = edit == NumberEdit::DeltaEdit || edit == NumberEdit::IntgNumIntvEdit;
    // Written as a negated comparison so that a NaN is refused too.
    if (positive && !(*value > 0.0L))
        return std::string(MsgGreaterZero);
    return std::nullopt;
}

std::string DisplayForm(Extended value, NumberFormat format) {
    std::string text = ExtendedToStr(value);
    const std::size_t point = text.find('.');
    if (point != std::string::npos)
        text[point] = format.DecimalSeparator;
    return text;
}

std::string GeneralFloatText(Extended value, NumberFormat format) {
    constexpr int Digits = 15;
    char buffer[64];
    // One digit stands before the point, hence Digits - 1 after it. Rounding happens here, so the
    // exponent already fits the rounded digits.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                         std::chars_format::scientific, Digits - 1);
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    // text is "[-]d.dddddddddddddde[+-]xx".
    std::string out;
    if (text.front() == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    const std::size_t e = text.find('e');
    std::string digits;
    for (const char c : text.substr(0, e))
        if (c != '.')
            digits += c;
    int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    // The sign waiting in out is dropped, so negative zero shows as "0".
    if (digits == "0")
        return "0";
    const char separator = format.DecimalSeparator;
    // 0.00001 (exponent -5) is still written out, 0.000001 becomes 1E-6, and 1E15 is the first
    // large value with an exponent.
    if (exponent < -5 || exponent >= Digits) {
        out += digits[0];
        if (digits.size() > 1) {
            out += separator;
            out += digits.substr(1);
        }
        out += 'E';
        out += std::to_string(exponent);
        return out;
    }
    if (exponent < 0) {
        out += '0';
        out += separator;
        // 0.00123 has digits 123 and exponent -3, so two zeros follow the separator.
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    // 1200 has digits 12 and whole 4: the two zeros trimmed above come back.
    if (digits.size() <= whole) {
        out += digits;
        out.append(whole - digits.size(), '0');
        return out;
    }
    out += digits.substr(0, whole);
    out += separator;
    out += digits.substr(whole);
    return out;
}

} // namespace kalmor
