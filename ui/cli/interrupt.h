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
// Waits until fd can be read or a Ctrl+C arrives, without missing one that arrives just
// before the wait; false when a Ctrl+C is requested.
bool WaitReadableOrInterrupt(int fd);

} // namespace kalmor
