// The calculator's settings-file operations, apart so that programs without a settings file
// do not link its reader.
#include "ui/core/session/calculator.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "ui/core/settings/settings_file.h"
#include "ui/core/settings/settings_location.h"

namespace kalmor {

void Calculator::SetSettingsFileName(std::string_view programName) {
    // A working directory that cannot be named (removed, or a longer path than getcwd takes)
    // is looked into by the relative name, never taken for the root.
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::current_path(error);
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const passwd* user = ::getpwuid(::getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    SettingsFileName_ = SettingsFilePath(programName, error ? std::string() : directory.string(),
                                         std::getenv("XDG_CONFIG_HOME"), home);
}

std::optional<std::string> Calculator::LoadSettings() {
    return RestoreSettings(SettingsFileName_, {*MainFunction_, Hist, ScientificPanelVisible,
                                               Placement, &GraphPlacement, Definitions_.get(),
                                               &GraphView, &Edits.Precise, Format_});
}

std::optional<std::string> Calculator::SaveSettings() {
    MakeSettingsDirectory(SettingsFileName_);
    return StoreSettings(SettingsFileName_,
                         {*MainFunction_, Hist, ScientificPanelVisible, Placement, &GraphPlacement,
                          Definitions_.get(), &GraphView, &Edits.Precise, Format_});
}

} // namespace kalmor
