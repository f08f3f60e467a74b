// The size rule of framebuffer devices.
#include "driver/framebuffer_memory.h"

#include "driver/screen.h"

bool FramebufferHoldsAFrame(const FramebufferNode& node, MessageLine& complaint) {
    using Kind = FramebufferNode::Kind;
    const bool has_length = node.kind == Kind::regular_file || node.kind == Kind::block_device;
    const bool has_memory = node.kind == Kind::character_device && node.answered_fixed_query;
    if (!has_length && !has_memory) return true;
    const unsigned long long bytes = has_length ? node.length : node.memory_length;
    if (bytes >= kFramebufferBytes) return true;
    // Below one frame, so the count fits an unsigned int.
    complaint << (node.kind == Kind::regular_file   ? "the file holds "
                  : node.kind == Kind::block_device ? "the block device holds "
                                                    : "the device has memory for ")
              << static_cast<unsigned>(bytes) << " bytes; one frame needs " << static_cast<unsigned>(kFramebufferBytes);
    return false;
}
