// Number edits: reading them in the system's number format, their checks, and the number texts
// the front end shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/exception.h"
#include "engine/platform/extended.h"

namespace kalmor {

// A text that is not a number in the system's number format.
class EConvertError : public Exception {
  public:
    using Exception::Exception;
};

// The number in text (system decimal separator); EConvertError
// "'<text>' ist kein gültiger Gleitkommawert" when it is none.
Extended ReadNumberEdit(std::string_view text);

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
std::optional<std::string> CheckNumberEdit(NumberEdit edit, std::string_view text);

// The display form of a number: its canonical text with the system's decimal separator.
std::string DisplayForm(Extended value);

// The general float format with 15 significant digits and the system's decimal separator
// (fixed notation for exponents -5 to 14, else "1.5E20" / "1E-7").
std::string GeneralFloatText(Extended value);

} // namespace kalmor
