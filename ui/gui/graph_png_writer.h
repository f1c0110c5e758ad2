// The entry of the loadable PNG writer (kalmor-graph-png), as kalmor-cli finds it.
#pragma once

#include <string>

namespace kalmor {
struct GraphScene;
}

// The module's file name, looked for next to the program and in its library directory.
inline constexpr const char* GraphPngModuleName = "kalmor-graph-png.so";
inline constexpr const char* GraphPngEntryName = "KalmorGraphPngBytes";
// The PNG file of scene into bytes (the caller writes the file); false with the reason in
// error.
using GraphPngWriter = bool (*)(const kalmor::GraphScene& scene, std::string& bytes,
                                std::string& error);
