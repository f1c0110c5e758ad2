// The interactive mode's line history: libedit's list, kept between runs in
// $XDG_STATE_HOME/kalmor/history (default ~/.local/state).
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace kalmor {

// Most lines the file keeps; older ones are dropped when it is written.
inline constexpr std::size_t MaxHistoryLines = 1000;

// The history file's path from the environment, or empty when neither an absolute
// XDG_STATE_HOME nor HOME is set.
std::string HistoryFilePath();

class LineHistory {
  public:
    // Problems go to err, each kind once a run.
    explicit LineHistory(std::FILE* err);

    // Puts the file's lines into libedit's history.
    void Load();
    // Adds line (unless it repeats the last one) to the list and to what the file holds at
    // this moment (other sessions may have added lines since), under a lock; the newest
    // MaxHistoryLines are kept. A write-protected file is left as it is.
    void Add(const std::string& line);

    // The lines, oldest first: the file's, then this session's.
    const std::vector<std::string>& Lines() const { return Lines_; }

  private:
    // Reads the file, adds line, writes it back; the failure's message.
    std::optional<std::string> Merge(const std::string& line);
    void Report(bool& reported, const char* format, const std::string& reason);

    std::FILE* Err_;
    std::string Path_;
    std::vector<std::string> Lines_;
    bool ReadReported_ = false;
    bool WriteReported_ = false;
};

} // namespace kalmor
