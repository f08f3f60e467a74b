// The framebuffer start-up (driver/framebuffer_start.h) of a Linux system
// with a C library: a device that answers no framebuffer query is refused.
#pragma once

#include "driver/message_line.h"

// The address of the mapped frame; null if the device cannot be used,
// with the line saying why appended to `complaint`. The descriptor stays
// open and the mapping in place for the whole run.
void* MapLinuxFramebuffer(const char* device, MessageLine& complaint);
