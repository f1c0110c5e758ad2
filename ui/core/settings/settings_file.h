// The settings file: scientific panel, variables, history and window placement between runs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "engine/platform/number_format.h"
#include "ui/core/settings/window_placement.h"

namespace kalmor {

class TKaMathTreeFunction;
class TKaDefinitionStore;
class History;

// What the settings file reads into and writes from.
struct SettingsState {
    TKaMathTreeFunction& Function;
    History& Hist;
    bool& ScientificPanelVisible;
    WindowPlacement& Placement;
    // The graph window's placement, in a section of its own that older files lack.
    WindowPlacement* GraphPlacement = nullptr;
    // The own functions, in a section of their own that older files lack.
    TKaDefinitionStore* Definitions = nullptr;
    // The graph's last view, a key of the graph's section; older files lack it.
    GraphInterval* GraphView = nullptr;
    // The panel's "genau", a key of the panel's section that older files lack (off).
    bool* Precise = nullptr;
    // The person's number format: variable values are written in it and read in it first.
    NumberFormat Format{};
};

// Files larger than this are refused rather than read.
inline constexpr std::size_t MaxSettingsFileBytes = std::size_t{16} << 20;

// Applies the settings text (UTF-8) to state: panel visibility, variables (Pi and e when none
// are stored), MaxCount and the history, placement.
void ApplySettingsText(const std::string& text, SettingsState state);
// The settings text of state, written into the document existingText (UTF-8) so that its
// other sections and keys stay.
std::string SettingsText(const std::string& existingText, SettingsState state);

// Reads fileName (Windows-1252 or UTF-8) and applies it. A missing file applies the defaults;
// a file that cannot be read also applies them and returns the message for the error box.
std::optional<std::string> RestoreSettings(const std::string& fileName, SettingsState state);
// Writes fileName in Windows-1252 (UTF-8 when a text has characters outside it), atomically.
// On failure the old file stays as it was and the message for the error box is returned. A
// write-protected file is not written; the message says so.
std::optional<std::string> StoreSettings(const std::string& fileName, SettingsState state);

} // namespace kalmor
