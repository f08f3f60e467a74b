// Temporary-then-rename output files.
#include "pending_file.h"

#include "interrupt_cleanup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Open decides where the bytes go: a path that exists and is not a regular file is opened itself,
// and otherwise a hidden temporary is made beside it. Write then sends bytes to that descriptor,
// and Commit closes it and renames the temporary into place. Until that rename succeeds live_
// stays true, so Abandon, run by the destructor, still removes the temporary after a failure at
// any step. Open must succeed before Write is called.
std::string WriteFailure(const std::string& path, int error) {
    return "cannot write " + path + ": " + std::strerror(error);
}

}  // namespace

int WriteAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        // A short write moves both the pointer and the count: if 4 of 10 bytes go out, the next
        // call starts at byte 4 with 6 left. An interrupted call wrote nothing, so it is repeated
        // unchanged.
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

PendingFile::PendingFile(std::string final_path) : final_path_(std::move(final_path)) {}

PendingFile::~PendingFile() { Abandon(); }

std::string PendingFile::Open() {
    struct stat existing {};
    if (stat(final_path_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        if (S_ISDIR(existing.st_mode)) return "cannot write " + final_path_ + ": it is a directory";
        fd_ = open(final_path_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) return WriteFailure(final_path_, errno);
        writing_path_ = final_path_;
        in_place_ = true;
        return {};
    }

    const std::size_t slash = final_path_.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : final_path_.substr(0, slash + 1);
    // The slash stays with the directory: "out/a.png" gives "out/" and "a.png", so the pattern is
    // "out/.a.png.XXXXXX".
    const std::string base = slash == std::string::npos ? final_path_ : final_path_.substr(slash + 1);
    std::string name = directory + "." + base + ".XXXXXX";
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');

    const InterruptsHeld held;  // until the new file is registered for removal
    fd_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) return WriteFailure(final_path_, errno);
    writing_path_ = pattern.data();
    live_ = true;
    RemoveOnInterrupt(writing_path_);

    // mkostemp creates the file private to its owner; give it the mode a
    // plain new file would get.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so the old value is put back at once. A mask of 022
    // gives mode 0644.
    umask(mask);
    fchmod(fd_, 0666 & ~mask);
    return {};
}

std::string PendingFile::Write(const void* data, std::size_t size) {
    const int error = WriteAll(fd_, data, size);
    return error ? WriteFailure(final_path_, error) : std::string();
}

void PendingFile::CloseForExternalWriter() {
    close(fd_);
    fd_ = -1;
}

std::string PendingFile::Commit() {
    if (fd_ >= 0) {
        const int closed = close(fd_);
        // Cleared before the result is tested, so that Abandon does not close the descriptor a
        // second time.
        fd_ = -1;
        if (closed != 0) return WriteFailure(final_path_, errno);
    }
    if (in_place_) return {};
    if (rename(writing_path_.c_str(), final_path_.c_str()) != 0) return WriteFailure(final_path_, errno);
    live_ = false;
    RemoveOnInterrupt("");
    return {};
}

void PendingFile::Abandon() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!live_) return;
    RemoveOnInterrupt("");
    unlink(writing_path_.c_str());
    live_ = false;
}

std::string RefuseToReplace(const std::string& path) {
    struct stat existing {};
    if (stat(path.c_str(), &existing) != 0 || S_ISREG(existing.st_mode)) return {};
    return "cannot write " + path + ": it is not a regular file";
}
