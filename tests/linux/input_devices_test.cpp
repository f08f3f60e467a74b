// Reading the input devices, with pipes of struct input_event standing in
// for event devices: the actions of the key events in order, whichever
// device they come from, other events passed over, the keys held
// forgotten when a device drops events, a device that ends let go; and a
// scan of a directory of no event device takes none, without a failure.
#include "driver/linux/input_devices.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// A pipe whose read end an InputDevices holds as a device.
struct StandInDevice {
    int events = -1;  // the write end

    explicit StandInDevice(InputDevices& devices) {
        int ends[2];
        if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return;
        events = ends[1];
        devices.Hold(ends[0]);
    }
    ~StandInDevice() { End(); }

    void Send(unsigned short type, unsigned short code, int value) const {
        input_event event{};
        event.type = type;
        event.code = code;
        event.value = value;
        ASSERT_EQ(write(events, &event, sizeof event), static_cast<ssize_t>(sizeof event));
    }
    void Key(unsigned short code, int value) const { Send(EV_KEY, code, value); }
    void End() {
        if (events >= 0) close(events);
        events = -1;
    }
};

// The kinds of the commands read until none is left.
std::vector<PlayCommand::Kind> ReadAll(InputDevices& devices) {
    std::vector<PlayCommand::Kind> kinds;
    for (KeyAction action = devices.Read(); action.command.kind != PlayCommand::Kind::none || action.console != 0;
         action = devices.Read())
        kinds.push_back(action.command.kind);
    return kinds;
}

using Kind = PlayCommand::Kind;

TEST(InputDevices, GiveTheCommandsOfEveryDevicesKeys) {
    InputDevices devices("/nonexistent");
    StandInDevice keyboard(devices), gamepad(devices);
    keyboard.Send(EV_MSC, MSC_SCAN, 0x70014);
    keyboard.Key(KEY_SPACE, 1);
    keyboard.Send(EV_SYN, SYN_REPORT, 0);
    keyboard.Key(KEY_SPACE, 0);
    gamepad.Key(BTN_TR, 1);
    gamepad.Key(BTN_START, 1);
    gamepad.Key(BTN_SELECT, 1);
    EXPECT_EQ(ReadAll(devices), (std::vector<Kind>{Kind::toggle_pause, Kind::seek, Kind::stop}));
    EXPECT_EQ(devices.held(), 2);
}

TEST(InputDevices, ForgetTheKeysHeldWhereADeviceDroppedEvents) {
    InputDevices devices("/nonexistent");
    StandInDevice gamepad(devices);
    gamepad.Key(BTN_START, 1);
    gamepad.Send(EV_SYN, SYN_DROPPED, 0);
    gamepad.Key(BTN_SELECT, 1);
    EXPECT_EQ(ReadAll(devices), std::vector<Kind>{});
}

TEST(InputDevices, LetADeviceThatEndsGo) {
    InputDevices devices("/nonexistent");
    StandInDevice unplugged(devices), kept(devices);
    unplugged.Key(KEY_Q, 1);
    unplugged.End();
    EXPECT_EQ(ReadAll(devices), std::vector<Kind>{Kind::stop});
    EXPECT_EQ(devices.held(), 1);
    pollfd polled[InputDevices::kMostDevices];
    ASSERT_EQ(devices.Descriptors(polled), 1);
    devices.LetGo();
    EXPECT_EQ(devices.held(), 0);
}

TEST(InputDevices, PassOverWhatIsNoEventDevice) {
    ScratchDirectory directory;
    WriteFile(directory / "event0", "not a device");
    WriteFile(directory / "event1", "unreadable", 0);
    mkfifo((directory / "event2").c_str(), 0644);
    mkdir((directory / "event3").c_str(), 0755);
    InputDevices devices(directory.path().c_str());
    devices.Scan();
    EXPECT_EQ(devices.held(), 0);
    InputDevices nowhere("/nonexistent");
    nowhere.Scan();
    EXPECT_EQ(nowhere.held(), 0);
}

}  // namespace
