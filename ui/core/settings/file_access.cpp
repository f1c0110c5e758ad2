// The thin layer of file calls under the settings file, with fault injection for tests.
#include "ui/core/settings/file_access.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace kalmor {
namespace {

// Wraps the POSIX file calls so that one chosen call can be made to fail. One process-wide
// FaultState counts the calls across all wrappers together; each wrapper asks Fails() first and
// goes on to its system call when that returns false. FileFaultGuard arms this state when it is
// built and clears it when it ends.
struct FaultState {
    int Calls = 0;
    int FailAt = 0; // 0: no fault armed
    int ErrorNumber = 0;
    FileFault Kind = FileFault::Error;
};

FaultState& Faults() {
    static FaultState state;
    return state;
}

// Counts the call; true when it is the one to fail (errno is then set).
bool Fails() {
    FaultState& f = Faults();
    ++f.Calls;
    // The test for equality makes a fault fire once: with FailAt 2 the second call fails and the
    // third goes through again.
    if (f.FailAt == 0 || f.Calls != f.FailAt)
        return false;
    if (f.Kind == FileFault::ProcessExit)
        std::_Exit(0);
    errno = f.ErrorNumber;
    return true;
}

} // namespace

int FileOpen(const std::string& path, int flags, mode_t mode) {
    if (Fails())
        return -1;
    int fd;
    // A signal that interrupts the call is no failure, so it is repeated; an injected EINTR has
    // already returned above and is not.
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

ssize_t FileRead(int fd, void* buffer, std::size_t count) {
    if (Fails())
        return -1;
    ssize_t n;
    do {
        n = ::read(fd, buffer, count);
    } while (n < 0 && errno == EINTR);
    return n;
}

ssize_t FileWrite(int fd, const void* buffer, std::size_t count) {
    if (Fails())
        return -1;
    ssize_t n;
    do {
        n = ::write(fd, buffer, count);
    } while (n < 0 && errno == EINTR);
    return n;
}

int FileStat(int fd, struct stat* info) { return Fails() ? -1 : ::fstat(fd, info); }

int FileChmod(int fd, mode_t mode) { return Fails() ? -1 : ::fchmod(fd, mode); }

int FileTruncate(int fd, off_t length) { return Fails() ? -1 : ::ftruncate(fd, length); }

int FileSync(int fd) { return Fails() ? -1 : ::fsync(fd); }

int FileClose(int fd) {
    if (Fails()) {
        // The real close may change errno, so the injected number is kept and put back.
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return ::close(fd);
}

int FileRename(const std::string& from, const std::string& to) {
    return Fails() ? -1 : std::rename(from.c_str(), to.c_str());
}

FileFaultGuard::FileFaultGuard(int failAt, int errorNumber, FileFault kind) {
    Faults() = FaultState{0, failAt, errorNumber, kind};
}

// Clears the whole state, so the end of an inner guard also disarms an outer one.
FileFaultGuard::~FileFaultGuard() { Faults() = FaultState{}; }

} // namespace kalmor
