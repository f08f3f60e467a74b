// The stop requests, the job control and switching requests, the crash
// handler.
#include "driver/linux/stop_signals.h"

#include <unistd.h>

namespace {

// Apart from the crash path, the handlers here only store into flags, and ordinary code reads them
// later through StopRequested and TakeSignalRequests. A stop request stays set once made, while
// the job control and switching flags are cleared as they are taken. CatchStopSignals has to run
// first, since it stores the crash callback and empties request_signals before a handler goes in.
// Crash signals bypass the flags and run that callback inside the handler.
volatile sig_atomic_t requested = 0;
volatile sig_atomic_t stop_for_a_while = 0, continued = 0, release = 0, acquire = 0;
void (*put_back_on_crash)() = nullptr;
sigset_t request_signals;

constexpr int kStopSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1,   SIGUSR2, SIGALRM, SIGPIPE,
                                SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSTKFLT, SIGIO,   SIGPWR};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};
constexpr int kTerminalSignals[] = {SIGTTIN, SIGTTOU};

void Request(int signal_number) {
    if (signal_number == SIGTSTP) {
        stop_for_a_while = 1;
    } else if (signal_number == SIGCONT) {
        continued = 1;
    } else if (signal_number == ReleaseSignal()) {
        release = 1;
    } else if (signal_number == AcquireSignal()) {
        acquire = 1;
    } else {
        // A later stop signal replaces an earlier one: SIGTERM and then SIGINT leaves SIGINT's
        // number for StopRequested.
        requested = signal_number;
    }
}

void Crash(int signal_number) {
    put_back_on_crash();
    // SA_RESETHAND made the disposition the default again: the fault
    // recurs, or the signal is raised once more, and ends the program.
    raise(signal_number);
}

bool Default(int signal_number) {
    struct sigaction found {};
    sigaction(signal_number, nullptr, &found);
    return found.sa_handler == SIG_DFL;
}

void CatchRequest(int signal_number) {
    // A signal skipped here also stays out of request_signals, so that set holds just the signals
    // Request was installed for.
    if (!Default(signal_number)) return;
    struct sigaction request {};
    request.sa_handler = Request;
    sigemptyset(&request.sa_mask);
    sigaction(signal_number, &request, nullptr);
    sigaddset(&request_signals, signal_number);
}

}  // namespace

int ReleaseSignal() { return SIGRTMIN; }
int AcquireSignal() { return SIGRTMIN + 1; }

void CatchStopSignals(void (*put_back)()) {
    put_back_on_crash = put_back;
    sigemptyset(&request_signals);
    for (const int signal_number : kStopSignals) CatchRequest(signal_number);
    // This range includes ReleaseSignal() and AcquireSignal(), the first two real-time signals;
    // Request tells them apart from the stop requests.
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) CatchRequest(signal_number);
    CatchRequest(SIGTSTP);
    CatchRequest(SIGCONT);
    for (const int signal_number : kTerminalSignals)
        if (Default(signal_number)) signal(signal_number, SIG_IGN);
    for (const int signal_number : kCrashSignals) {
        struct sigaction crash {};
        crash.sa_handler = Crash;
        // SA_NODEFER leaves the signal unblocked inside Crash, so its raise takes effect at once
        // under the restored default.
        crash.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigemptyset(&crash.sa_mask);
        sigaction(signal_number, &crash, nullptr);
    }
}

int StopRequested() { return requested; }

SignalRequests TakeSignalRequests() {
    SignalRequests taken;
    taken.stop_for_a_while = stop_for_a_while != 0;
    taken.continued = continued != 0;
    taken.release = release != 0;
    taken.acquire = acquire != 0;
    // Copying and clearing are separate steps, so a signal landing between them is lost unless the
    // caller has RequestSignals() blocked.
    stop_for_a_while = 0;
    continued = 0;
    release = 0;
    acquire = 0;
    return taken;
}

const sigset_t& RequestSignals() { return request_signals; }

void StopForAWhile() {
    // With Request still installed, the raise below would only set the flag again. The default
    // also lets the closing CatchRequest pass its check.
    signal(SIGTSTP, SIG_DFL);
    // Unblocked, the signal stops the program before raise returns.
    sigset_t stop, blocked;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, &blocked);
    raise(SIGTSTP);
    sigprocmask(SIG_SETMASK, &blocked, nullptr);
    // Continued: SIGCONT's request is set, and SIGTSTP is caught again.
    CatchRequest(SIGTSTP);
}

void DieOf(int signal_number) {
    signal(signal_number, SIG_DFL);
    raise(signal_number);
    // Reached only if the raise did not end the process, for example because the signal is
    // blocked; SIGTERM, 15, then gives status 143.
    _exit(128 + signal_number);
}
