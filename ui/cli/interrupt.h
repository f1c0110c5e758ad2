// Ctrl+C in the console calculator: the handler only sets a flag that calculations read.
#pragma once

namespace kalmor {

// Installs the SIGINT handler (system calls are restarted, so the prompt keeps waiting).
void InstallInterruptHandler();
bool InterruptRequested();
void ClearInterrupt();

} // namespace kalmor
