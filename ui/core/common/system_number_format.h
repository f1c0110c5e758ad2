// The front end's number format: made once from the locale by main() and read by the core's
// number edits, tables and settings values; "." until a front end sets it.
#pragma once

#include "engine/platform/number_format.h"

namespace kalmor {

NumberFormat SystemNumberFormat();
char DecimalSeparator();
void SetDecimalSeparator(char separator);

// Sets the separator for a scope and restores the previous one (tests).
class DecimalSeparatorGuard {
  public:
    explicit DecimalSeparatorGuard(char separator) : Saved_(DecimalSeparator()) {
        SetDecimalSeparator(separator);
    }
    ~DecimalSeparatorGuard() { SetDecimalSeparator(Saved_); }
    DecimalSeparatorGuard(const DecimalSeparatorGuard&) = delete;
    DecimalSeparatorGuard& operator=(const DecimalSeparatorGuard&) = delete;

  private:
    char Saved_;
};

} // namespace kalmor
