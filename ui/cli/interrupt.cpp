// Ctrl+C in the console calculator: the handler only sets a flag that calculations read.
#include "ui/cli/interrupt.h"

#include <csignal>

namespace kalmor {
namespace {

volatile std::sig_atomic_t& InterruptFlag() {
    static volatile std::sig_atomic_t flag = 0;
    return flag;
}

extern "C" void OnInterrupt(int) { InterruptFlag() = 1; }

} // namespace

void InstallInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

bool InterruptRequested() { return InterruptFlag() != 0; }

void ClearInterrupt() { InterruptFlag() = 0; }

} // namespace kalmor
