// What the renderer undoes when SIGINT, SIGTERM or SIGHUP ends it: it stops
// the encoder it started, so that nothing writes on, then removes the
// temporary file in progress, then dies of the signal as it would have.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>

// The temporary file to remove; an empty path clears it.
void RemoveOnInterrupt(const std::string& path);
// The encoder process to kill; 0 clears it.
void KillOnInterrupt(pid_t process);

// Holds the three signals back for its lifetime, so that a process can be
// started and registered with no interruption in between; a signal that
// arrives meanwhile is handled when the hold ends.
class InterruptsHeld {
public:
    InterruptsHeld();
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

private:
    sigset_t previous_;
};
