// The terminal playfield-fb is started on. Where its controlling terminal
// is a virtual terminal of the kernel's console (/dev/ttyN), the program
// holds it by that device of its own (opened afresh where a hang-up
// leaves the descriptor answering EIO), takes a lock on it (fcntl F_SETLK,
// which the kernel drops however the program ends) so that a second
// program on the same virtual terminal is refused with the first's
// process number, puts it in graphics mode (KD_GRAPHICS) while the demo
// plays, so that the console's text and cursor stop drawing over the
// picture, and takes its switching (VT_PROCESS, as display servers do):
// the kernel asks with a signal before it switches away and after it
// switches back, and the program answers (Release, Acquire). Where the
// program's process group is the terminal's foreground, any terminal is
// read in raw mode, without echo, its suspend key (Ctrl+Z) off; Ctrl+C
// stays the interrupt key. The terminal's keys are read and its settings
// changed only while the program is in the foreground, so its own
// terminal never stops it. Give back puts each
// thing back as it was found, and says in one line on standard error each
// one that failed. Without a controlling terminal nothing is touched.
#pragma once

#include <linux/vt.h>
#include <termios.h>

#include <cstddef>
#include <string>

class ConsoleTerminal {
public:
    explicit ConsoleTerminal(const char* program) : program_(program) {}

    // Takes the terminal, the virtual terminal's switching with the
    // signals `release` and `acquire`. Returns an empty string, or one line
    // saying what failed or who holds the virtual terminal.
    std::string Take(int release, int acquire);
    // Takes it again after the program was stopped and continued, or gave
    // it back for a stop: what was put back, and raw keys if it is now in
    // the foreground. An empty string, or one line saying what failed.
    std::string TakeAgain();

    // The descriptor to poll for keys while they are read; -1 while they
    // are not (in the background, after a hang-up, no terminal).
    int KeysDescriptor() const;
    // Reads what was typed into `into`: how many bytes, 0 for none.
    std::size_t Typed(char* into, std::size_t room);

    // The virtual terminal's number, 0 where the program is on none.
    int console() const { return console_; }
    // Whether it is the virtual terminal shown (true where there is none).
    bool Shown();
    // Whether the program is in the background of its controlling
    // terminal: another process group of its session has it. Not after a
    // hang-up, nor where the terminal was taken by another session.
    bool InBackground() const;
    // Lets the switch away that the kernel asked for happen: false where
    // none was asked.
    bool Release();
    // Acknowledges the switch back.
    void Acquire();
    // Asks for virtual terminal `console`.
    void SwitchTo(int console);

    // Text mode, the switching and the settings found, where they were
    // taken. Only system calls, so a signal handler may call it.
    void GiveBack();

private:
    std::string TakeWhatWasGiven();
    bool InForeground() const;
    // `request` with `argument` on the terminal: after a hang-up, on the
    // virtual terminal's device opened afresh. True if it was done.
    bool Ask(unsigned long request, int argument) { return AskWith(request, static_cast<unsigned long>(argument)); }
    bool Ask(unsigned long request, void* argument) { return AskWith(request, reinterpret_cast<unsigned long>(argument)); }
    bool AskWith(unsigned long request, unsigned long argument);
    bool SetAttributes(const termios& settings);
    void Say(const char* what) const;

    const char* program_;
    int terminal_ = -1;
    int console_ = 0;
    char path_[16] = {};  // /dev/ttyN
    bool graphics_ = false;
    bool switching_ = false;
    bool raw_ = false;
    bool keys_gone_ = false;
    int release_ = 0, acquire_ = 0;
    termios found_{};
    bool found_settings_ = false;
    vt_mode found_switching_{};
};
