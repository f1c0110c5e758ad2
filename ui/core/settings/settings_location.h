// Where the settings file lives: the working directory when it has one, else the user's
// configuration directory.
#pragma once

#include <string>
#include <string_view>

namespace kalmor {

// PROGRAM.ini in workingDirectory (empty: the working directory that cannot be named, so the
// name stays relative) when a file of that name is there; otherwise
// CONFIG/PROGRAM/PROGRAM.ini with CONFIG the absolute xdgConfigHome, else home/.config (an
// empty or relative value counts as unset). With neither, the working directory's name.
std::string SettingsFilePath(std::string_view programName, const std::string& workingDirectory,
                             const char* xdgConfigHome, const char* home);

// Creates the missing directories above fileName (mode 0700, as the configuration directory
// asks); failures are left to the save that follows.
void MakeSettingsDirectory(const std::string& fileName);

} // namespace kalmor
