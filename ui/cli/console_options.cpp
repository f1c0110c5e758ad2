// The console's long options: their number values, intervals and usage messages, alike for
// every command.
#include "ui/cli/console_options.h"

#include <algorithm>

#include "engine/numtext/decimal_text.h"
#include "ui/cli/console_calculator.h"
#include "ui/cli/help_text.h"

namespace kalmor {
namespace {

// A number in format or with "." as decimal point.
std::optional<Extended> Number(std::string_view text, NumberFormat format) {
    if (std::optional<Extended> value = TextToExtended(text, format.DecimalSeparator))
        return value;
    return TextToExtended(text, '.');
}

} // namespace

// Values are stored as they are read, so after a false return the first entries may already be
// overwritten.
bool ReadNumbers(std::string_view text, std::size_t count, Extended* values, NumberFormat format) {
    for (std::size_t i = 0; i < count; ++i) {
        // Every value but the last ends at a colon; the last takes all the remaining text. For
        // "-1:2" with count 2, the first round reads "-1" and leaves "2", which the second reads
        // whole.
        const std::size_t colon = i + 1 < count ? text.find(':') : text.size();
        if (colon == std::string_view::npos)
            return false;
        const std::optional<Extended> value = Number(text.substr(0, colon), format);
        if (!value)
            return false;
        values[i] = *value;
        // After the last value colon equals the text's size, so colon + 1 would go past the end
        // without the min.
        text.remove_prefix(std::min(text.size(), colon + 1));
    }
    return true;
}

std::optional<std::pair<Extended, Extended>> ReadInterval(std::string_view text,
                                                          NumberFormat format) {
    Extended bounds[2];
    // The negated comparison refuses equal bounds as well as reversed ones: "3:3" and "2:1" both
    // give nullopt.
    if (!ReadNumbers(text, 2, bounds, format) || !(bounds[0] < bounds[1]))
        return std::nullopt;
    return std::pair{bounds[0], bounds[1]};
}

int OptionUsage(std::FILE* err, const std::string& option, std::string_view reason) {
    std::fprintf(err, CliPlotUsageFormat, CliProgramName.data(), option.c_str(),
                 std::string(reason).c_str(), CliProgramName.data());
    return CliUsageError;
}

// The rejected value is quoted after the option, as in --range "2:1".
int RangeUsage(std::FILE* err, const std::string& option, std::string_view value) {
    return OptionUsage(err, option + " \"" + std::string(value) + "\"", CliRangeReason);
}

} // namespace kalmor
