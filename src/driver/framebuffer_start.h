// The start-up every device program runs, written once: open the device
// with O_RDWR alone, ask it what it is and for its mode; then, for the
// programs that draw the demo's own mode, apply the mode check
// (driver/display_mode.h) and the size rule
// (driver/framebuffer_memory.h), reserve a regular file's blocks and map
// one frame. It makes its calls through a table, which the Linux programs
// fill with the C library's calls and the GP2X program with its direct
// system calls, so all say the same thing in the same words. It allocates
// nothing and needs no C library.
//
// What is taken: a device that answers the framebuffer queries, or a
// regular file (a stand-in for one). A regular file may be sparse, and a
// write into a page that its full file system then cannot give it would
// end the program with SIGBUS: the blocks of its first frame are reserved
// before it is mapped, or it is refused in the system's words. Anything
// else is refused, but for the handheld's framebuffer, which may not
// answer the queries: there a program may take a character device that
// does not answer to be in the demo's mode, with its size left to the
// mapping.
#pragma once

#include "driver/framebuffer_memory.h"
#include "text/message_line.h"

#include <linux/fb.h>

// The calls of the start-up. Each returns what the kernel returns
// (driver/kernel_result.h): a descriptor, zero or an address, or an error
// as its negated number.
struct FramebufferCalls {
    long (*open_read_write)(const char* path);
    long (*ioctl)(int descriptor, unsigned long request, void* argument);
    // fstat: the file-type and permission bits (st_mode) and the length
    // (st_size).
    long (*file_status)(int descriptor, unsigned& file_mode, unsigned long long& file_length);
    // The blocks of a regular file's bytes 0 to one frame, allocated as
    // fallocate does (its length kept where it is longer).
    long (*reserve_frame)(int descriptor);
    // mmap of the first `length` bytes: no address hint, PROT_WRITE alone,
    // MAP_SHARED, offset 0.
    long (*map)(int descriptor, unsigned long length);
};

// What a character device that answers no framebuffer query is.
enum class SilentDevice { refused, taken_as_in_the_demos_mode };

// What the start-up found at the device path, open.
struct OpenFramebuffer {
    int descriptor = -1;
    FramebufferNode node;
    // Whether it answered both queries; then `fixed` and `variable` hold
    // the answers.
    bool answered = false;
    fb_fix_screeninfo fixed{};
    fb_var_screeninfo variable{};
};

// Opens `device` and asks it what it is: true, with `found` filled in, for
// a framebuffer, a regular file or (where `silent` takes one) a character
// device that answers no query; otherwise false, with the reason appended
// to `reason` in one line (without a newline). The descriptor stays open
// for the whole run.
bool OpenFramebufferDevice(const char* device, const FramebufferCalls& calls, SilentDevice silent,
                           OpenFramebuffer& found, MessageLine& reason);

// Appends the words of a failed call to `reason`: "STEP: ERROR WORDS".
// Returns false, for the caller to return.
bool RefuseForError(MessageLine& reason, const char* step, long result);

// The start-up of a program that draws the demo's own mode: the address
// of the mapped frame; null if the device cannot be used, with
// "playfield: DEVICE: REASON" (without a newline) appended to `complaint`.
// The descriptor stays open and the mapping in place for the whole run.
void* StartFramebuffer(const char* device, const FramebufferCalls& calls, SilentDevice silent,
                       MessageLine& complaint);
