// The console calculator's batch input: standard input split into lines, each bounded, read
// so that Ctrl+C and read errors are seen.
#include "ui/cli/batch_input.h"

#include <unistd.h>

#include <cerrno>

#include "ui/cli/interrupt.h"

namespace kalmor {

BatchInput::Status BatchInput::Next(BatchLine &line) {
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
