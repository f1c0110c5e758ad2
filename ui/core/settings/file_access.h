// The thin layer of file calls under the settings file, with fault injection for tests.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace kalmor {

// Each call goes straight to the system call of the same kind and returns what it returns
// (-1 with errno set on failure), unless a fault was armed for it.
int FileOpen(const std::string& path, int flags, mode_t mode = 0);
ssize_t FileRead(int fd, void* buffer, std::size_t count);
ssize_t FileWrite(int fd, const void* buffer, std::size_t count);
int FileStat(int fd, struct stat* info);
int FileChmod(int fd, mode_t mode);
int FileTruncate(int fd, off_t length);
int FileSync(int fd);
int FileClose(int fd);
int FileRename(const std::string& from, const std::string& to);

enum class FileFault {
    Error,       // the call fails with the given errno
    ProcessExit, // the process ends right there, as if killed (for tests in a child process)
};

// Makes the call number failAt (1 = the next call of the layer) fail with errorNumber, for
// the lifetime of the guard; the count starts again at the guard. A close that is made to
// fail still releases the descriptor.
class FileFaultGuard {
  public:
    FileFaultGuard(int failAt, int errorNumber, FileFault kind = FileFault::Error);
    ~FileFaultGuard();
    FileFaultGuard(const FileFaultGuard&) = delete;
    FileFaultGuard& operator=(const FileFaultGuard&) = delete;
};

} // namespace kalmor
