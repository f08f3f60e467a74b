// The device programs' one start-up sequence.
#include "driver/framebuffer_start.h"

#include "driver/display_mode.h"
#include "driver/error_text.h"
#include "driver/kernel_result.h"
#include "screen/screen.h"

// Turns a path into a mapped frame, or into one line saying why not. StartFramebuffer writes the
// start of that line, then has OpenFramebufferDevice open the path and classify what is there. The
// mode check, the size rule and the reservation of a regular file's blocks follow, and the mapping
// comes last. Each step runs only if those before it passed, and the one that refuses appends its
// reason to the same line. Kernel calls go through the caller's table and report errors as negated
// numbers, which are made positive here to find their words.
bool RefuseForError(MessageLine& reason, const char* step, long result) {
    reason << step << ": ";
    AppendErrorText(reason, static_cast<unsigned>(-result));
    return false;
}

bool OpenFramebufferDevice(const char* device, const FramebufferCalls& calls, SilentDevice silent,
                           OpenFramebuffer& found, MessageLine& reason) {
    const long opened = calls.open_read_write(device);
    if (KernelCallFailed(opened)) return RefuseForError(reason, "cannot be opened", opened);
    found.descriptor = static_cast<int>(opened);

    unsigned file_mode = 0;
    unsigned long long file_length = 0;
    const long status = calls.file_status(found.descriptor, file_mode, file_length);
    if (KernelCallFailed(status)) return RefuseForError(reason, "cannot be examined", status);

    // A failed query is an answer in itself, not an error: a regular file knows no framebuffer
    // requests and is still taken below.
    const bool answered_fixed = !KernelCallFailed(calls.ioctl(found.descriptor, FBIOGET_FSCREENINFO, &found.fixed));
    // The second query is made only if the first succeeded. If only the second fails, `answered`
    // is false and the mode goes unchecked, but the node still records the memory length for the
    // size rule.
    found.answered =
        answered_fixed && !KernelCallFailed(calls.ioctl(found.descriptor, FBIOGET_VSCREENINFO, &found.variable));

    found.node = FramebufferNodeOf(file_mode, file_length, answered_fixed, found.fixed.smem_len);
    switch (found.node.kind) {
    case FramebufferNode::Kind::regular_file:
        return true;
    case FramebufferNode::Kind::character_device:
        // Only a character device is judged by its silence, and the caller chooses whether that
        // refuses it.
        if (!found.answered && silent == SilentDevice::refused) {
            reason << "not a framebuffer: a character device that answers no framebuffer query";
            return false;
        }
        return true;
    case FramebufferNode::Kind::block_device:
        reason << "not a framebuffer: a block device";
        return false;
    case FramebufferNode::Kind::other:
        break;
    }
    reason << "neither a framebuffer nor a regular file";
    return false;
}

void* StartFramebuffer(const char* device, const FramebufferCalls& calls, SilentDevice silent,
                       MessageLine& complaint) {
    // Written before anything can fail, so that each refusal only adds its reason. After a
    // successful start the line still holds this beginning.
    complaint << "playfield: " << device << ": ";
    OpenFramebuffer found;
    if (!OpenFramebufferDevice(device, calls, silent, found, complaint)) return nullptr;
    // Without both answers there is no mode to compare, as with a regular file or a silent device
    // that was accepted, so the check is passed over.
    if (found.answered && !FramebufferModeMatches(found.variable, found.fixed, complaint)) return nullptr;
    if (!FramebufferHoldsAFrame(found.node, complaint)) return nullptr;
    if (found.node.kind == FramebufferNode::Kind::regular_file) {
        // Comes after the size rule, so a file that is too short is refused before any blocks are
        // reserved, and before the mapping, so a full file system shows up as an error that can be
        // reported.
        const long reserved = calls.reserve_frame(found.descriptor);
        if (KernelCallFailed(reserved)) {
            RefuseForError(complaint, "its blocks cannot be reserved", reserved);
            return nullptr;
        }
    }

    const long address = calls.map(found.descriptor, kFramebufferBytes);
    if (KernelCallFailed(address)) {
        RefuseForError(complaint, "cannot be mapped", address);
        return nullptr;
    }
    return reinterpret_cast<void*>(address);
}
