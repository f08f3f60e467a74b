// The device program's start-up: how it ends when "/dev/fb0" is missing,
// no framebuffer (a character device that answers no framebuffer query, a
// FIFO), too small for a frame, or a sparse file on a full file system
// (whose first write into the mapping once ended it by SIGBUS), and that it
// plays into a regular file standing in for one, a sparse one on a file
// system that cannot reserve blocks ahead too. The device cases run the
// program in a mount namespace of its own whose /dev holds only the
// framebuffer stand-in of the case.
#include "tests/support/child_process.h"
#include "tests/support/mount_namespace.h"
#include "programs.h"

#include <gtest/gtest.h>

#include <filesystem>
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
    const char* reason;
    std::size_t file_bytes = 0;  // the regular file's length
};

void PrintTo(const UnusableDevice& u, std::ostream* os) { *os << u.why; }

// The words for /dev/null and /dev/zero, which answer no framebuffer query;
// the one maps and the other does not.
constexpr const char* kNoFramebuffer = "not a framebuffer: a character device that answers no framebuffer query";

class DeviceProgramStartUp : public testing::TestWithParam<UnusableDevice> {};

TEST_P(DeviceProgramStartUp, NamesTheDeviceAndTheReasonAndExitsOne) {
    ScratchDirectory scratch;
    WriteFile(scratch / "fb0", std::string(GetParam().file_bytes, '\0'));
    ChildProcess child({kDeviceProgram}, InNamespace({GetParam().stand, scratch.path()}));
    ASSERT_TRUE(child.Wait(std::chrono::seconds(60))) << "the program kept running";
    if (NoNamespace(child)) GTEST_SKIP() << kNoMountNamespace;

    EXPECT_EQ(child.exit_code(), 1);
    EXPECT_EQ(child.standard_error(), std::string("playfield: /dev/fb0: ") + GetParam().reason + "\n");
    EXPECT_EQ(child.standard_output(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeviceProgramStartUp,
    testing::Values(UnusableDevice{"no device", Stand::nothing, "cannot be opened: No such file or directory"},
                    UnusableDevice{"a directory", Stand::directory, "cannot be opened: Is a directory"},
                    UnusableDevice{"a device that cannot be mapped", Stand::null_device, kNoFramebuffer},
                    UnusableDevice{"a device that can be mapped", Stand::zero_device, kNoFramebuffer},
                    UnusableDevice{"a FIFO", Stand::fifo, "neither a framebuffer nor a regular file"},
                    UnusableDevice{"an empty file", Stand::regular_file, "the file holds 0 bytes; one frame needs 153600"},
                    UnusableDevice{"a file short of a frame", Stand::regular_file,
                                   "the file holds 1000 bytes; one frame needs 153600", 1000},
                    UnusableDevice{"a file one byte short", Stand::regular_file,
                                   "the file holds 153599 bytes; one frame needs 153600", kFrameBytes - 1},
                    UnusableDevice{"a sparse file on a full file system", Stand::sparse_file_on_a_full_file_system,
                                   "its blocks cannot be reserved: No space left on device"}));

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

}  // namespace
