// The table of keys and what keys and key events do.
#include "driver/linux/input_keys.h"

namespace {

constexpr char kEscape = 0x1b;

constexpr PlayCommand kStop{PlayCommand::Kind::stop};
constexpr PlayCommand kPause{PlayCommand::Kind::toggle_pause};
constexpr PlayCommand SeekTo(Seek seek) { return {PlayCommand::Kind::seek, seek}; }

// The viewer's keys, the console's Ctrl+C, and a gamepad's buttons. Home
// and the arrows have the Linux console's sequences and those of other
// terminals.
constexpr KeyBinding kBindings[] = {
    {kStop, {KEY_Q}, "q"},
    {kStop, {}, "Q"},
    {kStop, {KEY_ESC}, "\x1b"},
    {kStop, {KEY_LEFTCTRL, KEY_C}, nullptr},
    {kStop, {KEY_RIGHTCTRL, KEY_C}, nullptr},
    {kStop, {BTN_START, BTN_SELECT}, nullptr},
    {kStop, {BTN_MODE}, nullptr},
    {kPause, {KEY_SPACE}, " "},
    {kPause, {BTN_SOUTH}, nullptr},
    {SeekTo(Seek::next_entry), {KEY_PAGEDOWN}, "\x1b[6~"},
    {SeekTo(Seek::next_entry), {BTN_TR}, nullptr},
    {SeekTo(Seek::previous_entry), {KEY_PAGEUP}, "\x1b[5~"},
    {SeekTo(Seek::previous_entry), {BTN_TL}, nullptr},
    {SeekTo(Seek::program_start), {KEY_HOME}, "\x1b[1~"},
    {SeekTo(Seek::program_start), {}, "\x1b[7~"},
    {SeekTo(Seek::program_start), {}, "\x1b[H"},
    {SeekTo(Seek::program_start), {}, "\x1bOH"},
    {SeekTo(Seek::second_on), {KEY_RIGHT}, "\x1b[C"},
    {SeekTo(Seek::second_on), {}, "\x1bOC"},
    {SeekTo(Seek::second_back), {KEY_LEFT}, "\x1b[D"},
    {SeekTo(Seek::second_back), {}, "\x1bOD"},
    {SeekTo(Seek::frame_on), {KEY_DOT}, "."},
    {SeekTo(Seek::frame_back), {KEY_COMMA}, ","},
};

// How many bytes the key at the front of `typed` sent: an escape
// sequence's (ESC [, parameters, a final byte; ESC O and a letter), or one.
std::size_t KeyLength(std::string_view typed) {
    if (typed.size() < 2 || typed[0] != kEscape) return 1;
    if (typed[1] == 'O') return typed.size() < 3 ? typed.size() : 3;
    if (typed[1] != '[') return 1;
    std::size_t end = 2;
    while (end < typed.size() && typed[end] >= 0x20 && typed[end] <= 0x3f) ++end;
    return end < typed.size() ? end + 1 : end;
}

// The virtual terminal Alt+`code` asks for, or 0.
int ConsoleOfFunctionKey(unsigned code) {
    if (code >= KEY_F1 && code <= KEY_F10) return static_cast<int>(code - KEY_F1) + 1;
    if (code == KEY_F11) return 11;
    if (code == KEY_F12) return 12;
    return 0;
}

}  // namespace

std::span<const KeyBinding> KeyBindings() { return kBindings; }

PlayCommand TypedCommand(std::string_view& typed) {
    const std::string_view key = typed.substr(0, KeyLength(typed));
    typed.remove_prefix(key.size());
    for (const KeyBinding& binding : kBindings)
        if (binding.typed != nullptr && key == binding.typed) return binding.command;
    return {};
}

KeyAction HeldKeys::Key(unsigned code, int value) {
    if (code >= KEY_CNT) return {};
    held_[code] = value != 0;
    if (value == 0) return {};
    if (held_[KEY_LEFTALT] || held_[KEY_RIGHTALT]) {
        const int console = ConsoleOfFunctionKey(code);
        if (console != 0) return {{}, console};
    }
    for (const KeyBinding& binding : kBindings) {
        const unsigned first = binding.keys[0], second = binding.keys[1];
        const bool given = second == 0 ? first == code && code != 0
                                       : (first == code && held_[second]) || (second == code && held_[first]);
        if (!given) continue;
        if (value == 2 && binding.command.kind == PlayCommand::Kind::toggle_pause) return {};
        return {binding.command};
    }
    return {};
}
