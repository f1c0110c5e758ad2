// Where the settings file lives: the working directory when it has one, else the user's
// configuration directory.
#include "ui/core/settings/settings_location.h"

#include <sys/stat.h>

#include <cerrno>

namespace kalmor {
namespace {

// Chooses where the settings file is and prepares the directory it goes into. SettingsFilePath
// only looks at the disk and creates nothing, so with no usable configuration path it returns a
// name in the working directory that need not exist. MakeSettingsDirectory takes such a path and
// makes the directories above it.
bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// lstat does not follow links, so a symbolic link counts as present even when its target is gone.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Tries the whole path first and climbs only on ENOENT. For /a/b/c with just /a present, the first
// mkdir fails, the recursion makes /a/b, and the last line makes c.
void MakeDirectories(const std::string& dir) {
    if (dir.empty() || ::mkdir(dir.c_str(), 0700) == 0 || errno != ENOENT)
        return;
    const std::size_t slash = dir.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return;
    MakeDirectories(dir.substr(0, slash));
    ::mkdir(dir.c_str(), 0700);
}

} // namespace

std::string SettingsFilePath(std::string_view programName, const std::string& workingDirectory,
                             const char* xdgConfigHome, const char* home) {
    const std::string fileName = std::string(programName) + ".ini";
    std::string here = fileName;
    if (!workingDirectory.empty())
        here = workingDirectory + (workingDirectory.ends_with('/') ? "" : "/") + fileName;
    if (Exists(here))
        return here;
    std::string config;
    if (IsAbsolute(xdgConfigHome))
        config = xdgConfigHome;
    else if (IsAbsolute(home))
        config = std::string(home) + (std::string_view(home).ends_with('/') ? "" : "/") + ".config";
    else
        return here;
    if (!config.ends_with('/'))
        config += '/';
    return config + std::string(programName) + "/" + fileName;
}

void MakeSettingsDirectory(const std::string& fileName) {
    const std::size_t slash = fileName.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return;
    const std::string dir = fileName.substr(0, slash);
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0)
        MakeDirectories(dir);
}

} // namespace kalmor
