// How playfield.gpe ends when it cannot start, run under the target's
// emulator in a mount namespace of its own: /dev is a directory of the test
// holding the case's fb0 (none, a directory, a file too small for a frame,
// a FIFO, a device that answers no framebuffer query and cannot be
// mapped, a sparse file on a full file system), and /usr is, in half the cases, a stand-in of the
// system's own /usr that also holds the handheld's menu directory gp2x with
// a gp2xmenu that says where and as what it was started. The program says
// why on standard error in one line, then starts the menu from its
// directory, or, where there is none, exits with status 1; with standard
// error closed, the line goes nowhere rather than into the framebuffer.
#include "tests/static_programs/emulated_device.h"
#include "tests/support/child_process.h"
#include "tests/support/mount_namespace.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <sys/stat.h>

namespace {

enum class Stand { nothing, directory, short_file, fifo, null_device, sparse_file_on_a_full_file_system };

struct StartUpFailure {
    const char* why;
    Stand stand;
    const char* reason;  // what the line on standard error says after the device's name
};

void PrintTo(const StartUpFailure& failure, std::ostream* os) { *os << failure.why; }

constexpr int kShortFileBytes = 1000;
constexpr long long kFrameBytes = 320 * 240 * 2;
constexpr const char* kMenuMark = "menu started in /usr/gp2x as ./gp2xmenu\n";

class Gp2xStartUp : public testing::TestWithParam<std::tuple<StartUpFailure, bool>> {
protected:
    const StartUpFailure& failure() const { return std::get<0>(GetParam()); }
    bool menu() const { return std::get<1>(GetParam()); }

    // The binds of the case's namespace; what they bind is made here, in
    // the test's own scratch directory.
    std::vector<BindMount> Binds() {
        const std::string dev = scratch_ / "dev";
        std::filesystem::create_directory(dev);
        std::vector<BindMount> binds;
        if (failure().stand == Stand::directory) std::filesystem::create_directory(dev + "/fb0");
        if (failure().stand == Stand::short_file) WriteFile(dev + "/fb0", std::string(kShortFileBytes, '\0'));
        if (failure().stand == Stand::fifo) mkfifo((dev + "/fb0").c_str(), 0600);
        if (failure().stand == Stand::null_device) {
            WriteFile(dev + "/fb0", "");
            binds.push_back({"/dev/null", dev + "/fb0"});
        }
        binds.push_back({dev, "/dev"});
        if (menu()) {
            const std::string usr = scratch_ / "usr";
            const std::vector<BindMount> replica = UsrReplica(usr);
            std::filesystem::create_directory(usr + "/gp2x");
            WriteFile(usr + "/gp2x/gp2xmenu", "#!/bin/sh\necho \"menu started in $(pwd) as $0\"\n", 0755);
            binds.insert(binds.end(), replica.begin(), replica.end());
        }
        return binds;
    }

    ScratchDirectory scratch_;
};

TEST_P(Gp2xStartUp, SaysWhyThenStartsTheMenuOrExitsOne) {
    ChildOptions options;
    const bool full = failure().stand == Stand::sparse_file_on_a_full_file_system;
    options.setup = [binds = Binds(), full, dev = scratch_ / "dev"] {
        return EnterPrivateMountNamespace() && (!full || MountFullFileSystem(dev, "fb0", kFrameBytes)) &&
               Bind(binds);
    };
    const Finished run = RunToEnd(EmulatedDeviceCommand(PLAYFIELD_GP2X_PROGRAM), options);
    if (run.exit_code == kSetupUnavailable) GTEST_SKIP() << kNoMountNamespace;

    EXPECT_EQ(run.err, std::string("playfield: /dev/fb0: ") + failure().reason + "\n");
    EXPECT_EQ(run.out, menu() ? kMenuMark : "");
    EXPECT_EQ(run.exit_code, menu() ? 0 : 1);
}

std::string CaseName(const testing::TestParamInfo<Gp2xStartUp::ParamType>& info) {
    static constexpr const char* kStandNames[] = {"NoDevice", "Directory", "FileOf1000Bytes", "Fifo",
                                                  "DeviceThatCannotBeMapped", "SparseFileOnAFullFileSystem"};
    return std::string(kStandNames[static_cast<int>(std::get<0>(info.param).stand)]) +
           (std::get<1>(info.param) ? "_WithMenu" : "_WithoutMenu");
}

INSTANTIATE_TEST_SUITE_P(
    Table, Gp2xStartUp,
    testing::Combine(testing::Values(StartUpFailure{"no device", Stand::nothing,
                                                    "cannot be opened: No such file or directory"},
                                     StartUpFailure{"a directory", Stand::directory, "cannot be opened: Is a directory"},
                                     StartUpFailure{"a file of 1000 bytes", Stand::short_file,
                                                    "the file holds 1000 bytes; one frame needs 153600"},
                                     StartUpFailure{"a FIFO", Stand::fifo, "neither a framebuffer nor a regular file"},
                                     StartUpFailure{"a device that cannot be mapped", Stand::null_device,
                                                    "cannot be mapped: No such device"},
                                     StartUpFailure{"a sparse file on a full file system",
                                                    Stand::sparse_file_on_a_full_file_system,
                                                    "its blocks cannot be reserved: No space left on device"}),
                     testing::Bool()),
    CaseName);

// Started with standard error closed, the program must not let the device
// take its number, or the line saying why it cannot start would be written
// into the framebuffer.
TEST(Gp2xStartUpStreams, WithStandardErrorClosedWritesNothingIntoTheDevice) {
    ScratchDirectory scratch;
    const std::string dev = scratch / "dev";
    const std::vector<BindMount> binds = DevReplica(dev);
    const std::string too_small(kShortFileBytes, '\x5a');
    WriteFile(dev + "/fb0", too_small);
    ChildOptions options;
    options.setup = [binds] { return close(2) == 0 && EnterMountNamespace(binds); };
    const Finished run = RunToEnd(EmulatedDeviceCommand(PLAYFIELD_GP2X_PROGRAM), options);
    if (run.exit_code == kSetupUnavailable) GTEST_SKIP() << kNoMountNamespace;

    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(ReadFile(dev + "/fb0") == too_small) << "the framebuffer now holds: " << ReadFile(dev + "/fb0");
}

// A sparse file on a file system that cannot reserve blocks ahead (a
// ramfs): the program writes the frame to make them, as kernels without
// fallocate (the handheld's own) need too, and plays on.
TEST(Gp2xStartUpStreams, PlaysIntoASparseFileWhereBlocksCannotBeReserved) {
    ScratchDirectory scratch;
    const std::string dev = scratch / "dev";
    std::filesystem::create_directory(dev);
    ChildOptions options;
    options.setup = [dev] {
        return EnterPrivateMountNamespace() && MountFileSystemWithoutReservations(dev, "fb0", kFrameBytes) &&
               Bind({{dev, "/dev"}});
    };
    ChildProcess child(EmulatedDeviceCommand(PLAYFIELD_GP2X_PROGRAM), options);
    const bool ended = child.Wait(std::chrono::seconds(3));
    child.Kill();
    if (child.exit_code() == kSetupUnavailable) GTEST_SKIP() << kNoMountNamespace;

    EXPECT_FALSE(ended) << "the program ended: " << child.standard_error();
    EXPECT_EQ(child.standard_error(), "");
}

}  // namespace
