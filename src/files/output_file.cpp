// Output files: temporaries renamed into place, streams written in place.
#include "files/output_file.h"

#include "files/interrupt_cleanup.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Writes output either to a temporary beside the destination, which Commit renames into place, or
// straight into a stream such as a FIFO, a character device or standard output. Open picks the way
// from what the path names, Write may then be called repeatedly, and Commit closes the descriptor
// and finishes. Errors come back as messages, an empty string meaning success. A non-empty
// temporary_ marks a file still to be renamed or removed, and Abandon, which the destructor calls
// too, removes it.
bool IsStream(mode_t mode) { return S_ISFIFO(mode) || S_ISCHR(mode); }

// Why a path that exists cannot be written, or null if it can.
const char* Unwritable(mode_t mode) {
    if (S_ISREG(mode) || IsStream(mode)) return nullptr;
    if (S_ISDIR(mode)) return "it is a directory";
    if (S_ISBLK(mode)) return "it is a block device";
    if (S_ISSOCK(mode)) return "it is a socket";
    return "it is not a regular file";
}

// The temporary's name pattern: hidden, beside the path, named after it
// as far as a file name's length allows.
std::string TemporaryPattern(const std::string& path) {
    static constexpr char kUnique[] = ".XXXXXX";
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // The dot and the seven characters of the suffix are taken off NAME_MAX first: with 255, the
    // base keeps at most 247 bytes and the whole name is 1 + 247 + 7 = 255.
    return directory + "." + base.substr(0, NAME_MAX - 1 - (sizeof kUnique - 1)) + kUnique;
}

}  // namespace

int WriteAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A pipe or device may accept only part of the data, so the loop goes on from the first
        // unwritten byte.
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

OutputFile::OutputFile(std::string path, Replacing replacing)
    : path_(std::move(path)), replacing_(replacing), cleanup_slot_(kNoCleanupSlot) {}

// With owns_fd_ false, Commit and Abandon leave the caller's descriptor open.
OutputFile::OutputFile(std::string path, int standard_descriptor)
    : path_(std::move(path)), replacing_(Replacing::never), cleanup_slot_(kNoCleanupSlot), fd_(standard_descriptor),
      stream_(true), owns_fd_(false) {}

OutputFile OutputFile::StandardOutput() { return OutputFile("standard output", STDOUT_FILENO); }

OutputFile::~OutputFile() { Abandon(); }

std::string OutputFile::Failure(int error) const {
    return (owns_fd_ ? "cannot write " : "cannot write to ") + path_ + ": " + std::strerror(error);
}

std::string OutputFile::Open() {
    if (!owns_fd_) {
        ReportBrokenPipes();
        return {};
    }
    struct stat existing {};
    if (replacing_ == Replacing::never) {
        // lstat does not follow links, so even a symbolic link that points nowhere counts as
        // existing.
        if (lstat(path_.c_str(), &existing) == 0) return "cannot write " + path_ + ": it already exists";
        return MakeTemporary();
    }
    if (stat(path_.c_str(), &existing) == 0) {
        if (IsStream(existing.st_mode)) return OpenStream();
        if (const char* why = Unwritable(existing.st_mode)) return "cannot write " + path_ + ": " + why;
    }
    return MakeTemporary();
}

std::string OutputFile::OpenStream() {
    ReportBrokenPipes();
    fd_ = open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return Failure(errno);
    struct stat opened {};
    // The path may have come to name something else between the stat in Open and this open, so the
    // descriptor itself is checked before anything is written.
    if (fstat(fd_, &opened) != 0 || !IsStream(opened.st_mode)) {
        close(fd_);
        fd_ = -1;
        return "cannot write " + path_ + ": it changed while it was being opened";
    }
    stream_ = true;
    return {};
}

std::string OutputFile::MakeTemporary() {
    const std::string name = TemporaryPattern(path_);
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');

    const InterruptsHeld held;  // until the new file is registered for removal
    fd_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) return Failure(errno);
    temporary_ = pattern.data();
    cleanup_slot_ = RemoveOnInterrupt(temporary_);

    // mkostemp makes the file private to its owner; give it the mode a
    // plain new file would get.
    const mode_t mask = umask(0);
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives the
    // file mode 0644.
    umask(mask);
    fchmod(fd_, 0666 & ~mask);
    return {};
}

std::string OutputFile::Write(const void* data, std::size_t size) {
    const int error = WriteAll(fd_, data, size);
    return error ? Failure(error) : std::string();
}

std::string OutputFile::Commit() {
    if (!owns_fd_) return {};
    if (fd_ >= 0) {
        const int closed = close(fd_);
        // Cleared even when close fails, so that Abandon does not close the same number again.
        fd_ = -1;
        if (closed != 0) {
            // Saved first, because the calls in Abandon may change errno.
            const int error = errno;
            Abandon();
            return Failure(error);
        }
    }
    // A stream has no temporary, so closing it was all there was to do.
    if (temporary_.empty()) return {};

    if (replacing_ == Replacing::allowed) {
        struct stat existing {};
        if (stat(path_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
            Abandon();
            return "cannot write " + path_ + ": it is no longer a regular file";
        }
    }
    // RENAME_NOREPLACE makes the rename itself fail if the path has appeared since Open looked,
    // leaving no gap between check and rename.
    const unsigned flags = replacing_ == Replacing::never ? RENAME_NOREPLACE : 0;
    const InterruptsHeld held;
    if (renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, path_.c_str(), flags) != 0) {
        const int error = errno;
        Abandon();
        return Failure(error);
    }
    ForgetOnInterrupt(cleanup_slot_);
    // The temporary's name is gone after the rename; clearing it keeps the destructor from
    // unlinking it.
    temporary_.clear();
    return {};
}

// May be called repeatedly: the descriptor and the name are both reset, so a second call does
// nothing.
void OutputFile::Abandon() {
    if (fd_ >= 0 && owns_fd_) close(fd_);
    fd_ = -1;
    if (temporary_.empty()) return;
    const InterruptsHeld held;
    unlink(temporary_.c_str());
    ForgetOnInterrupt(cleanup_slot_);
    temporary_.clear();
}

std::string WriteWholeFile(OutputFile& file, const void* data, std::size_t size) {
    std::string error = file.Open();
    if (error.empty()) error = file.Write(data, size);
    if (error.empty()) error = file.Commit();
    return error;
}

std::string WriteWholeFile(const std::string& path, const void* data, std::size_t size,
                           OutputFile::Replacing replacing) {
    OutputFile file(path, replacing);
    return WriteWholeFile(file, data, size);
}
