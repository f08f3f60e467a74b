// A static device program as a board runs it, under the target's emulator,
// in a mount namespace of its own whose /dev holds a one-frame regular file
// fb0 (which does not answer the mode query and maps like memory): it plays
// into the file for a few seconds and is stopped, and the file then holds
// what the host renderer draws, rows of two consecutive frames at most.
// The program is the build's own, or the one the environment variable
// PLAYFIELD_DEVICE_PROGRAM names (the same program as a release holds it).
#include "tests/static_programs/emulated_device.h"
#include "tests/static_programs/host_frames.h"

#include "driver/playlist.h"
#include "screen/screen.h"
#include "tests/support/child_process.h"
#include "tests/support/mount_namespace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

constexpr auto kPlaying = std::chrono::seconds(3);
// Far more than an emulator renders in that time (some 5000 here).
constexpr long long kFramesCompared = 4LL * playlist_cycle_frames;

std::string ProgramUnderTest() {
    const char* const named = std::getenv("PLAYFIELD_DEVICE_PROGRAM");
    return named != nullptr && *named != '\0' ? named : PLAYFIELD_DEVICE_PROGRAM;
}

TEST(StaticProgramFrames, TheFramebufferHoldsTheHostRenderersFrames) {
    ScratchDirectory scratch;
    const std::string dev = scratch / "dev";
    std::filesystem::create_directory(dev);
    const std::string blank(kFramebufferBytes, '\0');
    WriteFile(dev + "/fb0", blank);
    ChildOptions options;
    options.setup = [dev] { return EnterMountNamespace({{dev, "/dev"}}); };
    ChildProcess child(EmulatedDeviceCommand(ProgramUnderTest()), options);

    for (int tries = 0; tries < 6000 && child.Running() && ReadFile(dev + "/fb0") == blank; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(kPlaying);
    const bool still_running = child.Running();
    child.Kill();
    if (child.exit_code() == kSetupUnavailable) GTEST_SKIP() << kNoMountNamespace;

    EXPECT_TRUE(still_running) << "the program ended: " << child.standard_error();
    EXPECT_EQ(child.standard_error(), "");
    const HostFrameMatch match =
        MatchHostFrames(PLAYFIELD_NATIVE_RENDER, {GrabOfDemoFramebuffer(ReadFile(dev + "/fb0"))}, kFramesCompared)
            .front();
    EXPECT_TRUE(match.found) << match.rejection;
    RecordProperty("frame", std::to_string(match.frame));
    RecordProperty("rows_of_the_next_frame", match.newer_rows);
}

}  // namespace
