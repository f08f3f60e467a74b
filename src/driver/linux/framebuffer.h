// The framebuffer start-up (driver/framebuffer_start.h) of a Linux system
// with a C library, whose calls both Linux programs make.
#pragma once

#include "driver/framebuffer_start.h"
#include "text/message_line.h"

// The start-up's calls made through the C library.
extern const FramebufferCalls kCLibraryFramebufferCalls;

// playfield's start-up, in which a device that answers no framebuffer
// query is refused: the address of the mapped frame; null if the device
// cannot be used, with the line saying why appended to `complaint`. The
// descriptor stays open and the mapping in place for the whole run.
void* MapLinuxFramebuffer(const char* device, MessageLine& complaint);
