// The names of the kinds of file.
#include "hosted/file_kind.h"

#include <sys/stat.h>

// Masks the mode with S_IFMT, so permission bits play no part, and maps the remaining type to a
// phrase for messages.
const char* FileKindName(mode_t mode) {
    switch (mode & S_IFMT) {
    case S_IFREG: return "a regular file";
    case S_IFDIR: return "a directory";
    case S_IFIFO: return "a FIFO";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFSOCK: return "a socket";
    case S_IFLNK: return "a symbolic link";
    }
    return "an unknown kind of file";
}
