// Where the main window stood: the plain values the window hands over for the settings file.
#pragma once

#include <cstdint>

namespace kalmor {

struct WindowPlacement {
    bool Valid = false; // false: nothing stored, the window keeps its own placement
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool Maximized = false;
};

} // namespace kalmor
