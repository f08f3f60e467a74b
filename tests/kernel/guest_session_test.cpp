// The ground of the kernel tests on the machine PLAYFIELD_KERNEL_MACHINE,
// in one boot: init loads the modules, and the card (/dev/dri/card0), DRM's
// fbdev emulation (/dev/fb0) and the keyboard's event device are there; a
// program started with arguments and an environment sees them, and its
// exit status comes back; the uinput gamepad is made, and its presses
// reach a reader of its event device.
#include "tests/kernel/guest.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class KernelGuest : public testing::Test {
protected:
    void SetUp() override { PrepareGuestForTest(); }
};

TEST_F(KernelGuest, HasTheDisplayTheKeyboardAndAGamepad) {
    GuestSession guest(MachineNamed(PLAYFIELD_KERNEL_MACHINE), DisplaySize{});
    ASSERT_EQ(guest.ready(), "") << guest.Console();
    std::vector<std::string> output;
    EXPECT_EQ(guest.Call({"ls", "/dev/dri/card0", "/dev/fb0", "/dev/input/event0", "/dev/uinput"}, output), 0)
        << guest.Console();

    // The environment and the arguments reach the program, and its status
    // comes back.
    // (${IFS} splits the shell's command at run time, blanks being words' ends.)
    ASSERT_EQ(guest.Run({"/bin/sh", "-c", "exit${IFS}$STATUS"}, {{"STATUS", "3"}}), "") << guest.Console();
    EXPECT_EQ(guest.AwaitExit("/bin/sh", 10s), 3) << guest.Console();
    EXPECT_EQ(guest.TerminalMode(), "text");

    std::string problem;
    const std::string gamepad = guest.MakeGamepad(problem);
    ASSERT_EQ(problem, "") << guest.Console();
    ASSERT_EQ(guest.Call({"cat", "/sys/class/input/" + gamepad.substr(gamepad.rfind('/') + 1) + "/device/name"},
                         output),
              0);
    EXPECT_EQ(output, std::vector<std::string>{"virtual-gamepad"});
    // dd ends once one read of the event device has given it events.
    ASSERT_EQ(guest.Run({"/bin/dd", "if=" + gamepad, "of=/dev/null", "count=1"}), "") << guest.Console();
    ASSERT_EQ(guest.Press("start+select"), "") << guest.Console();
    EXPECT_EQ(guest.AwaitExit("/bin/dd", 10s), 0) << guest.Console();
}

}  // namespace
