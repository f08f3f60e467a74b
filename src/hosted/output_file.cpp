// Output files: descriptors and streams written in place, temporaries
// named and renamed into place when complete.
#include "hosted/output_file.h"

#include "hosted/file_kind.h"
#include "hosted/interrupt_cleanup.h"
#include "hosted/quoted_path.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <random>
#include <string_view>
#include <vector>

namespace {

bool IsStream(mode_t mode) { return S_ISFIFO(mode) || S_ISCHR(mode); }

constexpr const char* kTerminal = "it is a terminal";

// The descriptor that `path` spells, or -1.
int DescriptorSpelt(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code no_directory;
    fs::path absolute = path;
    if (absolute.is_relative()) absolute = fs::current_path(no_directory) / absolute;
    const std::string name = absolute.lexically_normal().string();
    static constexpr const char* kStandard[] = {"/dev/stdin", "/dev/stdout", "/dev/stderr"};
    for (int descriptor = 0; descriptor < 3; ++descriptor)
        if (name == kStandard[descriptor]) return descriptor;
    for (const std::string_view directory : {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"}) {
        if (!name.starts_with(directory) || name.size() == directory.size()) continue;
        const char* digits = name.data() + directory.size();
        const char* end = name.data() + name.size();
        int descriptor = -1;
        const auto [stop, error] = std::from_chars(digits, end, descriptor);
        if (error == std::errc() && stop == end && *digits != '+') return descriptor;
    }
    return -1;
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether `path` is a symbolic link that the kernel's protected_symlinks
// rule would not follow: one in a sticky, world-writable directory (such
// as /tmp) owned by neither the process nor the directory's owner, which
// anybody may have planted there.
bool UntrustedLink(const std::string& path) {
    struct stat link {}, directory {};
    return lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
           stat(DirectoryOf(path).c_str(), &directory) == 0 && (directory.st_mode & S_ISVTX) != 0 &&
           (directory.st_mode & S_IWOTH) != 0 && link.st_uid != geteuid() && link.st_uid != directory.st_uid;
}

// Where a path leads, followed from itself through each symbolic link up
// to a name that is no link or spells a descriptor.
struct Destination {
    int descriptor = -1;          // the descriptor it names, or -1
    bool untrusted_link = false;  // stopped at an untrusted link, which is not followed
};

Destination DestinationOf(const std::string& path) {
    std::string current = path;
    for (int link = 0; link < 40; ++link) {
        if (const int descriptor = DescriptorSpelt(current); descriptor >= 0) return {descriptor, false};
        if (UntrustedLink(current)) return {-1, true};
        char target[PATH_MAX];
        const ssize_t length = readlink(current.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<std::size_t>(length) == sizeof target) return {};
        std::string next(target, static_cast<std::size_t>(length));
        const std::size_t slash = current.rfind('/');
        if (next[0] != '/' && slash != std::string::npos) next = current.substr(0, slash + 1) + next;
        current = next;
    }
    return {};
}

constexpr const char* kUntrustedLink =
    "it leads through a link of another user's in a shared directory, which is not followed";

// Why a path that exists cannot be written, or null if it can.
const char* Unwritable(mode_t mode) {
    if (S_ISREG(mode) || IsStream(mode)) return nullptr;
    return FileKindName(mode);
}

// A hidden name beside the path, named after it as far as a file name's
// length allows, ending in ".XXXXXX" for mkostemp to fill in.
std::string TemporaryPattern(const std::string& path) {
    static constexpr char kUnique[] = ".XXXXXX";
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return directory + "." + base.substr(0, NAME_MAX - 1 - (sizeof kUnique - 1)) + kUnique;
}

// The pattern with its Xs made unpredictable.
std::string FillPattern(std::string pattern) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::random_device random;
    for (std::size_t i = pattern.size() - 6; i < pattern.size(); ++i) pattern[i] = kLetters[random() % 62];
    return pattern;
}

// Gives the file open on `fd` the permissions of `replaced`, without its
// set-user-ID, set-group-ID and sticky bits, and, where `replaced` is the
// file itself rather than one a link leads to, its owner and group, as far
// as the process may: the owner only where it may give files away, the
// group where it belongs to it. The owner comes first, since changing it
// clears set-ID bits.
void TakeOwnerAndMode(int fd, const struct stat& replaced, bool through_link) {
    if (!through_link && fchown(fd, replaced.st_uid, replaced.st_gid) != 0 &&
        fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) != 0) {
        // Neither may be given: the file stays the process's own.
    }
    if (fchmod(fd, replaced.st_mode & 0777) != 0) {
        // A file system without modes keeps its own.
    }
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
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

OutputFile::OutputFile(std::string path, Replacing replacing)
    : path_(std::move(path)), replacing_(replacing), cleanup_slot_(kNoCleanupSlot) {}

OutputFile::OutputFile(std::string path, int standard_descriptor)
    : path_(std::move(path)), replacing_(Replacing::never), cleanup_slot_(kNoCleanupSlot), fd_(standard_descriptor),
      stream_(true), owns_fd_(false) {}

OutputFile OutputFile::StandardOutput() { return OutputFile("standard output", STDOUT_FILENO); }

OutputFile::~OutputFile() { Abandon(); }

std::string OutputFile::Failure(int error) const { return Refusal(std::strerror(error)); }

std::string OutputFile::Refusal(const std::string& reason) const {
    return (owns_fd_ ? "cannot write " : "cannot write to ") + QuotedPath(path_) + ": " + reason;
}

std::string OutputFile::Open() {
    if (!owns_fd_) {
        ReportBrokenPipes();
        return {};
    }
    if (path_.empty()) return "cannot write a file without a name";
    const Destination destination = DestinationOf(path_);
    if (destination.untrusted_link) return Refusal(kUntrustedLink);
    if (destination.descriptor >= 0) return AdoptDescriptor(destination.descriptor);
    struct stat existing {};
    if (replacing_ == Replacing::never) {
        if (lstat(path_.c_str(), &existing) == 0) return Refusal("it already exists");
        return MakeTemporary();
    }
    if (stat(path_.c_str(), &existing) == 0) {
        if (IsStream(existing.st_mode)) return OpenStream();
        if (const char* kind = Unwritable(existing.st_mode)) return Refusal(std::string("it is ") + kind);
    }
    return MakeTemporary();
}

std::string OutputFile::AdoptDescriptor(int descriptor) {
    owns_fd_ = false;
    stream_ = true;
    if (fcntl(descriptor, F_GETFD) < 0) return Failure(errno);
    if (isatty(descriptor) == 1) return Refusal(kTerminal);
    fd_ = descriptor;
    ReportBrokenPipes();
    return {};
}

std::string OutputFile::OpenStream() {
    ReportBrokenPipes();
    fd_ = open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return Failure(errno);
    struct stat opened {};
    const char* refused = nullptr;
    if (fstat(fd_, &opened) != 0 || !IsStream(opened.st_mode))
        refused = "it changed while it was being opened";
    else if (isatty(fd_) == 1)
        refused = kTerminal;
    if (refused) {
        close(fd_);
        fd_ = -1;
        return Refusal(refused);
    }
    stream_ = true;
    return {};
}

std::string OutputFile::MakeTemporary() {
    // Nameless where the file system allows it, and where /proc can name
    // it for the link that gives it a name at Commit.
    static const bool can_link_descriptors = access("/proc/self/fd", X_OK) == 0;
    if (can_link_descriptors) {
        fd_ = open(DirectoryOf(path_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0) return {};
        if (errno != EOPNOTSUPP && errno != EISDIR) return Failure(errno);
    }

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
    umask(mask);
    fchmod(fd_, 0666 & ~mask);
    return {};
}

// Links the nameless temporary under a hidden name beside the path, from
// which Commit renames it as it renames a named one.
std::string OutputFile::NameTemporary() {
    const std::string descriptor_name = "/proc/self/fd/" + std::to_string(fd_);
    const std::string pattern = TemporaryPattern(path_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = FillPattern(pattern);
        const InterruptsHeld held;  // until the name is registered for removal
        if (linkat(AT_FDCWD, descriptor_name.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary_ = name;
            cleanup_slot_ = RemoveOnInterrupt(temporary_);
            return {};
        }
        if (errno != EEXIST) return Failure(errno);
    }
    return Failure(EEXIST);
}

std::string OutputFile::Write(const void* data, std::size_t size) {
    const int error = WriteAll(fd_, data, size);
    return error ? Failure(error) : std::string();
}

std::string OutputFile::Commit() {
    if (!owns_fd_) return {};
    if (stream_) {
        const int closed = fd_ >= 0 ? close(fd_) : 0;
        fd_ = -1;
        return closed == 0 ? std::string() : Failure(errno);
    }
    if (fd_ < 0 && temporary_.empty()) return {};

    if (replacing_ == Replacing::allowed) {
        struct stat entry {};
        if (lstat(path_.c_str(), &entry) == 0) {
            const bool link = S_ISLNK(entry.st_mode);
            if (link && DestinationOf(path_).untrusted_link) {
                Abandon();
                return Refusal(kUntrustedLink);
            }
            // The file itself, or the one the link leads to.
            struct stat existing = entry;
            if (!link || stat(path_.c_str(), &existing) == 0) {
                if (!S_ISREG(existing.st_mode)) {
                    Abandon();
                    return Refusal("it is no longer a regular file");
                }
                TakeOwnerAndMode(fd_, existing, link);
            }
        }
    }
    if (temporary_.empty()) {
        const std::string error = NameTemporary();
        if (!error.empty()) {
            Abandon();
            return error;
        }
    }
    const int closed = close(fd_);
    fd_ = -1;
    if (closed != 0) {
        const int error = errno;
        Abandon();
        return Failure(error);
    }

    const unsigned flags = replacing_ == Replacing::never ? RENAME_NOREPLACE : 0;
    const InterruptsHeld held;
    if (renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, path_.c_str(), flags) != 0) {
        const int error = errno;
        Abandon();
        return Failure(error);
    }
    ForgetOnInterrupt(cleanup_slot_);
    temporary_.clear();
    return {};
}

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
