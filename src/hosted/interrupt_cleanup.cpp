// The interrupt handler and the state it reads, kept in static storage so
// that the handler needs no allocation and only async-signal-safe calls.
#include "hosted/interrupt_cleanup.h"

#include <limits.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr int kSlots = 4;
// NAME_MAX leaves out the terminating null, so with a NAME_MAX of 255 a slot holds 256 bytes and a
// 255-byte name still fits.
constexpr std::size_t kNameCapacity = NAME_MAX + 1;

int temporary_directories[kSlots];
char temporary_names[kSlots][kNameCapacity];
volatile sig_atomic_t slot_in_use[kSlots] = {};
volatile pid_t child = 0;

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void CleanUpAndDie(int signal_number) {
    // The test also keeps kill from being given 0 or a negative number, which would signal a whole
    // process group or more.
    if (child > 0) {
        kill(child, SIGKILL);
        // Waits until the child is gone, so that it cannot write after the unlinking below.
        waitpid(child, nullptr, 0);
    }
    for (int slot = 0; slot < kSlots; ++slot)
        if (slot_in_use[slot]) unlinkat(temporary_directories[slot], temporary_names[slot], 0);
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigaction(signal_number, &default_action, nullptr);
    // The signal is blocked while its own handler runs, so this one stays pending and takes the
    // default action on return.
    raise(signal_number);
}

void InstallHandlersOnce() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = CleanUpAndDie;
    sigemptyset(&action.sa_mask);
    for (int signal_number : kInterrupts) {
        struct sigaction current {};
        sigaction(signal_number, nullptr, &current);
        // With SA_SIGINFO set the handler is in sa_sigaction, so sa_handler says nothing.
        if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL)
            sigaction(signal_number, &action, nullptr);
    }
}

}  // namespace

int RemoveOnInterrupt(int directory, const std::string& name) {
    InstallHandlersOnce();
    if (name.empty() || name.size() >= kNameCapacity) return kNoCleanupSlot;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (slot_in_use[slot]) continue;
        temporary_directories[slot] = directory;
        std::memcpy(temporary_names[slot], name.c_str(), name.size() + 1);
        // Set last, since the handler uses the directory and name of a slot once its flag is set.
        slot_in_use[slot] = 1;
        return slot;
    }
    return kNoCleanupSlot;
}

void ForgetOnInterrupt(int slot) {
    // The range test lets callers pass kNoCleanupSlot, which does nothing.
    if (slot >= 0 && slot < kSlots) slot_in_use[slot] = 0;
}

void KillOnInterrupt(pid_t process) {
    InstallHandlersOnce();
    child = process;
}

void ReportBrokenPipes() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

InterruptsHeld::InterruptsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal_number : kInterrupts) sigaddset(&held, signal_number);
    sigprocmask(SIG_BLOCK, &held, &previous_);
}

// Restores the earlier mask rather than unblocking, so holds nest: when OutputFile::Commit fails
// to rename and calls Abandon, the inner hold's end leaves the signals blocked until Commit's own
// ends.
InterruptsHeld::~InterruptsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
