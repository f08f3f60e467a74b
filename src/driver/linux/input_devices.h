// The keyboards and gamepads playfield-fb reads: every event device of a
// directory (/dev/input) that has a key or button of the table
// (input_keys.h), each taken for the program alone (EVIOCGRAB) once none
// of its keys is held, so that what is pressed while it plays reaches no
// menu, desktop or shell behind it. A scan, made again every half second
// while it plays, takes up the devices plugged in since. A device that
// cannot be opened, read or taken (another program holds it), or that has
// no such key, is passed over without a word, and one unplugged is let
// go. Letting them go gives every device back at once; the kernel does so
// too when the program ends, however it ends.
#pragma once

#include "driver/linux/input_keys.h"

#include <poll.h>
#include <sys/types.h>

class InputDevices {
public:
    static constexpr int kMostDevices = 32;

    explicit InputDevices(const char* directory = "/dev/input") : directory_(directory) {}
    ~InputDevices() { LetGo(); }
    InputDevices(const InputDevices&) = delete;
    InputDevices& operator=(const InputDevices&) = delete;

    // Takes every event device of the directory not yet held.
    void Scan();
    // Holds an open event device `descriptor` (its own from now on),
    // already taken; false where kMostDevices are held.
    bool Hold(int descriptor, dev_t number = 0);
    // What the next key event of the devices does, taken off its device:
    // none once every event that arrived is read.
    KeyAction Read();
    // Puts each device's descriptor in `into`, of room for kMostDevices,
    // for poll: how many.
    int Descriptors(pollfd* into) const;
    int held() const { return held_; }
    // Gives every device back and closes it.
    void LetGo();

private:
    struct Device {
        int descriptor = -1;
        dev_t number = 0;
        HeldKeys keys;
    };
    void Take(const char* path);
    bool Known(dev_t number) const;  // held, or passed over
    void Drop(int index);

    const char* directory_;
    Device devices_[kMostDevices];
    int held_ = 0;
    // Event devices with no key of the table, not opened again.
    dev_t passed_over_[kMostDevices] = {};
    int passed_over_count_ = 0;
};
