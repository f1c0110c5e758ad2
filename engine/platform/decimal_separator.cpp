// The regional decimal separator, held in one place.
#include "engine/platform/decimal_separator.h"

namespace kalmor {

namespace {
char& Separator() {
    static char separator = '.';
    return separator;
}
} // namespace

char DecimalSeparator() { return Separator(); }
void SetDecimalSeparator(char separator) { Separator() = separator; }

} // namespace kalmor
