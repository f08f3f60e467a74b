// The signals that end playfield-fb. SIGINT, SIGTERM and SIGHUP ask it to
// stop, and SIGQUIT, the terminal's other key that ends a program
// (Ctrl+\): the request is read between frames, and once the program has put
// the display and the console back it dies of the signal, as it would
// have. A signal whose disposition is not the default (one nohup or a
// background job set aside) stays as it was. A crash (SIGSEGV, SIGBUS,
// SIGILL, SIGFPE, SIGABRT) puts the display and the console back at once,
// in the handler, and the program dies of it.
#pragma once

// Installs the handlers; `put_back` is what a crash runs, and must be
// safe to call in a signal handler.
void CatchStopSignals(void (*put_back)());

// The signal that asked the program to stop, or 0.
int StopRequested();

// Ends the program by `signal_number` with its default disposition.
[[noreturn]] void DieOf(int signal_number);
