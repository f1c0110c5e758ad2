// German texts of the operating system's error numbers, for the messages a user sees.
#pragma once

#include <string>

namespace kalmor {

// The German text of errorNumber; the system's own text for a number without one.
std::string SystemErrorText(int errorNumber);

} // namespace kalmor
