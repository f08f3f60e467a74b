// The size rule of framebuffer devices.
#include "driver/framebuffer_memory.h"

#include "screen/screen.h"

namespace {
// The file-type bits of st_mode, as Linux defines them.
constexpr unsigned kFileTypeBits = 0170000;
constexpr unsigned kRegularFile = 0100000;
constexpr unsigned kBlockDevice = 0060000;
constexpr unsigned kCharacterDevice = 0020000;
}  // namespace

FramebufferNode FramebufferNodeOf(unsigned file_mode, unsigned long long file_length, bool answered_fixed_query,
                                  unsigned memory_length) {
    FramebufferNode node;
    // The mask drops the permission bits, so 0100644 becomes 0100000 and is a regular file. A type
    // without a case, such as a directory or a pipe, keeps the node's defaults: kind `other` and
    // no size.
    switch (file_mode & kFileTypeBits) {
    case kRegularFile:
        node.kind = FramebufferNode::Kind::regular_file;
        node.length = file_length;
        break;
    case kBlockDevice:
        node.kind = FramebufferNode::Kind::block_device;
        break;
    case kCharacterDevice:
        node.kind = FramebufferNode::Kind::character_device;
        // Kept beside the length because a length of 0 is ambiguous without it: the device may
        // have reported 0, or may have reported nothing.
        node.answered_fixed_query = answered_fixed_query;
        node.memory_length = memory_length;
        break;
    }
    return node;
}

bool FramebufferHoldsAFrame(const FramebufferNode& node, MessageLine& complaint) {
    using Kind = FramebufferNode::Kind;
    const bool has_length = node.kind == Kind::regular_file;
    const bool has_memory = node.kind == Kind::character_device && node.answered_fixed_query;
    // An unknown size is no ground for refusal, so the node passes and the mapping decides. A
    // character device that answered with length 0 does not pass here: it counts as having 0 bytes
    // and is refused below.
    if (!has_length && !has_memory) return true;
    const unsigned long long bytes = has_length ? node.length : node.memory_length;
    // Exactly one frame is enough; one byte less is refused.
    if (bytes >= kFramebufferBytes) return true;
    // Below one frame, so the count fits an unsigned int.
    complaint << (has_length ? "the file holds " : "the device has memory for ")
              << static_cast<unsigned>(bytes) << " bytes; one frame needs " << static_cast<unsigned>(kFramebufferBytes);
    return false;
}
