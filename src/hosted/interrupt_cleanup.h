// The signals around a program's outputs. When SIGINT, SIGTERM or SIGHUP
// ends it, the program stops the child process it started to write an
// output, so that nothing writes on, then removes the temporary files in
// progress, then dies of the signal as it would have. And a reader that
// leaves a pipe makes the write fail rather than kill the program.
//
// The handler takes over only a signal whose disposition is still the
// default, the one that would end the program. A signal the user set aside
// (nohup, a background job's SIGINT) stays ignored, and one the program
// handles itself (a window toolkit's SIGINT) stays with it: neither ends
// the program, which then commits or removes its temporaries as usual.
// The handler is put in place when the first temporary or child is
// registered.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>

// Slots for temporary files; -1 is no slot.
inline constexpr int kNoCleanupSlot = -1;

// Registers a temporary file to remove: `name` in the directory open on
// `directory`, which must stay open until the file is forgotten. Returns
// its slot, or kNoCleanupSlot if the name is too long or every slot is
// taken.
int RemoveOnInterrupt(int directory, const std::string& name);
// Forgets the temporary of `slot` (after it was renamed or removed).
void ForgetOnInterrupt(int slot);

// The child process to kill; 0 clears it.
void KillOnInterrupt(pid_t process);

// Makes a write to a pipe or FIFO whose reader has left fail with EPIPE,
// which the writer reports, instead of killing the program with SIGPIPE.
void ReportBrokenPipes();

// Holds the three signals back for its lifetime, so that a file can be
// made or a process started and registered with no interruption in
// between; a signal that arrives meanwhile is handled when the hold ends.
class InterruptsHeld {
public:
    InterruptsHeld();
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

private:
    sigset_t previous_;
};
