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
#include "qmp_display.h"
#include "tests/static_programs/host_frames.h"

#include "driver/playlist.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// What init says on the serial console.
const std::string kStarting = "guest: starting /playfield";
const std::string kExited = "guest: /playfield exited with status ";

// prepare_guest.sh's exit code where the packages cannot be fetched.
constexpr int kUnfetchable = 77;
const std::string kGuest = PLAYFIELD_GUEST_DIR;

// A boot takes some 8 seconds here.
constexpr auto kBootLimit = 60s;
// The program starts in a few milliseconds: a second after init starts it,
// it plays; refusing, it ends well within ten.
constexpr auto kSettling = 1s;
constexpr auto kStartUpLimit = 10s;
constexpr int kGrabs = 5;
constexpr auto kBetweenGrabs = 400ms;
// The guest plays some 600 to 850 frames a second, and frames do not repeat
// from one cycle to the next: far more than it plays in the time.
constexpr long long kFramesCompared = 4LL * playlist_cycle_frames;

std::vector<std::string> ConsoleLines(const ChildProcess& guest) {
    std::vector<std::string> lines = Lines(guest.standard_output());
    for (std::string& line : lines)
        if (!line.empty() && line.back() == '\r') line.pop_back();
    return lines;
}

// The first line of the console that starts with `prefix`, or "".
std::string LineStartingWith(const ChildProcess& guest, const std::string& prefix) {
    for (const std::string& line : ConsoleLines(guest))
        if (line.rfind(prefix, 0) == 0) return line;
    return "";
}

bool Said(const ChildProcess& guest, const std::string& prefix) { return !LineStartingWith(guest, prefix).empty(); }

// Waits until the console has a line starting with `prefix`; false if the
// guest ended or `limit` passed first.
bool AwaitLine(ChildProcess& guest, const std::string& prefix, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!Said(guest, prefix)) {
        if (!guest.Running() || std::chrono::steady_clock::now() > deadline) return Said(guest, prefix);
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// What the program wrote on the console, between init's two lines.
std::vector<std::string> ProgramOutput(const ChildProcess& guest) {
    std::vector<std::string> said;
    bool started = false;
    for (const std::string& line : ConsoleLines(guest)) {
        if (line.rfind(kExited, 0) == 0) break;
        if (started) said.push_back(line);
        started = started || line == kStarting;
    }
    return said;
}

std::string Console(ChildProcess& guest) {
    std::string ending;
    if (!guest.Running() && guest.exit_code() == kExecFailed) ending = "qemu-system-arm cannot be run\n";
    return ending + "the serial console:\n" + guest.standard_output() + "\nthe emulator's errors:\n" +
           guest.standard_error();
}

// Boots the kernel with the initramfs and the device tree `tree` of the
// guest directory, with a QMP socket at `qmp` unless it is empty.
std::vector<std::string> GuestCommand(const std::string& tree, const std::string& qmp = "") {
    std::vector<std::string> argv = {
        "qemu-system-arm", "-M", "vexpress-a15", "-cpu", "cortex-a15", "-m", "256", "-smp", "2",
        "-kernel", kGuest + "/packages/vmlinuz", "-initrd", kGuest + "/initramfs.cpio", "-dtb", kGuest + "/" + tree,
        "-append", "rdinit=/init console=ttyAMA0", "-display", "none", "-monitor", "none", "-serial", "stdio",
        "-no-reboot", "-audiodev", "none,id=silent", "-global", "pl041.audiodev=silent",
    };
    if (!qmp.empty()) argv.insert(argv.end(), {"-qmp", "unix:" + qmp + ",server=on,wait=off"});
    return argv;
}

class ArmKernelFramebuffer : public testing::Test {
protected:
    void SetUp() override {
        const Finished prepared =
            RunToEnd({PLAYFIELD_PREPARE_GUEST, kGuest, PLAYFIELD_DEVICE_PROGRAM}, {}, std::chrono::minutes(3));
        if (prepared.exit_code == kUnfetchable) GTEST_SKIP() << prepared.out;
        ASSERT_EQ(prepared.exit_code, 0) << prepared.out << prepared.err;
        std::string versions = ReadFile(kGuest + "/packages/versions");
        std::replace(versions.begin(), versions.end(), '\n', ';');
        RecordProperty("packages", versions);
    }
};

TEST_F(ArmKernelFramebuffer, TheDisplayShowsTheHostRenderersFrames) {
    ScratchDirectory scratch;
    ChildProcess guest(GuestCommand("rgb565.dtb", scratch / "qmp"));
    ASSERT_TRUE(AwaitLine(guest, kStarting, kBootLimit)) << Console(guest);
    std::this_thread::sleep_for(kSettling);
    QmpDisplay display(scratch / "qmp", 10s);
    ASSERT_EQ(display.problem(), "");
    std::vector<std::string> grabs;
    for (int i = 0; i < kGrabs; ++i) {
        std::this_thread::sleep_for(kBetweenGrabs);
        grabs.push_back(display.Grab(scratch / ("display-" + std::to_string(i) + ".ppm")));
        ASSERT_NE(grabs.back(), "") << display.problem();
    }
    EXPECT_FALSE(Said(guest, kExited)) << Console(guest);
    guest.Kill();

    const std::vector<HostFrameMatch> matches =
        MatchHostFrames(PLAYFIELD_NATIVE_RENDER, grabs, kFramesCompared);
    for (int i = 0; i < kGrabs; ++i) {
        // A grab no frame explains is kept in the build tree, to be looked at.
        const std::string grab = "display-" + std::to_string(i) + ".ppm";
        const std::string kept = kGuest + "/unexplained-" + grab;
        std::filesystem::remove(kept);
        if (!matches[i].found) std::filesystem::copy_file(scratch / grab, kept);
        EXPECT_TRUE(matches[i].found) << "grab " << i << " (" << kept << "): " << matches[i].rejection;
        if (i > 0 && matches[i - 1].found && matches[i].found) {
            EXPECT_GT(matches[i].frame, matches[i - 1].frame) << "the display did not move on after grab " << i - 1;
        }
        RecordProperty("frame_of_grab_" + std::to_string(i), std::to_string(matches[i].frame));
        RecordProperty("rows_of_the_next_frame_in_grab_" + std::to_string(i), matches[i].newer_rows);
    }
}

TEST_F(ArmKernelFramebuffer, AnotherModeIsNamedAndRefused) {
    ChildProcess guest(GuestCommand("32bpp.dtb"));
    ASSERT_TRUE(AwaitLine(guest, kStarting, kBootLimit)) << Console(guest);
    ASSERT_TRUE(AwaitLine(guest, kExited, kStartUpLimit)) << "the program did not end; " << Console(guest);
    EXPECT_EQ(LineStartingWith(guest, kExited), kExited + "1") << Console(guest);
    const std::vector<std::string> said = ProgramOutput(guest);
    ASSERT_EQ(said.size(), 1u) << Console(guest);
    EXPECT_TRUE(std::regex_search(said[0], std::regex(R"(\b32[ -]?(bpp|bits))"))) << said[0];
}

}  // namespace
