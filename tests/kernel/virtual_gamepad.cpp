// virtual-gamepad, a guest's tool for the tests of input on a real kernel:
// makes a gamepad with uinput (/dev/uinput), with the buttons Start,
// Select, Mode (the guide button), South (A) and the two shoulder buttons,
// and the two axes of a stick, says "virtual-gamepad: ready as
// /dev/input/eventN" once the kernel has made its device, then presses
// what standard input asks, one chord a line: button names joined by "+"
// (start, select, mode, south, tl, tr), pressed together, held a tenth of a
// second, released together, each step one report; after each it says
// "virtual-gamepad: pressed CHORD". At the end of its input the gamepad
// goes away. Exit status 1, with one line on standard error, where it
// cannot make the gamepad or a chord names another button.
#include <dirent.h>
#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Button {
    const char* name;
    int code;
};

constexpr Button kButtons[] = {
    {"start", BTN_START}, {"select", BTN_SELECT}, {"mode", BTN_MODE},
    {"south", BTN_SOUTH}, {"tl", BTN_TL},         {"tr", BTN_TR},
};
constexpr int kStickAxes[] = {ABS_X, ABS_Y};
constexpr useconds_t kHeldMicroseconds = 100'000;

int Fail(const std::string& what) {
    std::fprintf(stderr, "virtual-gamepad: %s: %s\n", what.c_str(), std::strerror(errno));
    return 1;
}

bool Emit(int uinput, int type, int code, int value) {
    input_event event{};
    event.type = static_cast<unsigned short>(type);
    event.code = static_cast<unsigned short>(code);
    event.value = value;
    return write(uinput, &event, sizeof event) == static_cast<ssize_t>(sizeof event);
}

// The buttons' codes of a chord, or an empty list with `unknown` set.
std::vector<int> ChordCodes(const std::string& chord, std::string& unknown) {
    std::vector<int> codes;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = chord.find('+', start);
        const std::string name = chord.substr(start, end - start);
        bool found = false;
        for (const Button& button : kButtons)
            if (name == button.name) {
                codes.push_back(button.code);
                found = true;
            }
        if (!found) {
            unknown = name;
            return {};
        }
        if (end == std::string::npos) return codes;
        start = end + 1;
    }
}

bool Press(int uinput, const std::vector<int>& codes) {
    for (const int value : {1, 0}) {
        for (const int code : codes)
            if (!Emit(uinput, EV_KEY, code, value)) return false;
        if (!Emit(uinput, EV_SYN, SYN_REPORT, 0)) return false;
        if (value == 1) usleep(kHeldMicroseconds);
    }
    return true;
}

// The event device of the input device `sysname` (inputN): its eventN
// entry in sysfs.
std::string EventDevice(const std::string& sysname) {
    const std::string folder = "/sys/class/input/" + sysname;
    std::string device;
    if (DIR* const entries = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(entries))
            if (std::strncmp(entry->d_name, "event", 5) == 0) device = std::string("/dev/input/") + entry->d_name;
        closedir(entries);
    }
    return device;
}

}  // namespace

int main() {
    const int uinput = open("/dev/uinput", O_WRONLY | O_CLOEXEC);
    if (uinput < 0) return Fail("/dev/uinput");
    if (ioctl(uinput, UI_SET_EVBIT, EV_KEY) != 0 || ioctl(uinput, UI_SET_EVBIT, EV_ABS) != 0) return Fail("UI_SET_EVBIT");
    for (const Button& button : kButtons)
        if (ioctl(uinput, UI_SET_KEYBIT, button.code) != 0) return Fail("UI_SET_KEYBIT");
    for (const int axis : kStickAxes) {
        uinput_abs_setup stick{};
        stick.code = static_cast<unsigned short>(axis);
        stick.absinfo.minimum = -32768;
        stick.absinfo.maximum = 32767;
        if (ioctl(uinput, UI_ABS_SETUP, &stick) != 0) return Fail("UI_ABS_SETUP");
    }
    uinput_setup setup{};
    setup.id.bustype = BUS_VIRTUAL;
    setup.id.vendor = 0x1209;
    setup.id.product = 0x0001;
    std::snprintf(setup.name, sizeof setup.name, "virtual-gamepad");
    if (ioctl(uinput, UI_DEV_SETUP, &setup) != 0) return Fail("UI_DEV_SETUP");
    if (ioctl(uinput, UI_DEV_CREATE) != 0) return Fail("UI_DEV_CREATE");
    char sysname[64] = {};
    if (ioctl(uinput, UI_GET_SYSNAME(sizeof sysname), sysname) < 0) return Fail("UI_GET_SYSNAME");
    // devtmpfs makes the node a moment after sysfs names it.
    std::string device;
    for (int tries = 0; tries < 100; ++tries, usleep(20'000))
        if (!(device = EventDevice(sysname)).empty() && access(device.c_str(), F_OK) == 0) break;
    if (device.empty() || access(device.c_str(), F_OK) != 0) return Fail("no event device for " + std::string(sysname));
    std::printf("virtual-gamepad: ready as %s\n", device.c_str());
    std::fflush(stdout);

    for (std::string chord; std::getline(std::cin, chord);) {
        std::string unknown;
        const std::vector<int> codes = ChordCodes(chord, unknown);
        if (codes.empty()) {
            std::fprintf(stderr, "virtual-gamepad: no button '%s' (start, select, mode, south, tl, tr)\n",
                         unknown.c_str());
            return 1;
        }
        if (!Press(uinput, codes)) return Fail("writing to /dev/uinput");
        std::printf("virtual-gamepad: pressed %s\n", chord.c_str());
        std::fflush(stdout);
    }
    ioctl(uinput, UI_DEV_DESTROY);
    return 0;
}
