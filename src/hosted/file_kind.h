// What kind of file a stat mode says an entry is, in the words of a
// message ("cannot read PATH: it is a directory").
#pragma once

#include <sys/types.h>

// "a regular file", "a directory", "a FIFO", "a character device", "a block
// device", "a socket", "a symbolic link" or "an unknown kind of file".
const char* FileKindName(mode_t mode);
