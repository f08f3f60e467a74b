// The system calls the GP2X programs make, each straight into the kernel
// through the old ARM ABI (syscalls.S); no C library stands between.
//
// Every call returns what the kernel returns: KernelCallFailed
// (driver/kernel_result.h) tells an error, whose number is then -result. The structures are the kernel's own.
#pragma once

#include "driver/kernel_result.h"

#include <asm/stat.h>

extern "C" {

// The six arguments of the old mmap call, in the kernel's order.
struct SysMmapArguments {
    unsigned long address;
    unsigned long length;
    unsigned long protection;
    unsigned long flags;
    unsigned long descriptor;
    unsigned long offset;
};

[[noreturn]] void SysExit(int status);
long SysWrite(int descriptor, const void* data, unsigned long bytes);
long SysOpen(const char* path, int flags);
long SysExecve(const char* path, const char* const argv[], char* const envp[]);
long SysChdir(const char* path);
long SysIoctl(int descriptor, unsigned long request, void* argument);
// The mapped address as an unsigned long.
long SysMmap(const SysMmapArguments* arguments);
long SysFstat(int descriptor, struct stat* status);
// Kernels before 2.6.23 (the GP2X's own) answer -ENOSYS.
long SysFallocate(int descriptor, int mode, long long offset, long long length);
}


// Writes all of `bytes`, going on after a partial write; false on an error.
inline bool SysWriteAll(int descriptor, const void* data, unsigned long bytes) {
    const char* next = static_cast<const char*>(data);
    while (bytes > 0) {
        const long written = SysWrite(descriptor, next, bytes);
        if (KernelCallFailed(written) || written == 0) return false;
        next += written;
        bytes -= static_cast<unsigned long>(written);
    }
    return true;
}
