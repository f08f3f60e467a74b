// What each key typed on a terminal and each key event of a keyboard or
// gamepad asks of the paced loop: the viewer's keys, escape sequences of
// the Linux console and of other terminals, a gamepad's buttons and its
// Start and Select held together, held keys that repeat, and Alt+Fn's
// switch of virtual terminal.
#include "driver/linux/input_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = PlayCommand::Kind;

// A command, or a switch of virtual terminal, in one word for the tables.
std::string Word(const PlayCommand& command) {
    switch (command.kind) {
    case Kind::none: return "none";
    case Kind::stop: return "stop";
    case Kind::toggle_pause: return "pause";
    case Kind::redraw: return "redraw";
    // A seek is told apart by where it goes, so it leaves this switch for the one below, while the
    // other kinds named here return at once.
    case Kind::seek: break;
    }
    switch (command.seek) {
    case Seek::next_entry: return "next entry";
    case Seek::previous_entry: return "previous entry";
    case Seek::program_start: return "start";
    case Seek::second_back: return "second back";
    case Seek::second_on: return "second on";
    case Seek::frame_back: return "frame back";
    case Seek::frame_on: return "frame on";
    }
    // Reached when neither switch knew the value. No table expects "?", so a kind or seek without
    // a word of its own fails its case instead of passing unseen.
    return "?";
}

// A switch of terminal wins over the command: with console 2 the word is "console 2" whatever the
// command holds, and console 0 means that no switch was asked for.
std::string Word(const KeyAction& action) {
    return action.console != 0 ? "console " + std::to_string(action.console) : Word(action.command);
}

struct TypedCase {
    const char* why;
    std::string typed;
    std::vector<std::string> commands;  // of each key with a command, in order
};

// GoogleTest finds PrintTo by the type of its argument and uses it to print the parameter, so a
// failing case shows its description instead of the bytes of the struct.
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.why; }

class TypedKeys : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedKeys, GiveTheirCommandsInOrder) {
    std::string_view typed = GetParam().typed;
    std::vector<std::string> commands;
    // The loop relies on TypedCommand to take what it has read off the front of the view. A call
    // that took nothing, even for a key of no command, would keep this test from ending.
    while (!typed.empty()) {
        const PlayCommand command = TypedCommand(typed);
        if (command.kind != Kind::none) commands.push_back(Word(command));
    }
    EXPECT_EQ(commands, GetParam().commands);
}

// Esc alone means stop, so a sequence broken up after its first byte would add a stray "stop".
// That is what the rows with an empty list check, the one cut short included. In "\x1bq" no
// sequence begins, so both keys count. In a new row, mind that a hex escape swallows every hex
// digit after it: "\x1b" may be followed by "[", "O" or "q", but not directly by a letter from a
// to f.
INSTANTIATE_TEST_SUITE_P(
    Table, TypedKeys,
    testing::Values(TypedCase{"q and Q", "qQ", {"stop", "stop"}}, TypedCase{"Esc alone", "\x1b", {"stop"}},
                    TypedCase{"space, comma and full stop", " ,.", {"pause", "frame back", "frame on"}},
                    TypedCase{"Page Down and Page Up", "\x1b[6~\x1b[5~", {"next entry", "previous entry"}},
                    TypedCase{"the Linux console's Home and arrows", "\x1b[1~\x1b[C\x1b[D",
                              {"start", "second on", "second back"}},
                    TypedCase{"other terminals' Home and arrows", "\x1b[H\x1b[7~\x1bOH\x1bOC\x1bOD",
                              {"start", "start", "start", "second on", "second back"}},
                    TypedCase{"keys of no command, whole sequences among them: Insert, F1, Up, Delete",
                              "a\x1b[2~\x1b[[A\x1bOA\x1b[3~Z", {}},
                    TypedCase{"Esc then a key", "\x1bq", {"stop", "stop"}},
                    TypedCase{"a sequence cut short", "\x1b[6", {}}));

struct KeyEvent {
    unsigned code;
    int value;  // 1 pressed, 2 repeated, 0 released
};

struct EventsCase {
    const char* why;
    std::vector<KeyEvent> events;
    std::vector<std::string> actions;  // of each event that does something, in order
};

void PrintTo(const EventsCase& c, std::ostream* os) { *os << c.why; }

class KeyEvents : public testing::TestWithParam<EventsCase> {};

TEST_P(KeyEvents, DoWhatTheTableSays) {
    // One HeldKeys lasts for the whole row, since chords depend on what earlier events left held,
    // and each row starts with a new one, so no key stays down from one row to the next.
    HeldKeys held;
    std::vector<std::string> actions;
    for (const KeyEvent& event : GetParam().events) {
        const KeyAction action = held.Key(event.code, event.value);
        // Both fields have to be looked at: an action may carry a terminal to switch to and no
        // command, and looking at the kind alone would drop it.
        if (action.command.kind != Kind::none || action.console != 0) actions.push_back(Word(action));
    }
    EXPECT_EQ(actions, GetParam().actions);
}

// The order of events within a row matters. Start released before Select is pressed gives nothing,
// so a release must clear what the press recorded. In the Ctrl+C row the left Ctrl is let go
// before the right one is tried, so each has to work by itself. F12 must give 12 although Linux
// does not number KEY_F11 and KEY_F12 straight after KEY_F10, so the distance from KEY_F1 is not
// enough. KEY_CNT is one more than the highest code, the first that a table of KEY_CNT entries
// cannot hold.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyEvents,
    testing::Values(
        EventsCase{"the viewer's keys",
                   {{KEY_Q, 1}, {KEY_ESC, 1}, {KEY_SPACE, 1}, {KEY_PAGEDOWN, 1}, {KEY_PAGEUP, 1}, {KEY_HOME, 1},
                    {KEY_RIGHT, 1}, {KEY_LEFT, 1}, {KEY_DOT, 1}, {KEY_COMMA, 1}},
                   {"stop", "stop", "pause", "next entry", "previous entry", "start", "second on", "second back",
                    "frame on", "frame back"}},
        EventsCase{"releases do nothing", {{KEY_Q, 0}, {KEY_SPACE, 0}, {BTN_MODE, 0}}, {}},
        EventsCase{"a held seek repeats, a held pause does not",
                   {{KEY_RIGHT, 1}, {KEY_RIGHT, 2}, {KEY_RIGHT, 2}, {KEY_SPACE, 1}, {KEY_SPACE, 2}},
                   {"second on", "second on", "second on", "pause"}},
        EventsCase{"a gamepad's south button and shoulders",
                   {{BTN_SOUTH, 1}, {BTN_SOUTH, 0}, {BTN_TL, 1}, {BTN_TR, 1}},
                   {"pause", "previous entry", "next entry"}},
        EventsCase{"the mode button", {{BTN_MODE, 1}}, {"stop"}},
        EventsCase{"Start, then Select held with it", {{BTN_START, 1}, {BTN_SELECT, 1}}, {"stop"}},
        EventsCase{"Select, then Start held with it", {{BTN_SELECT, 1}, {BTN_START, 1}}, {"stop"}},
        EventsCase{"Start and Select one after the other",
                   {{BTN_START, 1}, {BTN_START, 0}, {BTN_SELECT, 1}, {BTN_SELECT, 0}}, {}},
        EventsCase{"Ctrl+C, either Ctrl", {{KEY_LEFTCTRL, 1}, {KEY_C, 1}, {KEY_C, 0}, {KEY_LEFTCTRL, 0},
                                           {KEY_RIGHTCTRL, 1}, {KEY_C, 1}},
                   {"stop", "stop"}},
        EventsCase{"C alone", {{KEY_C, 1}}, {}},
        EventsCase{"Alt+F2, Ctrl+Alt+F1, AltGr+F12",
                   {{KEY_LEFTALT, 1}, {KEY_F2, 1}, {KEY_F2, 0}, {KEY_LEFTCTRL, 1}, {KEY_F1, 1}, {KEY_F1, 0},
                    {KEY_LEFTCTRL, 0}, {KEY_LEFTALT, 0}, {KEY_RIGHTALT, 1}, {KEY_F12, 1}},
                   {"console 2", "console 1", "console 12"}},
        EventsCase{"F2 without Alt", {{KEY_F2, 1}}, {}},
        EventsCase{"a code past the table's", {{KEY_CNT, 1}, {KEY_CNT + 5, 0}}, {}}));

}  // namespace
