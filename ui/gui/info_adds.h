// The text pages of the about box: eleven short German tips on using the calculator.
#pragma once

#include <array>
#include <string_view>

namespace kalmor {

struct TInfoAdds {
    static constexpr int Count = 11;
    // The paragraphs in page order.
    static const std::array<std::string_view, Count>& Paragraphs();
};

} // namespace kalmor
