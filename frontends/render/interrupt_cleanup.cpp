// The interrupt handler and the state it reads, kept in static storage so
// that the handler needs no allocation and only async-signal-safe calls.
#include "interrupt_cleanup.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace {

// Keeps the temporary file's path and the encoder's process id where a signal handler can read
// them, to kill and reap the encoder, unlink the file and raise the signal again. Registering
// either one installs the handlers on first use.
char temporary_path[4096];
volatile sig_atomic_t temporary_set = 0;
volatile pid_t encoder = 0;

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void CleanUpAndDie(int signal_number) {
    if (encoder > 0) {
        kill(encoder, SIGKILL);
        waitpid(encoder, nullptr, 0);
    }
    if (temporary_set) unlink(temporary_path);
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigaction(signal_number, &default_action, nullptr);
    // The signal is blocked while its own handler runs, so this one stays pending and takes the
    // default action when the handler returns.
    raise(signal_number);
}

void InstallHandlersOnce() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = CleanUpAndDie;
    sigemptyset(&action.sa_mask);
    for (int signal_number : kInterrupts) sigaction(signal_number, &action, nullptr);
}

}  // namespace

void RemoveOnInterrupt(const std::string& path) {
    InstallHandlersOnce();
    // Lowered while the path is replaced, and left so for an empty path or one of 4096 bytes or
    // more, which would not fit with its terminator.
    temporary_set = 0;
    if (path.empty() || path.size() >= sizeof temporary_path) return;
    std::memcpy(temporary_path, path.c_str(), path.size() + 1);
    temporary_set = 1;
}

void KillOnInterrupt(pid_t process) {
    InstallHandlersOnce();
    encoder = process;
}

InterruptsHeld::InterruptsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal_number : kInterrupts) sigaddset(&held, signal_number);
    sigprocmask(SIG_BLOCK, &held, &previous_);
}

// Restores the saved mask rather than unblocking, so holds can nest.
InterruptsHeld::~InterruptsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
