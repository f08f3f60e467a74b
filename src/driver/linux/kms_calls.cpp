// The card's calls made through the C library.
#include "driver/linux/kms_calls.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The major number of every DRM node.
constexpr unsigned kDrmMajor = 226;

// The C library answers a failure with -1 and leaves the cause in errno, so the two are folded
// into one number here: opening a path that does not exist gives -ENOENT. errno is read straight
// after the call, before another call can overwrite it.
long KernelResult(long result) { return result < 0 ? -errno : result; }

std::int64_t MonotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

const KmsCalls kCLibraryKmsCalls = {
    [](const char* path) {
        struct stat status {};
        if (stat(path, &status) != 0) return static_cast<long>(-errno);
        return static_cast<long>(S_ISCHR(status.st_mode) && major(status.st_rdev) == kDrmMajor);
    },
    [](const char* path) { return KernelResult(open(path, O_RDWR | O_CLOEXEC)); },
    [](int descriptor) { return KernelResult(close(descriptor)); },
    [](int descriptor, unsigned long request, void* argument) {
        return KernelResult(ioctl(descriptor, request, argument));
    },
    [](int descriptor, unsigned long length, std::uint64_t offset) {
        void* const address =
            mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, static_cast<off_t>(offset));
        // mmap marks failure with MAP_FAILED, which is not null, so KernelResult's test for a
        // negative number is not used on the pointer.
        return address == MAP_FAILED ? static_cast<long>(-errno) : reinterpret_cast<long>(address);
    },
    [](int descriptor, void* buffer, unsigned long length) { return KernelResult(read(descriptor, buffer, length)); },
    [](int descriptor, std::int64_t timeout) {
        pollfd readable = {descriptor, POLLIN, 0};
        // poll counts whole milliseconds and the rest is dropped: 2,700,000 ns waits 2 ms, and
        // less than 1,000,000 ns only looks and returns at once.
        return KernelResult(poll(&readable, 1, static_cast<int>(timeout / 1'000'000)));
    },
    MonotonicNow,
    [](std::int64_t deadline) {
        const timespec at = {static_cast<time_t>(deadline / 1'000'000'000), static_cast<long>(deadline % 1'000'000'000)};
        // The deadline is absolute, so one already past returns at once. The result is dropped: a
        // caller that must reach the deadline has to read the clock again.
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
    },
};
