// The GP2X program, playfield.gpe: maps one frame of the framebuffer device
// and plays the playlist into it forever, with no C library beneath it
// (start.S calls main; every system call is made directly).
//
// Start-up is the only part that can fail: no device, a node that is no
// framebuffer (nor a regular file standing in for one), a display in
// another mode, a device too small for a frame, a mapping refused: the
// sequence every device program shares (driver/framebuffer_start.h). Then
// one line on standard error says why and the handheld's menu replaces the
// program, as programs started from that menu end; where the menu does not
// exist the program exits with status 1. The handheld's own framebuffer
// driver may not answer the mode queries, so a character device that does
// not answer is taken to be in the demo's mode and mapped.
#include "driver/framebuffer_start.h"
#include "driver/gp2x/syscalls.h"
#include "driver/playlist.h"
#include "screen/screen.h"
#include "text/message_line.h"

#include <asm-generic/errno-base.h>
#include <asm-generic/errno.h>
#include <asm-generic/fcntl.h>
#include <linux/mman.h>

namespace {

constexpr char kDevice[] = "/dev/fb0";
constexpr char kMenuDirectory[] = "/usr/gp2x";
constexpr char kMenu[] = "./gp2xmenu";  // in kMenuDirectory
constexpr int kStandardError = 2;

[[noreturn]] void ReturnToMenu(MessageLine& complaint, char* const* environment) {
    complaint << "\n";
    SysWriteAll(kStandardError, complaint.text(), static_cast<unsigned long>(complaint.length()));
    if (!KernelCallFailed(SysChdir(kMenuDirectory))) {
        const char* const arguments[] = {kMenu, nullptr};
        SysExecve(kMenu, arguments, environment);
    }
    SysExit(1);
}

// Opens /dev/null, for reading only, once for each standard descriptor
// that is closed: else the device would take the number of a closed
// standard error and the complaint would be written into the framebuffer.
// The lowest free descriptor is the one opened, so each lands where it is
// missing. Unlike the Linux programs' FillClosedStandardDescriptors
// (hosted/standard_descriptors.h) it checks nothing and says nothing: an
// open that fails leaves its descriptor closed.
void OpenDevNullForEachClosedStandardDescriptor() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        struct stat status = {};
        if (SysFstat(descriptor, &status) == -EBADF) SysOpen("/dev/null", O_RDONLY);
    }
}

// Reserves the frame's blocks, or, where the kernel or the file system has
// no call for it, writes the frame as zeros to make them, as the C
// library's posix_fallocate does: the file is still at its start, and the
// demo draws over every byte.
long ReserveFrame(int descriptor) {
    const long reserved = SysFallocate(descriptor, 0, 0, kFramebufferBytes);
    if (reserved != -ENOSYS && reserved != -EOPNOTSUPP) return reserved;
    static const char kZeroRow[kScreenStrideBytes] = {};
    for (long left = kFramebufferBytes; left > 0;) {
        const long written = SysWrite(descriptor, kZeroRow, left < kScreenStrideBytes ? left : kScreenStrideBytes);
        if (KernelCallFailed(written)) return written;
        if (written == 0) return -ENOSPC;
        left -= written;
    }
    return 0;
}

const FramebufferCalls kSystemCalls = {
    [](const char* path) { return SysOpen(path, O_RDWR); },
    SysIoctl,
    [](int descriptor, unsigned& file_mode, unsigned long long& file_length) {
        struct stat status = {};
        const long result = SysFstat(descriptor, &status);
        file_mode = status.st_mode;
        file_length = status.st_size;
        return result;
    },
    ReserveFrame,
    [](int descriptor, unsigned long length) {
        const SysMmapArguments mapping = {0, length, PROT_WRITE, MAP_SHARED,
                                          static_cast<unsigned long>(descriptor), 0};
        return SysMmap(&mapping);
    },
};

}  // namespace

int main(int, char**, char** environment) {
    OpenDevNullForEachClosedStandardDescriptor();
    MessageLine complaint;
    void* const framebuffer =
        StartFramebuffer(kDevice, kSystemCalls, SilentDevice::taken_as_in_the_demos_mode, complaint);
    if (framebuffer == nullptr) ReturnToMenu(complaint, environment);

    PlaylistPosition position;
    for (;;) PlayNextFrame(position, framebuffer);
}
