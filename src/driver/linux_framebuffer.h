// The framebuffer device of a Linux system with a C library: opened with
// O_RDWR alone and one frame of it mapped with PROT_WRITE alone,
// MAP_SHARED, at offset 0, after its reported mode is checked against the
// demo's and its size against one frame (driver/framebuffer_memory.h). A
// device that does not answer the mode query is taken to be in the demo's
// mode.
#pragma once

#include "driver/message_line.h"

// The address of the mapped frame; null if the device cannot be opened or
// mapped, is in another mode or is too small for a frame, with the reason
// appended to `why`. The
// descriptor stays open and the mapping in place for the whole run.
void* MapLinuxFramebuffer(const char* device, MessageLine& why);
