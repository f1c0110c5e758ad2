// Number edits: reading them in a person's number format, their checks, and the number texts
// the front end shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/exception.h"
#include "engine/platform/extended.h"
#include "engine/platform/number_format.h"

namespace kalmor {

// A text that is not a number in the number format it is read in.
class EConvertError : public Exception {
  public:
    using Exception::Exception;
};

// The number in text (format's decimal separator); EConvertError
// "'<text>' ist kein gültiger Gleitkommawert" when it is none.
Extended ReadNumberEdit(std::string_view text, NumberFormat format);

// The six number edits checked when they lose the focus.
enum class NumberEdit {
    StartEdit,
    DeltaEdit,
    DiffNumXValueEdit,
    IntgNumFromEdit,
    IntgNumToEdit,
    IntgNumIntvEdit,
};

// The warning for the text of edit, or nothing when it is fine: for a text that is not a
// number the conversion's message and "Hier muß eine reelle Zahl eingegeben werden!" on a
// second line (one message wherever a bad number is met), "Der Wert muß größer 0 sein!" for
// a DeltaEdit or IntgNumIntvEdit value not above 0. The text itself is never changed.
std::optional<std::string> CheckNumberEdit(NumberEdit edit, std::string_view text,
                                           NumberFormat format);

// The display form of a number: its canonical text with format's decimal separator.
std::string DisplayForm(Extended value, NumberFormat format);
// DisplayForm in format as a function of the value (for writers that take one).
inline auto DisplayFormIn(NumberFormat format) {
    return [format](Extended value) { return DisplayForm(value, format); };
}

// The general float format with 15 significant digits and format's decimal separator (fixed
// notation for exponents -5 to 14, else "1.5E20" / "1E-7").
std::string GeneralFloatText(Extended value, NumberFormat format);

} // namespace kalmor
