// The virtual terminal playfield-fb is started on. Where the program's
// controlling terminal is a virtual terminal of the kernel's console, it
// is put in graphics mode (KDSETMODE, KD_GRAPHICS) while the demo plays,
// so that the console's text and cursor stop drawing over the picture;
// and where the program runs in the terminal's foreground, the terminal
// is read in raw mode, without echo, for q or Esc, its suspend key
// (Ctrl+Z) off, which would stop the program with the console still in
// graphics mode; Ctrl+C stays the interrupt key. Give back puts it in text
// mode and its settings back as they were. Anywhere else (over SSH, in a
// window, with no controlling terminal) the console is left alone.
#pragma once

#include <termios.h>

#include <string>

class ConsoleTerminal {
public:
    // Takes the terminal, if it is a virtual terminal. Returns an empty
    // string, or one line saying what failed.
    std::string Take();

    // Whether q or Esc was typed since the last call. A terminal that can
    // no longer be read sets `failure` to one line saying why.
    bool QuitTyped(std::string& failure);

    // Text mode and the settings found, where the terminal was taken. Only
    // system calls, so a signal handler may call it.
    void GiveBack();

private:
    int terminal_ = -1;
    bool graphics_ = false;
    bool raw_ = false;
    termios found_{};
};
