// The device programs' one start-up sequence.
#include "driver/framebuffer_start.h"

#include "driver/error_text.h"
#include "driver/framebuffer_memory.h"
#include "driver/framebuffer_mode.h"
#include "driver/kernel_result.h"

#include <linux/fb.h>

namespace {

void* Refuse(MessageLine& complaint, const char* step, long result) {
    complaint << step << ": ";
    AppendErrorText(complaint, static_cast<unsigned>(-result));
    return nullptr;
}

}  // namespace

void* StartFramebuffer(const char* device, const FramebufferCalls& calls, SilentDevice silent,
                       MessageLine& complaint) {
    complaint << "playfield: " << device << ": ";
    const long opened = calls.open_read_write(device);
    if (KernelCallFailed(opened)) return Refuse(complaint, "cannot be opened", opened);
    const int descriptor = static_cast<int>(opened);

    unsigned file_mode = 0;
    unsigned long long file_length = 0;
    const long status = calls.file_status(descriptor, file_mode, file_length);
    if (KernelCallFailed(status)) return Refuse(complaint, "cannot be examined", status);

    fb_fix_screeninfo fixed{};
    fb_var_screeninfo variable{};
    const bool answered_fixed = !KernelCallFailed(calls.ioctl(descriptor, FBIOGET_FSCREENINFO, &fixed));
    const bool answered_variable =
        answered_fixed && !KernelCallFailed(calls.ioctl(descriptor, FBIOGET_VSCREENINFO, &variable));

    const FramebufferNode node = FramebufferNodeOf(file_mode, file_length, answered_fixed, fixed.smem_len);
    switch (node.kind) {
    case FramebufferNode::Kind::regular_file:
        break;
    case FramebufferNode::Kind::character_device:
        if (!answered_variable && silent == SilentDevice::refused) {
            complaint << "not a framebuffer: a character device that answers no framebuffer query";
            return nullptr;
        }
        break;
    case FramebufferNode::Kind::block_device:
        complaint << "not a framebuffer: a block device";
        return nullptr;
    case FramebufferNode::Kind::other:
        complaint << "neither a framebuffer nor a regular file";
        return nullptr;
    }
    if (answered_variable && !FramebufferModeMatches(variable, fixed, complaint)) return nullptr;
    if (!FramebufferHoldsAFrame(node, complaint)) return nullptr;
    if (node.kind == FramebufferNode::Kind::regular_file) {
        const long reserved = calls.reserve_frame(descriptor);
        if (KernelCallFailed(reserved)) return Refuse(complaint, "its blocks cannot be reserved", reserved);
    }

    const long address = calls.map_frame(descriptor);
    if (KernelCallFailed(address)) return Refuse(complaint, "cannot be mapped", address);
    return reinterpret_cast<void*>(address);
}
