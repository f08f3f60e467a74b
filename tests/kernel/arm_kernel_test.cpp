// The static device program on a real ARM Linux kernel's framebuffer
// driver: Debian's armhf kernel booted under qemu-system-arm as a Versatile
// Express with a Cortex-A15, its PL111 display controller given a 320x240
// panel (prepare_guest.sh), and the program started by an initramfs of our
// own (init). In the demo's mode the program plays: grabs of the display,
// each taken with the machine stopped, hold the host renderer's frames, as
// a program stopped in the middle of a frame leaves them (frame n + 1 up to
// the pixel being written, frame n from there on), and later grabs later
// frames. In the driver's own 32-bit mode it names the mode it found in one
// line and exits 1.
#include "tests/kernel/display_grabs.h"
#include "tests/kernel/guest.h"

#include "driver/playlist.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// What init says on the serial console.
const std::string kStarting = "guest: starting /playfield";
const std::string kExited = "guest: /playfield exited with status ";

// The program starts in a few milliseconds: a second after init starts it,
// it plays; refusing, it ends well within ten.
constexpr auto kSettling = 1s;
constexpr auto kStartUpLimit = 10s;
constexpr int kGrabs = 5;
constexpr auto kBetweenGrabs = 400ms;
// The guest plays some 600 to 850 frames a second, and frames do not repeat
// from one cycle to the next: far more than it plays in the time.
constexpr long long kFramesCompared = 4LL * playlist_cycle_frames;

class ArmKernelFramebuffer : public testing::Test {
protected:
    void SetUp() override { PrepareGuestForTest(); }
};

TEST_F(ArmKernelFramebuffer, TheDisplayShowsTheHostRenderersFrames) {
    ScratchDirectory scratch;
    ChildProcess guest(GuestCommand("rgb565.dtb", "", scratch / "qmp"));
    ASSERT_TRUE(AwaitLine(guest, kStarting, kBootLimit)) << Console(guest);
    std::this_thread::sleep_for(kSettling);
    QmpDisplay display(scratch / "qmp", 10s);
    ASSERT_EQ(display.problem(), "");
    std::vector<ScreenGrab> grabs;
    ASSERT_EQ(GrabDisplay(display, scratch.path(), ScreenView{}, kGrabs, kBetweenGrabs, grabs), "");
    EXPECT_FALSE(Said(guest, kExited)) << Console(guest);
    guest.Kill();

    ExpectGrabsExplained(grabs, scratch.path(), "rgb565", kFramesCompared);
}

TEST_F(ArmKernelFramebuffer, AnotherModeIsNamedAndRefused) {
    ChildProcess guest(GuestCommand("32bpp.dtb"));
    ASSERT_TRUE(AwaitLine(guest, kStarting, kBootLimit)) << Console(guest);
    ASSERT_TRUE(AwaitLine(guest, kExited, kStartUpLimit)) << "the program did not end; " << Console(guest);
    EXPECT_EQ(LineStartingWith(guest, kExited), kExited + "1") << Console(guest);
    const std::vector<std::string> said = LinesBetween(guest, kStarting, kExited);
    ASSERT_EQ(said.size(), 1u) << Console(guest);
    EXPECT_TRUE(std::regex_search(said[0], std::regex(R"(\b32[ -]?(bpp|bits))"))) << said[0];
}

}  // namespace
