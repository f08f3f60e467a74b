// Whether the memory behind a framebuffer device can hold one frame of the
// demo (screen/screen.h), judged before it is mapped: a mapping that ends
// short of a frame faults (SIGBUS) at the first row past its end. Every
// device program checks with this; it allocates nothing and needs no C
// library.
#pragma once

#include "text/message_line.h"

// What a device program found at the device path before mapping it.
struct FramebufferNode {
    enum class Kind { regular_file, block_device, character_device, other };
    Kind kind = Kind::other;
    // A regular file's length in bytes.
    unsigned long long length = 0;
    // A character device: whether it answered the framebuffer's fixed
    // information query, and the memory length that query gave.
    bool answered_fixed_query = false;
    unsigned memory_length = 0;
};

// The node as fstat and the fixed information query describe it: its kind
// from the file-type bits of `file_mode` (st_mode), a regular file's length
// `file_length` (st_size), a character device's memory length.
FramebufferNode FramebufferNodeOf(unsigned file_mode, unsigned long long file_length, bool answered_fixed_query,
                                  unsigned memory_length);

// The size rule: a regular file holds its length, a character device that
// answers the fixed information query its memory length; the size of
// anything else is unknown and left to the mapping.
// True when one frame fits or the size is unknown; otherwise false, with
// one line (without a newline) appended to `complaint` giving both sizes.
bool FramebufferHoldsAFrame(const FramebufferNode& node, MessageLine& complaint);
