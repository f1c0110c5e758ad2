// Ctrl+C in the console calculator: the handler only counts the signals that calculations and
// the batch reader read.
#pragma once

namespace kalmor {

// Installs the SIGINT handler (system calls are restarted, so the prompt keeps waiting).
void InstallInterruptHandler();
// Whether a Ctrl+C came that is not acknowledged yet.
bool InterruptRequested();
// The Ctrl+C presses since the last ClearInterrupt (counted up to 2).
int InterruptCount();
// The presses so far are handled: InterruptRequested waits for a further one.
void AcknowledgeInterrupt();
void ClearInterrupt();
// While it lives, a Ctrl+C ends the process at once with status 130: for work that writes
// nothing and cannot look at the flag (drawing a picture), so nothing partial is left.
class ExitOnInterrupt {
  public:
    ExitOnInterrupt();
    ~ExitOnInterrupt();
    ExitOnInterrupt(const ExitOnInterrupt&) = delete;
    ExitOnInterrupt& operator=(const ExitOnInterrupt&) = delete;
};

// Waits until fd can be read or a Ctrl+C arrives, without missing one that arrives just
// before the wait; false when a Ctrl+C is requested.
bool WaitReadableOrInterrupt(int fd);

} // namespace kalmor
