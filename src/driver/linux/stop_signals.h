// The signals playfield-fb answers. Every signal whose default action
// ends a process is caught, so that the display and the console are put
// back before the program dies of it, as it would have:
//   - a crash (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS)
//     puts them back at once, in the handler;
//   - any other (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2,
//     SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSTKFLT,
//     SIGIO, SIGPWR, and the real-time signals the virtual terminal's
//     switching does not use) asks it to stop: the request is read between
//     frames, and once the program has put everything back it dies of the
//     signal (DieOf).
// SIGTSTP asks it to give the console back and then stop (StopForAWhile);
// SIGCONT, after any stop, to take the console again. SIGTTIN and SIGTTOU
// are ignored: the program checks that it is in its terminal's foreground
// before it reads the terminal or sets it. A signal whose disposition is
// not the default (one nohup or a background job set aside) stays as it
// was.
#pragma once

#include <signal.h>

// The virtual terminal's requests before a switch away and after one back.
int ReleaseSignal();
int AcquireSignal();

// Installs the handlers; `put_back` is what a crash runs, and must be
// safe to call in a signal handler.
void CatchStopSignals(void (*put_back)());

// The signal that asked the program to stop, or 0.
int StopRequested();

// What the signals caught since the last call ask for, besides a stop.
struct SignalRequests {
    bool stop_for_a_while = false;  // SIGTSTP
    bool continued = false;         // SIGCONT
    bool release = false;           // the virtual terminal is to be switched away
    bool acquire = false;           // and has been switched back
};
SignalRequests TakeSignalRequests();

// The signals whose requests the handlers set, to be blocked while the
// caller checks for requests and unblocked in the wait that follows
// (ppoll), so that none arrives unseen in between.
const sigset_t& RequestSignals();

// Stops the program as SIGTSTP would have; returns once it is continued.
void StopForAWhile();

// Ends the program by `signal_number` with its default disposition.
[[noreturn]] void DieOf(int signal_number);
