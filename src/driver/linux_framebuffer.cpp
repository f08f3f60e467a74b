// Opening, checking and mapping a Linux framebuffer device.
#include "driver/linux_framebuffer.h"

#include "driver/framebuffer_memory.h"
#include "driver/framebuffer_mode.h"
#include "driver/screen.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// What the size rule needs to know of the open device.
FramebufferNode Inspect(int descriptor, bool answered_fixed_query, const fb_fix_screeninfo& fixed) {
    struct stat status {};
    // A failed query returns a default node, which leaves the verdict and its message to
    // FramebufferHoldsAFrame.
    if (fstat(descriptor, &status) != 0) return {};
    FramebufferNode node = FramebufferNodeOf(status.st_mode, static_cast<unsigned long long>(status.st_size),
                                             answered_fixed_query, fixed.smem_len);
    std::uint64_t bytes = 0;
    // fstat gives no usable st_size for a block device, so its length in bytes comes from the
    // driver instead.
    if (node.kind == FramebufferNode::Kind::block_device) {
        if (ioctl(descriptor, BLKGETSIZE64, &bytes) != 0) return {};
        node.length = bytes;
    }
    return node;
}

}  // namespace

void* MapLinuxFramebuffer(const char* device, MessageLine& why) {
    const int descriptor = open(device, O_RDWR);
    if (descriptor < 0) {
        why << std::strerror(errno);
        return nullptr;
    }

    fb_var_screeninfo variable{};
    fb_fix_screeninfo fixed{};
    // The answer is kept because it is needed twice: for the mode check here and for Inspect,
    // which passes it on with smem_len. A refusal alone does not fail the start-up.
    const bool answered_fixed_query = ioctl(descriptor, FBIOGET_FSCREENINFO, &fixed) == 0;
    if (answered_fixed_query && ioctl(descriptor, FBIOGET_VSCREENINFO, &variable) == 0 &&
        !FramebufferModeMatches(variable, fixed, why))
        return nullptr;
    if (!FramebufferHoldsAFrame(Inspect(descriptor, answered_fixed_query, fixed), why)) return nullptr;

    // The size check has to come first, because mmap can succeed beyond the end of a file and the
    // fault would then come at the first write there. MAP_SHARED carries the writes through to the
    // device.
    void* const framebuffer = mmap(nullptr, kFramebufferBytes, PROT_WRITE, MAP_SHARED, descriptor, 0);
    if (framebuffer == MAP_FAILED) {
        why << std::strerror(errno);
        return nullptr;
    }
    return framebuffer;
}
