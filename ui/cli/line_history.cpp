// The interactive mode's line history: libedit's list, kept between runs in
// $XDG_STATE_HOME/kalmor/history (default ~/.local/state).
#include "ui/cli/line_history.h"

#include <editline/readline.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "ui/cli/help_text.h"
#include "ui/core/common/system_error_text.h"
#include "ui/core/settings/atomic_file.h"

namespace kalmor {
namespace {

constexpr std::size_t MaxHistoryFileBytes = std::size_t{16} << 20;

// Makes directory and every missing one above it with mode 0700; the failure names the
// directory.
std::optional<std::string> MakeDirectories(const std::string& directory) {
    for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        const std::string part = directory.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return part + ": " + SystemErrorText(errno);
        if (slash == std::string::npos)
            return std::nullopt;
    }
}

// The lines of a history file's bytes, empty ones left out.
std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        if (end > start)
            lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Holds the history's lock file (path + ".lock") locked while it lives, so that the read,
// merge and write of one session's save is not mixed with another's.
class HistoryLock {
  public:
    explicit HistoryLock(const std::string& path)
        : Fd_(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (Fd_ >= 0)
            while (::flock(Fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~HistoryLock() {
        if (Fd_ >= 0)
            ::close(Fd_); // releases the lock
    }
    HistoryLock(const HistoryLock&) = delete;
    HistoryLock& operator=(const HistoryLock&) = delete;

  private:
    int Fd_;
};

} // namespace

std::string HistoryFilePath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/')
        return std::string(state) + "/kalmor/history";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::string(home) + "/.local/state/kalmor/history";
    return {};
}

LineHistory::LineHistory(std::FILE* err) : Err_(err), Path_(HistoryFilePath()) {}

void LineHistory::Load() {
    if (Path_.empty())
        return;
    const FileContents contents = ReadWholeFile(Path_, MaxHistoryFileBytes);
    struct stat info {};
    // A path that cannot exist (a file in place of a directory) is left to the first write.
    if (contents.Status == FileContents::State::Failed && ::stat(Path_.c_str(), &info) == 0) {
        Report(ReadReported_, CliHistoryReadFailedFormat, Path_ + ": " + contents.Reason);
        return;
    }
    Lines_ = SplitLines(contents.Bytes);
    if (Lines_.size() > MaxHistoryLines)
        Lines_.erase(Lines_.begin(), Lines_.end() - MaxHistoryLines);
    for (const std::string& line : Lines_)
        add_history(line.c_str());
}

void LineHistory::Add(const std::string& line) {
    if (!Lines_.empty() && Lines_.back() == line)
        return;
    add_history(line.c_str());
    Lines_.push_back(line);
    if (Lines_.size() > MaxHistoryLines)
        Lines_.erase(Lines_.begin());
    if (Path_.empty())
        return;
    // A write-protected file is the user's wish to keep it as it is.
    if (IsWriteProtected(Path_)) {
        Report(WriteReported_, CliHistoryWriteProtectedFormat, Path_);
        return;
    }
    std::optional<std::string> failure = MakeDirectories(Path_.substr(0, Path_.rfind('/')));
    if (!failure)
        failure = Merge(line);
    if (failure)
        Report(WriteReported_, CliHistoryWriteFailedFormat, *failure);
}

std::optional<std::string> LineHistory::Merge(const std::string& line) {
    // Other sessions may have saved since: the line joins what the file holds now.
    const HistoryLock lock(Path_);
    const FileContents contents = ReadWholeFile(Path_, MaxHistoryFileBytes);
    if (contents.Status == FileContents::State::Failed)
        return Path_ + ": " + contents.Reason;
    std::vector<std::string> lines = SplitLines(contents.Bytes);
    if (lines.empty() || lines.back() != line)
        lines.push_back(line);
    const std::size_t first = lines.size() > MaxHistoryLines ? lines.size() - MaxHistoryLines : 0;
    std::string bytes;
    for (std::size_t i = first; i < lines.size(); ++i) {
        bytes += lines[i];
        bytes += '\n';
    }
    if (const std::optional<std::string> reason = WriteFileAtomically(Path_, bytes))
        return Path_ + ": " + *reason;
    return std::nullopt;
}

void LineHistory::Report(bool& reported, const char* format, const std::string& reason) {
    if (reported)
        return;
    reported = true;
    std::fprintf(Err_, format, CliProgramName.data(), reason.c_str());
    std::fflush(Err_);
}

} // namespace kalmor
