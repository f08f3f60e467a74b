// The GP2X program, playfield.gpe: maps one frame of the framebuffer device
// and plays the playlist into it forever, with no C library beneath it
// (gp2x_start.S calls main; every system call is made directly).
//
// Start-up is the only part that can fail: no device, a display in another
// mode, a device too small for a frame (the rule every device program
// shares), a mapping refused. Then one line on standard error says why and
// the handheld's menu replaces the program, as programs started from that
// menu end; where the menu does not exist the program exits with status 1.
// A device that does not answer the mode query is taken to be in the demo's
// mode.
#include "driver/framebuffer_memory.h"
#include "driver/framebuffer_mode.h"
#include "driver/gp2x_syscalls.h"
#include "driver/message_line.h"
#include "driver/playlist.h"
#include "driver/screen.h"

#include <asm-generic/errno-base.h>
#include <asm-generic/fcntl.h>
#include <linux/fb.h>
#include <linux/fs.h>
#include <linux/mman.h>

#include <cstddef>
#include <cstdint>

namespace {

constexpr char kDevice[] = "/dev/fb0";
constexpr char kMenuDirectory[] = "/usr/gp2x";
constexpr char kMenu[] = "./gp2xmenu";  // in kMenuDirectory
constexpr int kStandardError = 2;

// The start of the line that says why the demo cannot start.
MessageLine Complaint() {
    MessageLine line;
    line << "playfield: " << kDevice << ": ";
    return line;
}

[[noreturn]] void ReturnToMenu(MessageLine& complaint, char* const* environment) {
    complaint << "\n";
    SysWriteAll(kStandardError, complaint.text(), static_cast<unsigned long>(complaint.length()));
    if (!SysFailed(SysChdir(kMenuDirectory))) {
        const char* const arguments[] = {kMenu, nullptr};
        SysExecve(kMenu, arguments, environment);
    }
    SysExit(1);
}

unsigned ErrorNumber(long result) { return static_cast<unsigned>(-result); }

// Gives each standard descriptor that is closed /dev/null, opened for
// reading only, as the Linux program does (driver/standard_descriptors.h):
// else the device would take the number of a closed standard error and
// the complaint would be written into the framebuffer. The lowest free
// descriptor is the one opened, so each lands where it is missing.
void FillClosedStandardDescriptors() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        struct stat status = {};
        if (SysFstat(descriptor, &status) == -EBADF) SysOpen("/dev/null", O_RDONLY);
    }
}

// What the size rule needs to know of the open device.
FramebufferNode Inspect(int descriptor, bool answered_fixed_query, const fb_fix_screeninfo& fixed) {
    struct stat status = {};
    if (SysFailed(SysFstat(descriptor, &status))) return {};
    FramebufferNode node = FramebufferNodeOf(status.st_mode, status.st_size, answered_fixed_query, fixed.smem_len);
    std::uint64_t bytes = 0;
    if (node.kind == FramebufferNode::Kind::block_device) {
        if (SysFailed(SysIoctl(descriptor, BLKGETSIZE64, &bytes))) return {};
        node.length = bytes;
    }
    return node;
}

}  // namespace

int main(int, char**, char** environment) {
    FillClosedStandardDescriptors();
    const long device = SysOpen(kDevice, O_RDWR);
    if (SysFailed(device))
        ReturnToMenu(Complaint() << "cannot be opened (error " << ErrorNumber(device) << ")", environment);
    const int descriptor = static_cast<int>(device);

    fb_var_screeninfo variable = {};
    fb_fix_screeninfo fixed = {};
    const bool answered_fixed_query = !SysFailed(SysIoctl(descriptor, FBIOGET_FSCREENINFO, &fixed));
    MessageLine complaint = Complaint();
    if (answered_fixed_query && !SysFailed(SysIoctl(descriptor, FBIOGET_VSCREENINFO, &variable)) &&
        !FramebufferModeMatches(variable, fixed, complaint))
        ReturnToMenu(complaint, environment);
    if (!FramebufferHoldsAFrame(Inspect(descriptor, answered_fixed_query, fixed), complaint))
        ReturnToMenu(complaint, environment);

    const SysMmapArguments mapping = {0, kFramebufferBytes, PROT_WRITE, MAP_SHARED,
                                      static_cast<unsigned long>(descriptor), 0};
    const long address = SysMmap(&mapping);
    if (SysFailed(address))
        ReturnToMenu(Complaint() << "cannot be mapped (error " << ErrorNumber(address) << ")", environment);
    void* const framebuffer = reinterpret_cast<void*>(address);

    PlaylistPosition position;
    for (;;) PlayNextFrame(position, framebuffer);
}
