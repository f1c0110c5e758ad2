// Whole-file reading with a size limit, and atomic replacement of a file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace kalmor {

struct FileContents {
    enum class State { Read, Missing, Failed };
    State Status = State::Missing;
    std::string Bytes;
    std::string Reason; // the system's reason when Failed
};

// Reads the whole file; a file larger than maxBytes is refused (Failed) before reading. A
// pipe is read as far as it holds data now, never waited for.
FileContents ReadWholeFile(const std::string& path, std::size_t maxBytes);

// Whether the file (at the end of its links) exists and is write-protected: it has no write
// permission bit, or this user may not write it.
bool IsWriteProtected(const std::string& path);

// Replaces the file by bytes: a temporary file in the target's directory is written, synced
// and renamed over it. Only a file (or nothing) is replaced: a pipe, a character device and a
// descriptor named by its path (/dev/stdout, /dev/fd/N) are written into as they stand; a
// directory, a socket or a block device is refused. A symbolic link is followed, so its target is
// replaced; an existing file keeps its permission bits. On failure the old file is untouched, the
// temporary file is removed, and the reason is returned. When the directory denies the temporary
// file, an existing file is written over in place instead (from its start, the rest cut off,
// synced). After a save, temporary files of this naming beside the file that an ended process left
// behind are removed.
std::optional<std::string> WriteFileAtomically(const std::string& path, const std::string& bytes);

} // namespace kalmor
