// The console calculator's batch input: standard input split into lines, each bounded, read
// so that Ctrl+C and read errors are seen.
#include "ui/cli/batch_input.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "ui/cli/interrupt.h"

namespace kalmor {

namespace {

// A UTF-8 byte order mark before the first line marks the encoding; it is no character.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

} // namespace

BatchInput::Status BatchInput::Next(BatchLine& line) {
    const bool first = AtStart_;
    AtStart_ = false;
    const Status status = NextRaw(line);
    if (first && status == Status::Line && line.Text.starts_with(ByteOrderMark))
        line.Text.erase(0, ByteOrderMark.size());
    return status;
}

BatchInput::Status BatchInput::NextRaw(BatchLine& line) {
    line = BatchLine{};
    bool started = false;
    for (;;) {
        if (Pos_ == Size_) {
            if (AtEnd_)
                return Status::End;
            if (!WaitReadableOrInterrupt(Fd_))
                return Status::Interrupted;
            const ssize_t n = ::read(Fd_, Buffer_, sizeof Buffer_);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                ErrorNumber_ = errno;
                return Status::ReadError;
            }
            Pos_ = 0;
            Size_ = static_cast<std::size_t>(n);
            if (n == 0) {
                AtEnd_ = true;
                return started ? Status::Line : Status::End;
            }
        }
        const char c = Buffer_[Pos_++];
        const bool afterCr = AfterCr_;
        AfterCr_ = c == '\r';
        if (c == '\n' && afterCr)
            continue;
        if (c == '\n' || c == '\r')
            return Status::Line;
        started = true;
        if (c == '\0')
            line.HasNul = true;
        if (line.TooLong)
            continue;
        if (line.Text.size() == MaxBatchLineBytes) {
            line.TooLong = true;
            std::string().swap(line.Text);
            continue;
        }
        line.Text += c;
    }
}

} // namespace kalmor
