// Where the main window stood, and the graph's last view: the plain values the window hands
// over for the settings file.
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

// The x interval of the graph or the curve analysis the user chose last.
struct GraphInterval {
    bool Valid = false; // false: nothing chosen yet, the first view is the standard one
    long double XMin = 0.0L;
    long double XMax = 0.0L;
};

} // namespace kalmor
