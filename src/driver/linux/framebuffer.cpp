// The start-up's calls made through the C library.
#include "driver/linux/framebuffer.h"

#include "screen/screen.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>

namespace {

// A C library call's result as the kernel gives it: an error as its
// negated number.
long KernelResult(long result) { return result < 0 ? -errno : result; }

}  // namespace

const FramebufferCalls kCLibraryFramebufferCalls = {
    [](const char* path) { return KernelResult(open(path, O_RDWR)); },
    // A signal that interrupts a request (a driver's wait for the vertical
    // blank is interruptible) is no failure: the request is made again,
    // and the program answers the signal between frames.
    [](int descriptor, unsigned long request, void* argument) {
        long result = 0;
        do result = ioctl(descriptor, request, argument);
        while (result < 0 && errno == EINTR);
        return KernelResult(result);
    },
    [](int descriptor, unsigned& file_mode, unsigned long long& file_length) {
        struct stat status {};
        if (fstat(descriptor, &status) != 0) return static_cast<long>(-errno);
        file_mode = status.st_mode;
        file_length = static_cast<unsigned long long>(status.st_size);
        return 0L;
    },
    // The C library writes where the file system cannot reserve blocks.
    [](int descriptor) { return -static_cast<long>(posix_fallocate(descriptor, 0, kFramebufferBytes)); },
    [](int descriptor, unsigned long length) {
        void* const address = mmap(nullptr, length, PROT_WRITE, MAP_SHARED, descriptor, 0);
        return address == MAP_FAILED ? static_cast<long>(-errno) : reinterpret_cast<long>(address);
    },
};

void* MapLinuxFramebuffer(const char* device, MessageLine& complaint) {
    return StartFramebuffer(device, kCLibraryFramebufferCalls, SilentDevice::refused, complaint);
}
