// Opening, checking and mapping a Linux framebuffer device.
#include "driver/linux_framebuffer.h"

#include "driver/framebuffer_mode.h"
#include "driver/screen.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstring>

void* MapLinuxFramebuffer(const char* device, MessageLine& why) {
    const int descriptor = open(device, O_RDWR);
    if (descriptor < 0) {
        why << std::strerror(errno);
        return nullptr;
    }

    fb_var_screeninfo variable{};
    fb_fix_screeninfo fixed{};
    if (ioctl(descriptor, FBIOGET_VSCREENINFO, &variable) == 0 && ioctl(descriptor, FBIOGET_FSCREENINFO, &fixed) == 0 &&
        !FramebufferModeMatches(variable, fixed, why))
        return nullptr;

    void* const framebuffer = mmap(nullptr, kFramebufferBytes, PROT_WRITE, MAP_SHARED, descriptor, 0);
    if (framebuffer == MAP_FAILED) {
        why << std::strerror(errno);
        return nullptr;
    }
    return framebuffer;
}
