// Refusals of own function definitions and calls, and the filling of their message templates.
#include "engine/parser/definition_errors.h"

#include <cstddef>

namespace kalmor {

std::string FillMessage(std::string_view pattern, std::initializer_list<std::string_view> texts) {
    std::string result;
    result.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool slot = pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
                          pattern[i + 1] >= '0' && pattern[i + 1] <= '9';
        const auto index = slot ? static_cast<std::size_t>(pattern[i + 1] - '0') : texts.size();
        if (index < texts.size()) {
            result += texts.begin()[index];
            i += 2;
        } else {
            result += pattern[i];
        }
    }
    return result;
}

} // namespace kalmor
