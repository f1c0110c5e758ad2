// The number format a person reads and writes: the decimal separator, "." unless a front end
// hands over the one of its locale. Files never use it.
#pragma once

namespace kalmor {

struct NumberFormat {
    char DecimalSeparator = '.';
};

} // namespace kalmor
