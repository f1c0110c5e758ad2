// The interactive mode's line history: libedit's list, kept between runs in
// $XDG_STATE_HOME/kalmor/history (default ~/.local/state).
#include "ui/cli/line_history.h"

#include <editline/readline.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "ui/cli/help_text.h"
#include "ui/core/atomic_file.h"

namespace kalmor {
namespace {

constexpr std::size_t MaxHistoryFileBytes = std::size_t{16} << 20;

// Makes directory and every missing one above it with mode 0700; the failure names the
// directory.
std::optional<std::string> MakeDirectories(const std::string& directory) {
    for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        const std::string part = directory.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return part + ": " + std::strerror(errno);
        if (slash == std::string::npos)
            return std::nullopt;
    }
}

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
    std::size_t start = 0;
    while (start < contents.Bytes.size()) {
        std::size_t end = contents.Bytes.find('\n', start);
        if (end == std::string::npos)
            end = contents.Bytes.size();
        if (end > start)
            Lines_.push_back(contents.Bytes.substr(start, end - start));
        start = end + 1;
    }
    if (Lines_.size() > MaxHistoryLines)
        Lines_.erase(Lines_.begin(), Lines_.end() - MaxHistoryLines);
    for (const std::string& line : Lines_)
        add_history(line.c_str());
}

void LineHistory::Add(const std::string& line) {
    if (!Lines_.empty() && Lines_.back() == line)
        return;
    add_history(line.c_str());
    if (Path_.empty())
        return;
    Lines_.push_back(line);
    if (Lines_.size() > MaxHistoryLines)
        Lines_.erase(Lines_.begin());
    std::string bytes;
    for (const std::string& kept : Lines_) {
        bytes += kept;
        bytes += '\n';
    }
    std::optional<std::string> failure = MakeDirectories(Path_.substr(0, Path_.rfind('/')));
    if (!failure)
        if (const std::optional<std::string> reason = WriteFileAtomically(Path_, bytes))
            failure = Path_ + ": " + *reason;
    if (failure)
        Report(WriteReported_, CliHistoryWriteFailedFormat, *failure);
}

void LineHistory::Report(bool& reported, const char* format, const std::string& reason) {
    if (reported)
        return;
    reported = true;
    std::fprintf(Err_, format, CliProgramName.data(), reason.c_str());
    std::fflush(Err_);
}

} // namespace kalmor
