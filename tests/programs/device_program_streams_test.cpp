// The Linux device program started with a standard stream closed: the
// framebuffer it opens must not take the stream's number, or the line
// saying why it cannot start would be written into the framebuffer. It
// runs in a mount namespace of its own, whose /dev is the test's.
#include "tests/programs/programs.h"
#include "tests/support/child_process.h"
#include "tests/support/mount_namespace.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(DeviceProgramStreams, WithStandardErrorClosedWritesNothingIntoTheDevice) {
    ScratchDirectory scratch;
    const std::string dev = scratch / "dev";
    const std::vector<BindMount> binds = DevReplica(dev);
    // Too small for a frame, so that the program says why and ends.
    const std::string too_small(1000, '\x5a');
    WriteFile(dev + "/fb0", too_small);
    ChildOptions options;
    options.setup = [binds] { return close(STDERR_FILENO) == 0 && EnterMountNamespace(binds); };
    const Finished run = RunToEnd({kDeviceProgram}, options, std::chrono::seconds(30));
    if (run.exit_code == kSetupUnavailable) GTEST_SKIP() << kNoMountNamespace;

    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(ReadFile(dev + "/fb0") == too_small) << "the framebuffer now holds: " << ReadFile(dev + "/fb0");
}

}  // namespace
