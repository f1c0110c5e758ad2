// Ctrl+C in the console calculator: the handler only counts the signals that calculations and
// the batch reader read.
#include "ui/cli/interrupt.h"

#include <poll.h>
#include <unistd.h>

#include <csignal>

#include "ui/cli/console_calculator.h"

namespace kalmor {
namespace {

volatile std::sig_atomic_t& InterruptCounter() {
    static volatile std::sig_atomic_t count = 0;
    return count;
}

int Acknowledged = 0;

volatile std::sig_atomic_t& ExitAtOnce() {
    static volatile std::sig_atomic_t exit = 0;
    return exit;
}

extern "C" void OnInterrupt(int) {
    if (ExitAtOnce() != 0)
        ::_exit(CliInterrupted);
    if (InterruptCounter() < 2)
        InterruptCounter() = InterruptCounter() + 1;
}

} // namespace

void InstallInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

ExitOnInterrupt::ExitOnInterrupt() { ExitAtOnce() = 1; }

ExitOnInterrupt::~ExitOnInterrupt() { ExitAtOnce() = 0; }

bool InterruptRequested() { return InterruptCounter() > Acknowledged; }

int InterruptCount() { return InterruptCounter(); }

void AcknowledgeInterrupt() { Acknowledged = InterruptCounter(); }

void ClearInterrupt() {
    InterruptCounter() = 0;
    Acknowledged = 0;
}

bool WaitReadableOrInterrupt(int fd) {
    sigset_t interrupt;
    sigset_t previous;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_BLOCK, &interrupt, &previous);
    bool readable = false;
    if (!InterruptRequested()) {
        // ppoll lets the signal in only while it waits, so none falls between check and wait.
        pollfd request{fd, POLLIN, 0};
        sigset_t waiting = previous;
        sigdelset(&waiting, SIGINT);
        readable = ::ppoll(&request, 1, nullptr, &waiting) >= 0 || !InterruptRequested();
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return readable && !InterruptRequested();
}

} // namespace kalmor
