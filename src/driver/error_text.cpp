// The words of the C library for the errors a device program can meet.
#include "driver/error_text.h"

#include <linux/errno.h>

namespace {

struct ErrorWords {
    unsigned number;
    const char* words;
};

// The order of the rows carries no meaning, since the lookup compares numbers one by one. Each
// number should have a single row: a second row for the same number would never be reached.
constexpr ErrorWords kErrorWords[] = {
    {EPERM, "Operation not permitted"},
    {ENOENT, "No such file or directory"},
    {EINTR, "Interrupted system call"},
    {EIO, "Input/output error"},
    {ENXIO, "No such device or address"},
    {EBADF, "Bad file descriptor"},
    {EAGAIN, "Resource temporarily unavailable"},
    {ENOMEM, "Cannot allocate memory"},
    {EACCES, "Permission denied"},
    {EFAULT, "Bad address"},
    {EBUSY, "Device or resource busy"},
    {ENODEV, "No such device"},
    {ENOTDIR, "Not a directory"},
    {EISDIR, "Is a directory"},
    {EINVAL, "Invalid argument"},
    {ENFILE, "Too many open files in system"},
    {EMFILE, "Too many open files"},
    {ENOTTY, "Inappropriate ioctl for device"},
    {ETXTBSY, "Text file busy"},
    {EFBIG, "File too large"},
    {ENOSPC, "No space left on device"},
    {EROFS, "Read-only file system"},
    {ENAMETOOLONG, "File name too long"},
    {ENOSYS, "Function not implemented"},
    {ELOOP, "Too many levels of symbolic links"},
    {EOVERFLOW, "Value too large for defined data type"},
    {EOPNOTSUPP, "Operation not supported"},
    {EDQUOT, "Disk quota exceeded"},
};

}  // namespace

// Searches the table from the top and appends the words of the first row whose number matches. The
// number must already be positive: a caller holding a kernel result of -2 passes 2 and gets "No
// such file or directory", while a number with no row, such as 9999, gives "error 9999".
void AppendErrorText(MessageLine& line, unsigned number) {
    for (const ErrorWords& error : kErrorWords)
        if (error.number == number) {
            line << error.words;
            // Leaving here keeps the numeric fallback below from being appended after the words.
            return;
        }
    line << "error " << number;
}
