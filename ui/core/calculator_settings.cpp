// The calculator's settings-file operations, apart so that programs without a settings file
// do not link the INI library.
#include "ui/core/calculator.h"

#include <filesystem>
#include <system_error>

#include "ui/core/settings_file.h"

namespace kalmor {

void Calculator::SetSettingsFileName(std::string_view programName) {
    const std::string fileName = std::string(programName) + ".ini";
    // A working directory that cannot be named (removed, or a longer path than getcwd takes)
    // leaves the name relative, so the file still goes there and never to the root.
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::current_path(error);
    SettingsFileName_ = error ? fileName : (directory / fileName).string();
}

std::optional<std::string> Calculator::LoadSettings() {
    return RestoreSettings(SettingsFileName_, {*MainFunction_, Hist, ScientificPanelVisible, Placement, &GraphPlacement});
}

std::optional<std::string> Calculator::SaveSettings() {
    return StoreSettings(SettingsFileName_, {*MainFunction_, Hist, ScientificPanelVisible, Placement, &GraphPlacement});
}

} // namespace kalmor
