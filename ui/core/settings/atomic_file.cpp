// Whole-file reading with a size limit, and atomic replacement of a file.
#include "ui/core/settings/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <limits>
#include <string_view>
#include <vector>

#include "ui/core/common/system_error_text.h"
#include "ui/core/settings/file_access.h"

namespace kalmor {
namespace {

std::string Reason(int errorNumber) { return SystemErrorText(errorNumber); }

// Why a target that is neither a file nor a pipe nor a character device is refused.
constexpr const char* NotWritableKind = "weder eine Datei noch eine Pipe noch ein Zeichengerät";

// The descriptor a path names by number ("/dev/stdout", "/dev/fd/3"), or -1.
int NamedDescriptor(std::string_view path) {
    if (path == "/dev/stdout")
        return 1;
    if (path == "/dev/stderr")
        return 2;
    for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!path.starts_with(prefix))
            continue;
        const std::string_view digits = path.substr(prefix.size());
        int fd = -1;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
        if (ec == std::errc() && end == digits.data() + digits.size() && fd >= 0)
            return fd;
    }
    return -1;
}

// Writes all bytes to fd; the errno of the failure, or 0.
int WriteAll(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = FileWrite(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Writes into a pipe or a character device as it stands (without waiting for a reader that
// is not there).
std::optional<std::string> WriteIntoStream(const std::string& path, const std::string& bytes) {
    const int fd = FileOpen(path, O_WRONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return Reason(errno);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    const int failure = WriteAll(fd, bytes);
    if (FileClose(fd) != 0 && failure == 0)
        return Reason(errno);
    return failure == 0 ? std::nullopt : std::optional<std::string>(Reason(failure));
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a chain of symbolic links ends at (the path itself when it is no link).
std::string FollowLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::vector<char> target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) +
                                 1);
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
            return path;
        std::string next(target.data(), static_cast<std::size_t>(n));
        path = next.front() == '/' ? next : DirectoryOf(path) + "/" + next;
    }
    return path;
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".NAME.tmpPID-SERIAL-ATTEMPT" beside the target.
std::string TemporaryPrefix(const std::string& target) { return "." + BaseName(target) + ".tmp"; }

std::string TemporaryName(const std::string& target, int attempt) {
    static std::atomic<unsigned> serial{0};
    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    return dir + TemporaryPrefix(target) + std::to_string(::getpid()) + "-" +
           std::to_string(serial++) + "-" + std::to_string(attempt);
}

// The process number of a temporary file name of the target, or 0 for any other name.
pid_t TemporaryOwner(const std::string& target, std::string_view name) {
    const std::string prefix = TemporaryPrefix(target);
    if (!name.starts_with(prefix))
        return 0;
    name.remove_prefix(prefix.size());
    long long numbers[3] = {};
    for (int i = 0; i < 3; ++i) {
        const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), numbers[i]);
        if (ec != std::errc() || end == name.data() || numbers[i] < 0)
            return 0;
        name.remove_prefix(static_cast<std::size_t>(end - name.data()));
        if (i < 2) {
            if (name.empty() || name.front() != '-')
                return 0;
            name.remove_prefix(1);
        }
    }
    if (!name.empty() || numbers[0] <= 0 || numbers[0] > std::numeric_limits<pid_t>::max())
        return 0;
    return static_cast<pid_t>(numbers[0]);
}

// Removes the temporary files of the target whose process has ended (this one's included:
// its saves run one after another), or that are older than an hour (the number may have
// been given to another process since).
void RemoveStaleTemporaries(const std::string& target) {
    const std::string dir = DirectoryOf(target);
    DIR* stream = ::opendir(dir.c_str());
    if (stream == nullptr)
        return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(stream)) {
        const pid_t owner = TemporaryOwner(target, entry->d_name);
        if (owner == 0)
            continue;
        const std::string path = dir + "/" + entry->d_name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        const bool ended = owner == ::getpid() || (::kill(owner, 0) != 0 && errno == ESRCH);
        if (ended || now - info.st_mtime > 3600)
            ::unlink(path.c_str());
    }
    ::closedir(stream);
}

// Writes bytes over the file from its start, cuts off what is left of the old text, syncs.
std::optional<std::string> WriteInPlace(const std::string& target, const std::string& bytes) {
    const int fd = FileOpen(target, O_WRONLY);
    if (fd < 0)
        return Reason(errno);
    const auto fail = [&](int errorNumber) -> std::optional<std::string> {
        FileClose(fd);
        return Reason(errorNumber);
    };
    if (const int failure = WriteAll(fd, bytes); failure != 0)
        return fail(failure);
    if (FileTruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        return fail(errno);
    if (FileSync(fd) != 0)
        return fail(errno);
    if (FileClose(fd) != 0)
        return Reason(errno);
    return std::nullopt;
}

} // namespace

FileContents ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    FileContents result;
    // A pipe without a writer is read as empty rather than waited for.
    const int fd = FileOpen(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return result;
        result.Status = FileContents::State::Failed;
        result.Reason = Reason(errno);
        return result;
    }
    const auto fail = [&](std::string reason) {
        FileClose(fd);
        result.Status = FileContents::State::Failed;
        result.Reason = std::move(reason);
        result.Bytes.clear();
        return result;
    };
    struct stat info {};
    if (FileStat(fd, &info) != 0)
        return fail(Reason(errno));
    if (static_cast<std::size_t>(info.st_size) > maxBytes)
        return fail(Reason(EFBIG));
    result.Bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    // Reads to the end; a file that grew meanwhile is still bounded by maxBytes.
    for (;;) {
        if (done == result.Bytes.size()) {
            if (result.Bytes.size() >= maxBytes + 1)
                return fail(Reason(EFBIG));
            result.Bytes.resize(std::min(maxBytes + 1, result.Bytes.size() + 4096));
        }
        const ssize_t n = FileRead(fd, result.Bytes.data() + done, result.Bytes.size() - done);
        if (n < 0 && errno == EAGAIN)
            break; // a pipe that holds nothing more for now
        if (n < 0)
            return fail(Reason(errno));
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    if (done > maxBytes)
        return fail(Reason(EFBIG));
    result.Bytes.resize(done);
    if (FileClose(fd) != 0) {
        result.Status = FileContents::State::Failed;
        result.Reason = Reason(errno);
        result.Bytes.clear();
        return result;
    }
    result.Status = FileContents::State::Read;
    return result;
}

bool IsWriteProtected(const std::string& path) {
    const std::string target = FollowLinks(path);
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
           (::access(target.c_str(), W_OK) != 0 && errno == EACCES);
}

std::optional<std::string> WriteFileAtomically(const std::string& path, const std::string& bytes) {
    if (const int fd = NamedDescriptor(path); fd >= 0) {
        const int failure = WriteAll(fd, bytes);
        return failure == 0 ? std::nullopt : std::optional<std::string>(Reason(failure));
    }
    // Only a file is replaced: what a path names otherwise is written into or refused.
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
        if (S_ISFIFO(named.st_mode) || S_ISCHR(named.st_mode))
            return WriteIntoStream(path, bytes);
        return S_ISDIR(named.st_mode) ? Reason(EISDIR) : std::string(NotWritableKind);
    }
    const std::string target = FollowLinks(path);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryName(target, attempt);
        fd = FileOpen(temporary, O_WRONLY | O_CREAT | O_EXCL, exists ? 0600 : 0666);
        if (fd < 0 && (errno == EACCES || errno == EPERM) && exists && S_ISREG(old.st_mode)) {
            std::optional<std::string> failure = WriteInPlace(target, bytes);
            if (!failure)
                RemoveStaleTemporaries(target);
            return failure;
        }
        if (fd < 0 && errno != EEXIST)
            return Reason(errno);
    }
    if (fd < 0)
        return Reason(EEXIST);

    const auto fail = [&](int errorNumber, bool open) -> std::optional<std::string> {
        if (open)
            FileClose(fd);
        ::unlink(temporary.c_str());
        return Reason(errorNumber);
    };
    if (const int failure = WriteAll(fd, bytes); failure != 0)
        return fail(failure, true);
    if (exists && FileChmod(fd, old.st_mode & 07777) != 0)
        return fail(errno, true);
    if (FileSync(fd) != 0)
        return fail(errno, true);
    if (FileClose(fd) != 0)
        return fail(errno, false);
    if (FileRename(temporary, target) != 0)
        return fail(errno, false);

    // Makes the rename itself durable; the new file is in place whatever this gives.
    const int dir = ::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    RemoveStaleTemporaries(target);
    return std::nullopt;
}

} // namespace kalmor
