// Making the output targets: nodes, links, sockets and mounts.
#include "tests/support/output_targets.h"

#include "tests/support/mount_namespace.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Gives the test process a mount namespace of its own, once.
bool PrivateMounts() {
    // The static makes this run on the first call only and keeps the result, a failure included.
    // Private propagation keeps the mounts made below from reaching the system. The namespace is
    // the test's own, so children started later inherit it.
    static const bool made = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return made;
}

// The user and group ids of nobody and nogroup on Debian.
constexpr uid_t kNobody = 65534;

constexpr const char* kNoMounts = "cannot make a mount namespace of the test's own here (needs root)";

bool BindSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating null: with Linux's 108-byte sun_path, 107 characters
    // are the most.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // Closing the descriptor leaves the socket's node in the file system, and that node is the
    // target.
    if (fd >= 0) close(fd);
    return bound;
}

}  // namespace

const char* TargetKindName(TargetKind kind) {
    switch (kind) {
    case TargetKind::absent: return "absent";
    case TargetKind::regular_file: return "regular_file";
    case TargetKind::private_file: return "private_file";
    case TargetKind::symbolic_link: return "symbolic_link";
    case TargetKind::dangling_link: return "dangling_link";
    case TargetKind::planted_link: return "link_planted_at_the_old_temporary_name";
    case TargetKind::directory: return "directory";
    case TargetKind::fifo: return "fifo_with_a_reader";
    case TargetKind::character_device: return "character_device";
    case TargetKind::block_device: return "block_device";
    case TargetKind::socket: return "socket";
    case TargetKind::read_only_directory: return "read_only_directory";
    case TargetKind::full_disk: return "full_disk";
    }
    return "unknown";
}

// O_NONBLOCK lets the open succeed before a writer exists; a plain open for reading would block
// here until one came.
FifoReader::FifoReader(const std::string& path)
    : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)), reader_([this] { Read(); }) {}

FifoReader::~FifoReader() { Finish(); }

void FifoReader::Read() {
    if (fd_ < 0) return;
    char buffer[65536];
    for (;;) {
        pollfd ready{fd_, POLLIN, 0};
        // The 20 ms limit makes the loop look at writers_done_ regularly even if no writer ever
        // opens the FIFO.
        poll(&ready, 1, 20);
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        // Data is taken before the end is considered: after a hang-up or Finish, the loop goes on
        // until a read brings nothing.
        if (got > 0) {
            bytes_.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        // Linux reports a hang-up only once a writer has come and gone.
        if ((ready.revents & POLLHUP) != 0 || writers_done_) break;
    }
    close(fd_);
}

std::string FifoReader::Finish() {
    writers_done_ = true;
    // The reader thread appends to bytes_ until it ends, so the join has to come before the return
    // reads it. The joinable test lets the destructor call Finish again.
    if (reader_.joinable()) reader_.join();
    return bytes_;
}

OutputTarget::OutputTarget(TargetKind kind, const std::string& name)
    : name_(name), place_(scratch_ / "place"), elsewhere_(scratch_ / "elsewhere") {
    mkdir(place_.c_str(), 0755);
    mkdir(elsewhere_.c_str(), 0755);
    const std::string target = path();
    const auto made = [&](bool ok, const std::string& why) {
        if (!ok) unavailable_ = why + ": " + std::strerror(errno);
    };
    switch (kind) {
    case TargetKind::absent:
        break;
    case TargetKind::regular_file:
        WriteFile(target, "previous");
        break;
    case TargetKind::private_file:
        WriteFile(target, "previous", 0600);
        chmod(target.c_str(), 0600);
        if (getuid() == 0) made(chown(target.c_str(), kNobody, kNobody) == 0, "cannot give the file away");
        break;
    case TargetKind::symbolic_link:
        // The file's content is its own name, which is what ElsewhereUnchanged compares.
        WriteFile(elsewhere_ + "/linked", "linked");
        made(symlink((elsewhere_ + "/linked").c_str(), target.c_str()) == 0, "cannot make a link");
        break;
    case TargetKind::dangling_link:
        made(symlink((elsewhere_ + "/nowhere").c_str(), target.c_str()) == 0, "cannot make a link");
        break;
    case TargetKind::planted_link:
        WriteFile(elsewhere_ + "/victim", "victim");
        made(symlink((elsewhere_ + "/victim").c_str(), (target + ".part").c_str()) == 0, "cannot make a link");
        fixtures_.push_back(name_ + ".part");
        break;
    case TargetKind::directory:
        made(mkdir(target.c_str(), 0755) == 0, "cannot make a directory");
        break;
    case TargetKind::fifo:
        made(mkfifo(target.c_str(), 0644) == 0, "cannot make a FIFO");
        reader_ = std::make_unique<FifoReader>(target);
        break;
    case TargetKind::character_device:
        made(mknod(target.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0, "cannot make a device node (needs root)");
        break;
    case TargetKind::block_device:
        made(mknod(target.c_str(), S_IFBLK | 0600, makedev(0, 0)) == 0, "cannot make a device node (needs root)");
        break;
    case TargetKind::socket:
        made(BindSocket(target), "cannot bind a socket");
        break;
    case TargetKind::read_only_directory:
        if (!PrivateMounts()) {
            unavailable_ = kNoMounts;
            break;
        }
        // Binding the directory onto itself makes it a mount of its own, which can be read-only
        // while the rest of the scratch directory stays writable. The read-only flag takes effect
        // on a remount of the bind, hence the second call. mounted_ records the first step alone,
        // so the destructor unmounts even if the second fails.
        mounted_ = mount(place_.c_str(), place_.c_str(), nullptr, MS_BIND, nullptr) == 0;
        made(mounted_ && mount(nullptr, place_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0,
             "cannot mount the directory read-only");
        break;
    case TargetKind::full_disk:
        if (!PrivateMounts()) {
            unavailable_ = kNoMounts;
            break;
        }
        mounted_ = MountFullFileSystem(place_);
        made(mounted_, "cannot mount a small tmpfs and fill it");
        fixtures_.push_back("filler");
        break;
    }
    struct stat existing {};
    // lstat does not follow links, so a dangling link counts as present. For planted_link the
    // target itself is absent and only the ".part" name is listed.
    if (lstat(target.c_str(), &existing) == 0) fixtures_.push_back(name_);
}

OutputTarget::~OutputTarget() {
    // The reader is joined first. The unmount comes before the members are destroyed, so that
    // scratch_ does not go away with a mount still in it; MNT_DETACH works even if something holds
    // the place open.
    reader_.reset();
    if (mounted_) umount2(place_.c_str(), MNT_DETACH);
}

bool OutputTarget::ElsewhereUnchanged() const {
    const std::vector<std::string> names = ListDirectory(elsewhere_);
    if (names.empty()) return true;
    // A file "victim" must still read "victim". A file created through the dangling link appears
    // as "nowhere" and gives false unless that is also its text.
    return names.size() == 1 && ReadFile(elsewhere_ + "/" + names[0]) == names[0];
}

std::string OutputTarget::TakeStream() { return reader_ ? reader_->Finish() : std::string(); }

const char* DeadEndName(DeadEnd dead_end) { return dead_end == DeadEnd::closed ? "closed" : "full_device"; }

const char* DeadEndReason(DeadEnd dead_end) {
    return std::strerror(dead_end == DeadEnd::closed ? EBADF : ENOSPC);
}

std::string SendStandardOutputTo(DeadEnd dead_end, const ScratchDirectory& scratch, ChildOptions& options) {
    if (dead_end == DeadEnd::closed) {
        // Replaces a set-up already in `options`, as the other case does too. It runs once the
        // child's output file is in place, so the descriptor is still closed at exec.
        options.setup = [] { return close(STDOUT_FILENO) == 0; };
        return {};
    }
    const std::string full = scratch / "full";
    if (mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        return std::string("cannot make a device node (needs root): ") + std::strerror(errno);
    // The path is captured by copy because the set-up runs after this function has returned. The
    // node is made beforehand, in the test, so that a failure can be returned as text; an empty
    // string means success.
    options.setup = [full] {
        const int fd = open(full.c_str(), O_WRONLY);
        return fd >= 0 && dup2(fd, STDOUT_FILENO) == STDOUT_FILENO && close(fd) == 0;
    };
    return {};
}
