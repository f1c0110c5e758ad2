// Message templates: a whole text with numbered placeholders, filled in one call.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kalmor {

// A message template with the placeholders %1 … %9 replaced by the arguments in order.
inline std::string FillMessage(std::string_view text,
                               std::initializer_list<std::string_view> args) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t n = i + 1 < text.size() ? static_cast<std::size_t>(text[i + 1] - '1') : 9;
        if (text[i] == '%' && n < args.size()) {
            out += *(args.begin() + n);
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Whether text is message with each placeholder %1 … %9 filled by some text, maybe empty.
inline bool FitsMessage(std::string_view text, std::string_view message) {
    const auto isPlaceholder = [message](std::size_t i) {
        return message[i] == '%' && i + 1 < message.size() && message[i + 1] >= '1' &&
               message[i + 1] <= '9';
    };
    // The literal pieces between the placeholders, matched leftmost in order; the last
    // piece ends the text.
    std::size_t at = 0;
    std::size_t piece = 0;
    bool first = true;
    for (std::size_t i = 0; i <= message.size(); ++i) {
        if (i < message.size() && !isPlaceholder(i))
            continue;
        const std::string_view literal = message.substr(piece, i - piece);
        if (i == message.size()) {
            if (first)
                return text == literal;
            return text.size() >= at + literal.size() && text.ends_with(literal);
        }
        if (first) {
            if (!text.starts_with(literal))
                return false;
            at = literal.size();
            first = false;
        } else {
            const std::size_t found = text.find(literal, at);
            if (found == std::string_view::npos)
                return false;
            at = found + literal.size();
        }
        piece = i + 2;
        ++i;
    }
    return false;
}

} // namespace kalmor
