// What every program of the project with a C library does before anything
// else: each of the standard descriptors 0, 1 and 2 that is closed gets
// /dev/null, opened for reading only. Then no file the program opens later
// takes a standard descriptor's number (to receive its messages, or to be
// handed to a child as its input or its error), and a write to a standard
// output or error that was closed still fails with EBADF, as it would have.
#pragma once

// False, after a line on standard error naming `program`, if a closed
// descriptor could not be given /dev/null.
bool FillClosedStandardDescriptors(const char* program);
