// Finding, taking and reading the keyboards and gamepads.
#include "driver/linux/input_devices.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// One bit for each key code, rounded up to whole bytes: 768 codes take 96 bytes.
constexpr std::size_t kKeyBytes = (KEY_CNT + 7) / 8;

// Code 30, for example, is bit 6 of byte 3. The code must be below KEY_CNT.
bool Set(const unsigned char (&bits)[kKeyBytes], unsigned code) { return (bits[code / 8] >> (code % 8)) & 1; }

// Whether the device has a key or button of the table.
bool HasABoundKey(int descriptor) {
    // Zeroed first, because the kernel may fill fewer bytes than it is offered. On success the
    // request returns a byte count, so only a negative result is a failure.
    unsigned char keys[kKeyBytes] = {};
    if (ioctl(descriptor, EVIOCGBIT(EV_KEY, sizeof keys), keys) < 0) return false;
    for (const KeyBinding& binding : KeyBindings())
        for (const unsigned short code : binding.keys)
            if (code != 0 && Set(keys, code)) return true;
    return false;
}

// Counts every key of the device, not just those in the table. If the state cannot be read, it
// answers that none is held.
bool AnyKeyHeld(int descriptor) {
    unsigned char held[kKeyBytes] = {};
    if (ioctl(descriptor, EVIOCGKEY(sizeof held), held) < 0) return false;
    for (const unsigned char byte : held)
        if (byte != 0) return true;
    return false;
}

}  // namespace

bool InputDevices::Known(dev_t number) const {
    for (int i = 0; i < held_; ++i)
        if (devices_[i].number == number) return true;
    for (int i = 0; i < passed_over_count_; ++i)
        if (passed_over_[i] == number) return true;
    return false;
}

// Can be repeated at any time: devices held or passed over are skipped by Take, and a directory
// that cannot be opened leaves everything as it is.
void InputDevices::Scan() {
    DIR* const directory = opendir(directory_);
    if (directory == nullptr) return;
    while (const dirent* entry = readdir(directory)) {
        // Only the first five characters are compared: "event3" passes, "mouse0" and "js0" do not.
        if (std::strncmp(entry->d_name, "event", 5) != 0) continue;
        char path[PATH_MAX];
        if (std::snprintf(path, sizeof path, "%s/%s", directory_, entry->d_name) >= static_cast<int>(sizeof path))
            continue;
        Take(path);
    }
    closedir(directory);
}

void InputDevices::Take(const char* path) {
    struct stat status {};
    // Checked before opening, so repeated scans do not reopen known devices. They are told apart
    // by device number, so two names for one device count once.
    if (stat(path, &status) != 0 || !S_ISCHR(status.st_mode) || Known(status.st_rdev) || held_ == kMostDevices)
        return;
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return;
    if (!HasABoundKey(descriptor)) {
        // When this list is full the device is just not remembered, and the next scan examines it
        // again.
        if (passed_over_count_ < kMostDevices) passed_over_[passed_over_count_++] = status.st_rdev;
        close(descriptor);
        return;
    }
    // A key held now would reach the console pressed and never released:
    // the device is taken at a later scan.
    if (AnyKeyHeld(descriptor) || ioctl(descriptor, EVIOCGRAB, 1) != 0) {
        // The device is not put on the passed-over list, so a grab refused now is tried again at
        // the next scan.
        close(descriptor);
        return;
    }
    Hold(descriptor, status.st_rdev);
}

// On false the descriptor is neither stored nor closed. Take has already checked for room, so it
// ignores the result.
bool InputDevices::Hold(int descriptor, dev_t number) {
    if (held_ == kMostDevices) return false;
    devices_[held_] = Device{descriptor, number, {}};
    ++held_;
    return true;
}

void InputDevices::Drop(int index) {
    close(devices_[index].descriptor);
    // The last device fills the gap: with three held, dropping 0 moves device 2 there. Order is
    // not kept, and indexes or references taken earlier may now mean another device.
    devices_[index] = devices_[--held_];
}

// Empties one device before going on to the next, and returns at the first event that has an
// action; later events wait for the next call.
KeyAction InputDevices::Read() {
    for (int i = 0; i < held_;) {
        Device& device = devices_[i];
        input_event event{};
        const ssize_t got = read(device.descriptor, &event, sizeof event);
        if (got != static_cast<ssize_t>(sizeof event)) {
            // Unplugged (ENODEV), or no longer a device to read.
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
                // The index stays put, because another device may have moved into this place.
                Drop(i);
                continue;
            }
            ++i;
            continue;
        }
        // The kernel's queue overflowed and key releases may be lost, so the keys thought held are
        // forgotten.
        if (event.type == EV_SYN && event.code == SYN_DROPPED) device.keys.Clear();
        if (event.type != EV_KEY) continue;
        const KeyAction action = device.keys.Key(event.code, event.value);
        if (action.command.kind != PlayCommand::Kind::none || action.console != 0) return action;
    }
    return {};
}

int InputDevices::Descriptors(pollfd* into) const {
    // The entries follow the order of devices_, so they match it only until a device is dropped or
    // added.
    for (int i = 0; i < held_; ++i) into[i] = {devices_[i].descriptor, POLLIN, 0};
    return held_;
}

void InputDevices::LetGo() {
    // Closing a descriptor ends its grab.
    while (held_ > 0) Drop(held_ - 1);
}
