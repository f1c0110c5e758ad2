// The front end's number format, held in one place.
#include "ui/core/common/system_number_format.h"

namespace kalmor {

namespace {
NumberFormat& Format() {
    static NumberFormat format;
    return format;
}
} // namespace

NumberFormat SystemNumberFormat() { return Format(); }
char DecimalSeparator() { return Format().DecimalSeparator; }
void SetDecimalSeparator(char separator) { Format().DecimalSeparator = separator; }

} // namespace kalmor
