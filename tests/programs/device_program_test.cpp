// The Linux device programs' start-up: how playfield and playfield-fb end
// when the device is missing, no framebuffer (a character device that
// answers no framebuffer query, a FIFO), or, for playfield, a regular file
// too small for a frame or a sparse file on a full file system (whose first
// write into the mapping once ended it by SIGBUS), which playfield-fb,
// needing a mode, always refuses; that playfield plays into a regular file
// standing in for a framebuffer, a sparse one on a file system that cannot
// reserve blocks ahead too; and which device playfield-fb takes: --device,
// else $FRAMEBUFFER, else /dev/fb0. The device cases run the program in a
// mount namespace of its own whose /dev holds only the framebuffer
// stand-in of the case.
#include "tests/programs/programs.h"
#include "tests/support/child_process.h"
#include "tests/support/mount_namespace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <thread>

#include <sys/stat.h>

namespace {

// What stands at /dev/fb0 in the program's namespace.
enum class Stand {
    nothing,
    directory,
    null_device,
    zero_device,
    fifo,
    regular_file,
    sparse_file_on_a_full_file_system,
    sparse_file_without_reservations,  // on a ramfs
};

struct DeviceCase {
    Stand stand;
    std::string scratch;  // where a regular-file stand-in lives, seen by the test too
};

// The child's namespace: its /dev a directory of the scratch directory
// holding only the stand-in, made here, or, for a sparse file, made by the
// child on a file system mounted there in its namespace alone.
ChildOptions InNamespace(const DeviceCase& device) {
    const std::string dev = device.scratch + "/dev";
    std::filesystem::create_directory(dev);
    std::vector<BindMount> binds;
    switch (device.stand) {
    case Stand::nothing:
        break;
    case Stand::directory:
        std::filesystem::create_directory(dev + "/fb0");
        break;
    case Stand::fifo:
        mkfifo((dev + "/fb0").c_str(), 0600);
        break;
    case Stand::null_device:
    case Stand::zero_device:
    case Stand::regular_file:
        WriteFile(dev + "/fb0", "");
        binds.push_back({device.stand == Stand::null_device   ? "/dev/null"
                         : device.stand == Stand::zero_device ? "/dev/zero"
                                                              : device.scratch + "/fb0",
                         dev + "/fb0"});
        break;
    case Stand::sparse_file_on_a_full_file_system:
    case Stand::sparse_file_without_reservations:
        break;
    }
    binds.push_back({dev, "/dev"});
    ChildOptions options;
    const Stand stand = device.stand;
    options.setup = [binds, dev, stand] {
        if (!EnterPrivateMountNamespace()) return false;
        if (stand == Stand::sparse_file_on_a_full_file_system && !MountFullFileSystem(dev, "fb0", kFrameBytes))
            return false;
        if (stand == Stand::sparse_file_without_reservations &&
            !MountFileSystemWithoutReservations(dev, "fb0", kFrameBytes))
            return false;
        return Bind(binds);
    };
    return options;
}

bool NoNamespace(const ChildProcess& child) { return child.exit_code() == kSetupUnavailable; }

struct UnusableDevice {
    const char* why;
    Stand stand;
    const char* reason;     // playfield's; null where it plays (below)
    const char* fb_reason;  // playfield-fb's
    std::size_t file_bytes = 0;  // the regular file's length
};

void PrintTo(const UnusableDevice& u, std::ostream* os) { *os << u.why; }

// The words for /dev/null and /dev/zero, which answer no framebuffer query;
// the one maps and the other does not.
constexpr const char* kNoFramebuffer = "not a framebuffer: a character device that answers no framebuffer query";
// playfield-fb needs a mode, which a file cannot report.
constexpr const char* kRegularFile = "not a framebuffer: a regular file";

class DeviceProgramStartUp : public testing::TestWithParam<UnusableDevice> {};

TEST_P(DeviceProgramStartUp, NamesTheDeviceAndTheReasonAndExitsOne) {
    for (const auto& [program, name, reason] : {std::tuple{kDeviceProgram, "playfield", GetParam().reason},
                                                std::tuple{kFbProgram, "playfield-fb", GetParam().fb_reason}}) {
        SCOPED_TRACE(name);
        if (reason == nullptr) continue;
        ScratchDirectory scratch;
        WriteFile(scratch / "fb0", std::string(GetParam().file_bytes, '\0'));
        ChildProcess child({program}, InNamespace({GetParam().stand, scratch.path()}));
        ASSERT_TRUE(child.Wait(std::chrono::seconds(60))) << "the program kept running";
        if (NoNamespace(child)) GTEST_SKIP() << kNoMountNamespace;

        EXPECT_EQ(child.exit_code(), 1);
        EXPECT_EQ(child.standard_error(), std::string(name) + ": /dev/fb0: " + reason + "\n");
        EXPECT_EQ(child.standard_output(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeviceProgramStartUp,
    testing::Values(UnusableDevice{"no device", Stand::nothing, "cannot be opened: No such file or directory",
                                   "cannot be opened: No such file or directory"},
                    UnusableDevice{"a directory", Stand::directory, "cannot be opened: Is a directory",
                                   "cannot be opened: Is a directory"},
                    UnusableDevice{"a device that cannot be mapped", Stand::null_device, kNoFramebuffer,
                                   kNoFramebuffer},
                    UnusableDevice{"a device that can be mapped", Stand::zero_device, kNoFramebuffer, kNoFramebuffer},
                    UnusableDevice{"a FIFO", Stand::fifo, "neither a framebuffer nor a regular file",
                                   "neither a framebuffer nor a regular file"},
                    UnusableDevice{"an empty file", Stand::regular_file,
                                   "the file holds 0 bytes; one frame needs 153600", kRegularFile},
                    UnusableDevice{"a file short of a frame", Stand::regular_file,
                                   "the file holds 1000 bytes; one frame needs 153600", kRegularFile, 1000},
                    UnusableDevice{"a file one byte short", Stand::regular_file,
                                   "the file holds 153599 bytes; one frame needs 153600", kRegularFile,
                                   kFrameBytes - 1},
                    UnusableDevice{"a file of a frame", Stand::regular_file, nullptr, kRegularFile, kFrameBytes},
                    UnusableDevice{"a sparse file on a full file system", Stand::sparse_file_on_a_full_file_system,
                                   "its blocks cannot be reserved: No space left on device", kRegularFile}));

// A regular file does not answer the mode query and maps like memory: the
// program goes on and plays into it.
TEST(DeviceProgram, PlaysIntoARegularFile) {
    ScratchDirectory scratch;
    WriteFile(scratch / "fb0", std::string(kFrameBytes, '\0'));
    ChildProcess child({kDeviceProgram}, InNamespace({Stand::regular_file, scratch.path()}));

    std::string frame;
    for (int tries = 0; tries < 6000 && child.Running(); ++tries) {
        frame = ReadFile(scratch / "fb0");
        if (frame != std::string(kFrameBytes, '\0')) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const bool still_running = child.Running();
    child.Kill();
    if (NoNamespace(child)) GTEST_SKIP() << kNoMountNamespace;

    EXPECT_TRUE(still_running) << child.standard_error();
    EXPECT_EQ(child.standard_error(), "");
    EXPECT_EQ(frame.size(), kFrameBytes);
    EXPECT_NE(frame, std::string(kFrameBytes, '\0')) << "no frame reached the device";
}

// A sparse file where blocks cannot be reserved ahead, only had by writing
// (the file lies in the program's namespace alone): the program makes them
// and plays on.
TEST(DeviceProgram, PlaysIntoASparseFileWhereBlocksCannotBeReserved) {
    ScratchDirectory scratch;
    ChildProcess child({kDeviceProgram}, InNamespace({Stand::sparse_file_without_reservations, scratch.path()}));
    const bool ended = child.Wait(std::chrono::seconds(2));
    child.Kill();
    if (NoNamespace(child)) GTEST_SKIP() << kNoMountNamespace;

    EXPECT_FALSE(ended) << "the program ended: " << child.standard_error();
    EXPECT_EQ(child.standard_error(), "");
}

// Which device playfield-fb opens, as its complaint about the missing
// device names it.
struct DeviceChoice {
    std::vector<std::string> arguments;
    std::optional<std::string> framebuffer;  // $FRAMEBUFFER, unset where absent
    const char* named;
};

void PrintTo(const DeviceChoice& c, std::ostream* os) {
    for (const std::string& argument : c.arguments) *os << argument << " ";
    *os << "FRAMEBUFFER=" << c.framebuffer.value_or("(unset)");
}

class FbDeviceChoice : public testing::TestWithParam<DeviceChoice> {};

TEST_P(FbDeviceChoice, IsTheOptionThenTheEnvironmentThenFb0) {
    ScratchDirectory scratch;
    std::vector<std::string> argv = {kFbProgram};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    ChildOptions options = InNamespace({Stand::nothing, scratch.path()});
    options.environment["FRAMEBUFFER"] = GetParam().framebuffer;
    const Finished run = RunToEnd(argv, options, std::chrono::seconds(60));
    if (run.exit_code == kSetupUnavailable) GTEST_SKIP() << kNoMountNamespace;

    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err,
              std::string("playfield-fb: ") + GetParam().named + ": cannot be opened: No such file or directory\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, FbDeviceChoice,
    testing::Values(DeviceChoice{{}, std::nullopt, "/dev/fb0"}, DeviceChoice{{}, "", "/dev/fb0"},
                    DeviceChoice{{}, "/dev/fb1", "/dev/fb1"},
                    DeviceChoice{{"--device", "/dev/fb2"}, "/dev/fb1", "/dev/fb2"},
                    DeviceChoice{{"--device=/dev/new\nline"}, std::nullopt, "\"/dev/new\\nline\""}));

}  // namespace
