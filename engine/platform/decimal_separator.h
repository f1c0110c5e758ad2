// The regional decimal separator: one settable character, "." until a front end sets it.
#pragma once

namespace kalmor {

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
