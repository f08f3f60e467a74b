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

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <deque>
#include <filesystem>
#include <random>
#include <string_view>
#include <utility>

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

constexpr int kMaxLinks = 40;  // as the kernel follows at most

// A descriptor, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

Descriptor OpenPath(int folder, const char* name, int flags) {
    return Descriptor(openat(folder, name, O_PATH | O_CLOEXEC | flags));
}

// A name in a directory that a walk reached: the directory, open as
// O_PATH, the path it was reached by (which holds no link) and the name,
// "." where the path ends in the directory itself.
struct Place {
    Descriptor folder;
    std::string folder_path;
    std::string name;
};

// The place again, with a descriptor of its own.
Place CopyOf(int folder, const std::string& folder_path, const std::string& name) {
    return {Descriptor(fcntl(folder, F_DUPFD_CLOEXEC, 0)), folder_path, name};
}

// What a walk ends in: a place, or why there is none.
struct Walked {
    Place place;
    int error = 0;           // an errno
    bool untrusted = false;  // stopped at a link that is not followed
};

// Whether the link `link` in the directory `directory` is one that the
// kernel's protected_symlinks rule would not follow: one in a sticky,
// world-writable directory (such as /tmp) owned by neither the process's
// user nor the directory's owner, which anybody may have planted there.
bool UntrustedLink(const struct stat& link, const struct stat& directory) {
    return S_ISLNK(link.st_mode) && (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0 &&
           link.st_uid != geteuid() && link.st_uid != directory.st_uid;
}

// An entry of a directory, opened as itself (a link not followed), and
// its status.
struct Entry {
    Descriptor fd;
    struct stat status {};
};

// Returns 0 or the errno of the failure.
int OpenEntry(int folder, const std::string& name, Entry& entry) {
    entry.fd = OpenPath(folder, name.c_str(), O_NOFOLLOW);
    if (entry.fd.get() < 0 || fstat(entry.fd.get(), &entry.status) != 0) return errno;
    return 0;
}

// Whether the link `entry` of `folder` may be followed: 0, or EPERM where
// it is untrusted, or the errno of a failure.
int CheckLink(int folder, const Entry& entry) {
    struct stat directory {};
    if (fstat(folder, &directory) != 0) return errno;
    return UntrustedLink(entry.status, directory) ? EPERM : 0;
}

// What the link open on `link` holds, or an empty string with errno set.
std::string LinkTarget(int link) {
    char target[PATH_MAX];
    const ssize_t length = readlinkat(link, "", target, sizeof target);
    if (length < 0) return {};
    if (length == 0 || static_cast<std::size_t>(length) == sizeof target) {
        errno = length == 0 ? ENOENT : ENAMETOOLONG;
        return {};
    }
    return std::string(target, static_cast<std::size_t>(length));
}

std::string Joined(const std::string& folder_path, const std::string& name) {
    std::string joined = folder_path;
    if (!joined.ends_with('/')) joined.push_back('/');
    return joined.append(name);
}

std::string ParentOf(const std::string& folder_path) {
    const std::size_t slash = folder_path.rfind('/');
    if (slash == std::string::npos) return folder_path + "/..";
    return slash == 0 ? "/" : folder_path.substr(0, slash);
}

// The names of a path, in order; a path that ends in a slash ends in ".",
// the directory itself.
std::deque<std::string> NamesOf(const std::string& path) {
    std::deque<std::string> names;
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        if (slash > at) names.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    if (path.ends_with('/')) names.push_back(".");
    return names;
}

// The directory a walk starts in: / for an absolute path, else `folder`
// (-1: the working directory), reached by `folder_path`.
Place StartOf(const std::string& path, int folder = -1, const std::string& folder_path = {}) {
    if (path.starts_with('/')) return {OpenPath(AT_FDCWD, "/", O_DIRECTORY), "/", {}};
    if (folder >= 0) return CopyOf(folder, folder_path, {});
    std::error_code no_directory;
    const std::string working = std::filesystem::current_path(no_directory).string();
    return {OpenPath(AT_FDCWD, ".", O_DIRECTORY), working.empty() ? "." : working, {}};
}

// Walks `path` from `start` to the directory that holds its last name, as
// the kernel resolves it: each directory opened without following a link,
// each link on the way read and its target walked in its place, up to
// kMaxLinks of them, except a link that CheckLink refuses, where the walk
// stops.
Walked WalkToFolder(const std::string& path, Place start) {
    Walked walked;
    const auto fail = [&walked](int error) {
        walked.error = error;
        return std::move(walked);
    };
    Descriptor folder = std::move(start.folder);
    if (folder.get() < 0) return fail(errno);
    std::string folder_path = std::move(start.folder_path);
    std::deque<std::string> names = NamesOf(path);
    const auto at_last_name = [&names] { return names.size() == 1 && names[0] != "." && names[0] != ".."; };
    for (int links = 0; !names.empty() && !at_last_name();) {
        const std::string name = std::move(names.front());
        names.pop_front();
        if (name == ".") continue;
        if (name == "..") {
            folder = OpenPath(folder.get(), "..", O_DIRECTORY);
            if (folder.get() < 0) return fail(errno);
            folder_path = ParentOf(folder_path);
            continue;
        }
        Entry entry;
        if (const int error = OpenEntry(folder.get(), name, entry); error != 0) return fail(error);
        if (S_ISLNK(entry.status.st_mode)) {
            if (const int refusal = CheckLink(folder.get(), entry); refusal != 0) {
                walked.untrusted = refusal == EPERM;
                return fail(refusal);
            }
            if (++links > kMaxLinks) return fail(ELOOP);
            const std::string target = LinkTarget(entry.fd.get());
            if (target.empty()) return fail(errno);
            const std::deque<std::string> target_names = NamesOf(target);
            names.insert(names.begin(), target_names.begin(), target_names.end());
            if (target.starts_with('/')) {
                Place root = StartOf(target);
                folder = std::move(root.folder);
                folder_path = std::move(root.folder_path);
            }
            continue;
        }
        if (!S_ISDIR(entry.status.st_mode)) return fail(ENOTDIR);
        folder = std::move(entry.fd);
        folder_path = Joined(folder_path, name);
    }
    walked.place = {std::move(folder), folder_path, names.empty() ? "." : names.front()};
    return walked;
}

// Where a place's name leads, followed through each symbolic link up to a
// name that is no link, or that spells a descriptor.
struct Destination {
    int descriptor = -1;          // the descriptor it names, or -1
    bool untrusted_link = false;  // stopped at an untrusted link, which is not followed
    // Else where the links end, and what stands there, if anything: a chain
    // that breaks off leads to nothing.
    Place place;
    bool exists = false;
    struct stat status {};
};

Destination DestinationOf(Place here) {
    Destination destination;
    for (int links = 0;; ++links) {
        Entry entry;
        const int error = OpenEntry(here.folder.get(), here.name, entry);
        if (error != 0 || !S_ISLNK(entry.status.st_mode)) {
            destination.exists = error == 0;
            destination.status = entry.status;
            destination.place = std::move(here);
            return destination;
        }
        if (CheckLink(here.folder.get(), entry) == EPERM) {
            destination.untrusted_link = true;
            return destination;
        }
        const std::string target = LinkTarget(entry.fd.get());
        if (links == kMaxLinks || target.empty()) return destination;
        if (const int descriptor = DescriptorSpelt(target.starts_with('/') ? target : Joined(here.folder_path, target));
            descriptor >= 0) {
            destination.descriptor = descriptor;
            return destination;
        }
        Walked walked = WalkToFolder(target, StartOf(target, here.folder.get(), here.folder_path));
        destination.untrusted_link = walked.untrusted;
        if (walked.error != 0) return destination;
        here = std::move(walked.place);
    }
}

// The name /proc gives the file open on `fd`.
std::string DescriptorName(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// What stands where the destination ends: false where nothing does (or
// the descriptor it names is closed).
bool StatusOf(const Destination& destination, struct stat& status) {
    if (destination.descriptor >= 0) return fstat(destination.descriptor, &status) == 0;
    status = destination.status;
    return destination.exists;
}

constexpr const char* kUntrustedLink =
    "it leads through a link of another user's in a shared directory, which is not followed";

// Why a path that exists cannot be written, or null if it can.
const char* Unwritable(mode_t mode) {
    if (S_ISREG(mode) || IsStream(mode)) return nullptr;
    return FileKindName(mode);
}

// A hidden name beside the file, named after it as far as a file name's
// length allows, ending in six letters nobody can predict.
std::string TemporaryName(const std::string& name) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static constexpr std::size_t kUnique = 6;
    static std::random_device random;
    std::string temporary(1, '.');
    temporary.append(name, 0, NAME_MAX - 2 - kUnique).push_back('.');
    for (std::size_t i = 0; i < kUnique; ++i) temporary += kLetters[random() % (sizeof kLetters - 1)];
    return temporary;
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

OutputFile::~OutputFile() {
    Abandon();
    if (folder_ >= 0) close(folder_);
}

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
    if (const int descriptor = DescriptorSpelt(path_); descriptor >= 0) return AdoptDescriptor(descriptor);
    Walked walked = WalkToFolder(path_, StartOf(path_));
    if (walked.untrusted) return Refusal(kUntrustedLink);
    if (walked.error != 0) return Failure(walked.error);
    folder_ = walked.place.folder.Release();
    folder_path_ = walked.place.folder_path;
    name_ = walked.place.name;
    if (replacing_ == Replacing::never) {
        struct stat existing {};
        if (fstatat(folder_, name_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) return Refusal("it already exists");
        return MakeTemporary();
    }
    const Destination destination = DestinationOf(CopyOf(folder_, folder_path_, name_));
    if (destination.untrusted_link) return Refusal(kUntrustedLink);
    if (destination.descriptor >= 0) return AdoptDescriptor(destination.descriptor);
    if (destination.exists) {
        if (IsStream(destination.status.st_mode))
            return OpenStream(destination.place.folder.get(), destination.place.name);
        if (const char* kind = Unwritable(destination.status.st_mode)) return Refusal(std::string("it is ") + kind);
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

std::string OutputFile::OpenStream(int folder, const std::string& name) {
    ReportBrokenPipes();
    fd_ = openat(folder, name.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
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

// Gives a new file a hidden name beside the path, made by `make`, which
// returns 0 or the errno of the failure (EEXIST: the name is taken), and
// registers it for removal. Returns 0 or the errno.
int OutputFile::TakeTemporaryName(const std::function<int(const std::string& name)>& make) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryName(name_);
        const InterruptsHeld held;  // until the name is registered for removal
        const int error = make(name);
        if (error == 0) {
            temporary_ = name;
            cleanup_slot_ = RemoveOnInterrupt(folder_, temporary_);
            return 0;
        }
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

std::string OutputFile::MakeTemporary() {
    // Nameless where the file system allows it, and where /proc names it
    // for the link that gives it a name at Commit.
    fd_ = openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR) return Failure(errno);
    if (fd_ >= 0) {
        struct stat file {};
        struct stat named {};
        if (fstat(fd_, &file) == 0 && stat(DescriptorName(fd_).c_str(), &named) == 0 && named.st_dev == file.st_dev &&
            named.st_ino == file.st_ino)
            return {};
        close(fd_);
        fd_ = -1;
    }
    const int error = TakeTemporaryName([this](const std::string& name) {
        fd_ = openat(folder_, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666);
        return fd_ >= 0 ? 0 : errno;
    });
    return error == 0 ? std::string() : Failure(error);
}

// Links the nameless temporary under a hidden name beside the path, from
// which Commit renames it as it renames a named one.
std::string OutputFile::NameTemporary() {
    const std::string descriptor_name = DescriptorName(fd_);
    const int error = TakeTemporaryName([this, &descriptor_name](const std::string& name) {
        return linkat(AT_FDCWD, descriptor_name.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    });
    return error == 0 ? std::string() : Failure(error);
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
        if (fstatat(folder_, name_.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0) {
            const bool link = S_ISLNK(entry.st_mode);
            const Destination destination = DestinationOf(CopyOf(folder_, folder_path_, name_));
            if (destination.untrusted_link) {
                Abandon();
                return Refusal(kUntrustedLink);
            }
            // The file itself, or the one the link leads to.
            struct stat existing {};
            if (StatusOf(destination, existing)) {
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
    if (renameat2(folder_, temporary_.c_str(), folder_, name_.c_str(), flags) != 0) {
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
    unlinkat(folder_, temporary_.c_str(), 0);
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

DirectoryOutcome MakeOutputDirectory(const std::string& path, std::string& failure) {
    const auto refuse = [&](DirectoryOutcome outcome, const std::string& reason) {
        failure = "cannot make directory " + QuotedPath(path) + ": " + reason;
        return outcome;
    };
    if (path.empty()) {
        failure = "cannot make a directory without a name";
        return DirectoryOutcome::failed;
    }
    // "frames/" is the directory "frames", to be made.
    const std::size_t last = path.find_last_not_of('/');
    const std::string trimmed = last == std::string::npos ? "/" : path.substr(0, last + 1);
    Destination destination;
    destination.descriptor = DescriptorSpelt(trimmed);
    if (destination.descriptor < 0) {
        Walked walked = WalkToFolder(trimmed, StartOf(trimmed));
        if (walked.untrusted) return refuse(DirectoryOutcome::failed, kUntrustedLink);
        if (walked.error != 0) return refuse(DirectoryOutcome::failed, std::strerror(walked.error));
        if (mkdirat(walked.place.folder.get(), walked.place.name.c_str(), 0777) == 0) return DirectoryOutcome::ready;
        if (errno != EEXIST) return refuse(DirectoryOutcome::failed, std::strerror(errno));
        destination = DestinationOf(std::move(walked.place));
        if (destination.untrusted_link) return refuse(DirectoryOutcome::failed, kUntrustedLink);
    }
    struct stat existing {};
    if (!StatusOf(destination, existing)) return refuse(DirectoryOutcome::occupied, "not a directory");
    if (!S_ISDIR(existing.st_mode))
        return refuse(DirectoryOutcome::occupied, std::string("it is ") + FileKindName(existing.st_mode));
    return DirectoryOutcome::ready;
}
