// The stop request and the crash handler.
#include "driver/linux/stop_signals.h"

#include <signal.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t requested = 0;
void (*put_back_on_crash)() = nullptr;

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

void Request(int signal_number) { requested = signal_number; }

void Crash(int signal_number) {
    put_back_on_crash();
    // SA_RESETHAND made the disposition the default again: the fault
    // recurs, or the signal is raised once more, and ends the program.
    raise(signal_number);
}

}  // namespace

void CatchStopSignals(void (*put_back)()) {
    put_back_on_crash = put_back;
    for (const int signal_number : kStopSignals) {
        struct sigaction found {};
        sigaction(signal_number, nullptr, &found);
        if (found.sa_handler != SIG_DFL) continue;
        struct sigaction stop {};
        stop.sa_handler = Request;
        sigemptyset(&stop.sa_mask);
        sigaction(signal_number, &stop, nullptr);
    }
    for (const int signal_number : kCrashSignals) {
        struct sigaction crash {};
        crash.sa_handler = Crash;
        crash.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigemptyset(&crash.sa_mask);
        sigaction(signal_number, &crash, nullptr);
    }
}

int StopRequested() { return requested; }

void DieOf(int signal_number) {
    signal(signal_number, SIG_DFL);
    raise(signal_number);
    _exit(128 + signal_number);
}
