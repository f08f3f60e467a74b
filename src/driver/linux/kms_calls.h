// The calls through which playfield-fb drives a DRM card (KMS), as a
// table each caller fills: the C library's for the program, a stand-in
// card's for the tests. Each returns what the kernel returns
// (driver/kernel_result.h): a descriptor, a count, zero or an address, or
// an error as its negated number. The clock is the monotonic one, in
// nanoseconds, the clock of the cards' flip events.
//
// The DRM structures come from the kernel's own headers: <drm/...> where
// the C library's headers carry them (the cross toolchains'), libdrm's
// copy of the same headers elsewhere (Debian's host headers leave them to
// libdrm-dev); nothing of libdrm is linked.
#pragma once

#if __has_include(<drm/drm_mode.h>)
#include <drm/drm.h>
#include <drm/drm_fourcc.h>
#include <drm/drm_mode.h>
#else
#include <libdrm/drm.h>
#include <libdrm/drm_fourcc.h>
#include <libdrm/drm_mode.h>
#endif

#include <cstdint>

struct KmsCalls {
    // Whether `path` is a DRM card's node (a character device of the DRM
    // major): 1, 0, or an error where it cannot be examined.
    long (*is_card)(const char* path);
    long (*open_read_write)(const char* path);
    long (*close)(int descriptor);
    long (*ioctl)(int descriptor, unsigned long request, void* argument);
    // mmap of `length` bytes at `offset`, readable and writable, shared.
    long (*map)(int descriptor, unsigned long length, std::uint64_t offset);
    long (*read)(int descriptor, void* buffer, unsigned long length);
    // Waits until the descriptor can be read, up to `timeout` nanoseconds:
    // 1 when it can, 0 after the timeout, -EINTR where a signal came.
    long (*wait_readable)(int descriptor, std::int64_t timeout);
    std::int64_t (*now)();
    // Sleeps until `deadline` on the monotonic clock, or less where a
    // signal wakes it.
    void (*sleep_until)(std::int64_t deadline);
};

// The calls made through the C library.
extern const KmsCalls kCLibraryKmsCalls;
