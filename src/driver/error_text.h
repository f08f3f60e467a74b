// The words for a system call's error number, as the C library says them,
// for the device programs, of which one has no C library: the errors that
// opening, asking and mapping a framebuffer device can give. It allocates
// nothing and needs no C library.
#pragma once

#include "text/message_line.h"

// Appends the words for error `number` (positive, as errno holds it), or
// "error N" for a number without words here.
void AppendErrorText(MessageLine& line, unsigned number);
