// The keys and buttons that steer playfield-fb, in one table: for each
// command of the paced loop (driver/paced_play.h), the key or button of an
// input device (evdev's codes, linux/input-event-codes.h), or two held
// together, that gives it, and the bytes a terminal sends for the same
// key. Holding a key repeats its seek, and its stop, never its pause.
// Alt+F1 ... Alt+F12 on a keyboard ask for that virtual terminal, as the
// console's own keys do (with Ctrl too).
#pragma once

#include "driver/paced_play.h"

#include <linux/input-event-codes.h>

#include <bitset>
#include <span>
#include <string_view>

struct KeyBinding {
    PlayCommand command;
    unsigned short keys[2];  // evdev's codes, both held where there are two; {0, 0} for none
    const char* typed;       // what a terminal sends, or null
};

// The table, every command's keys and buttons.
std::span<const KeyBinding> KeyBindings();

// What a key pressed does: a command of the loop, or a switch to the
// virtual terminal `console` (1 and up), or nothing.
struct KeyAction {
    PlayCommand command;
    int console = 0;
};

// The command of the one key whose bytes begin `typed` (one byte, or a
// whole escape sequence), which are taken off it: none for a key of no
// command. Esc is an escape byte that no '[' or 'O' follows.
PlayCommand TypedCommand(std::string_view& typed);

// The keys held on one input device, and what each key event does.
class HeldKeys {
public:
    // An EV_KEY event of `code`: `value` 1 pressed, 2 repeated, 0 released.
    KeyAction Key(unsigned code, int value);
    // Forgets every key held (after the device dropped events).
    void Clear() { held_.reset(); }

private:
    std::bitset<KEY_CNT> held_;
};
