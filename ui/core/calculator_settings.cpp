// The calculator's settings-file operations, apart so that programs without a settings file
// do not link the INI library.
#include "ui/core/calculator.h"

#include <unistd.h>

#include "ui/core/settings_file.h"

namespace kalmor {

void Calculator::SetSettingsFileName(std::string_view programName) {
    std::string directory;
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer) != nullptr)
        directory = buffer;
    if (directory.empty() || directory.back() != '/')
        directory += '/';
    SettingsFileName_ = directory + std::string(programName) + ".ini";
}

std::optional<std::string> Calculator::LoadSettings() {
    return RestoreSettings(SettingsFileName_, {*MainFunction_, Hist, ScientificPanelVisible, Placement});
}

std::optional<std::string> Calculator::SaveSettings() {
    return StoreSettings(SettingsFileName_, {*MainFunction_, Hist, ScientificPanelVisible, Placement});
}

} // namespace kalmor
