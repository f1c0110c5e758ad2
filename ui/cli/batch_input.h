// The console calculator's batch input: standard input split into lines, each bounded, read
// so that Ctrl+C and read errors are seen.
#pragma once

#include <cstddef>
#include <string>

namespace kalmor {

// Longest batch line kept, in bytes; a longer one is refused whole.
inline constexpr std::size_t MaxBatchLineBytes = std::size_t{1} << 20;

struct BatchLine {
    std::string Text; // without its line end; empty when TooLong
    bool HasNul = false;
    bool TooLong = false;
};

// Lines end at LF, CR LF or a lone CR; the last line may lack its end.
class BatchInput {
  public:
    enum class Status { Line, End, Interrupted, ReadError };

    explicit BatchInput(int fd) : Fd_(fd) {}

    // The next line into line. Interrupted when a Ctrl+C is pending while input is awaited;
    // ReadError with ErrorNumber set when reading fails (a partial line is dropped).
    Status Next(BatchLine& line);
    int ErrorNumber() const { return ErrorNumber_; }

  private:
    Status NextRaw(BatchLine& line);

    int Fd_;
    char Buffer_[1 << 16];
    std::size_t Pos_ = 0;
    std::size_t Size_ = 0;
    bool AfterCr_ = false; // an LF right after a CR belongs to the CR's line end
    bool AtEnd_ = false;
    bool AtStart_ = true; // no line read yet
    int ErrorNumber_ = 0;
};

} // namespace kalmor
