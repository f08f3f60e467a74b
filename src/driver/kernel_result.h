// What a Linux system call returns: a result, or an error as its negated
// number, -4095 to -1. An address above the middle of memory is negative
// as a long, and no error.
#pragma once

inline bool KernelCallFailed(long result) {
    return static_cast<unsigned long>(result) > static_cast<unsigned long>(-4096);
}
