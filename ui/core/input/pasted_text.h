// Formula text as people paste it: typographic characters read as the formula characters
// they mean, with each character traced back to the one it came from.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kalmor {

struct ReadableText {
    std::string Text;
    // For each character of Text, the index of the source character it stands for (characters
    // are counted as a lead byte with its continuation bytes).
    std::vector<int> Origins;
};

// Reads "−" and "–" as "-", "×" and "·" as "*", "÷" and "∕" as "/", "π" as Pi, "√" as sqrt
// of what follows (a bracket, a number, a name with its brackets, or another "√"), "²" and
// "³" as "^2" and "^3", no-break, figure, thin and narrow no-break spaces as blanks and
// full-width digits as digits. Every other character stays as it is.
ReadableText ReadPastedText(std::string_view text);

} // namespace kalmor
