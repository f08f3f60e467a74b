// Private mount namespaces with binds, stand-ins for /dev and /usr, and
// small file systems mounted in them.
#include "tests/support/mount_namespace.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

// Gives the calling process its own view of the file system by mounting over existing paths. The
// namespace has to be entered first, so that the binds and small file systems mounted afterwards
// stay out of the system's view. DevReplica and UsrReplica mount nothing themselves: they fill a
// directory and return a list for Bind, which works through it in order and stops at the first
// failure, leaving the earlier binds in place.
bool EnterMountNamespace(const std::vector<BindMount>& binds) { return EnterPrivateMountNamespace() && Bind(binds); }

bool EnterPrivateMountNamespace() {
    // A new namespace starts with copies of the old mounts, and shared ones would still pass later
    // mounts back; making everything from the root down private cuts that link.
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool Bind(const std::vector<BindMount>& binds) {
    for (const BindMount& bind : binds)
        if (mount(bind.source.c_str(), bind.target.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) return false;
    return true;
}

namespace {

// Makes the sparse file, where there is one to make.
bool MakeSparseFile(const std::string& directory, const std::string& name, long long length) {
    if (name.empty()) return true;
    const int fd = open((directory + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    const bool made = fd >= 0 && ftruncate(fd, length) == 0;
    if (fd >= 0) close(fd);
    return made;
}

// Writes into a new file of `directory` until its file system is full.
bool FillUp(const std::string& directory) {
    const int fd = open((directory + "/filler").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return false;
    const std::string block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    // Read before close, which may set errno itself.
    const bool full = errno == ENOSPC;
    close(fd);
    return full;
}

}  // namespace

bool MountFullFileSystem(const std::string& directory, const std::string& sparse_name, long long sparse_length) {
    if (mount("playfield-full", directory.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) return false;
    // At 64k the tmpfs has room for at most 16 of FillUp's 4096-byte blocks. If either step fails,
    // the mount is taken off again, so that `directory` is not left covered.
    if (MakeSparseFile(directory, sparse_name, sparse_length) && FillUp(directory)) return true;
    umount2(directory.c_str(), MNT_DETACH);
    return false;
}

bool MountFileSystemWithoutReservations(const std::string& directory, const std::string& sparse_name,
                                        long long sparse_length) {
    if (mount("playfield-ramfs", directory.c_str(), "ramfs", 0, "mode=0755") != 0) return false;
    if (MakeSparseFile(directory, sparse_name, sparse_length)) return true;
    umount2(directory.c_str(), MNT_DETACH);
    return false;
}

std::vector<BindMount> DevReplica(const std::string& dev) {
    namespace fs = std::filesystem;
    fs::create_directories(dev);
    const std::pair<const char*, const char*> kLinks[] = {{"stdin", "/proc/self/fd/0"},
                                                          {"stdout", "/proc/self/fd/1"},
                                                          {"stderr", "/proc/self/fd/2"},
                                                          {"fd", "/proc/self/fd"}};
    for (const auto& [name, target] : kLinks) {
        std::error_code ignored;
        fs::create_symlink(target, fs::path(dev) / name, ignored);
    }
    mknod((dev + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3));
    return {{dev, "/dev"}};
}

std::vector<BindMount> UsrReplica(const std::string& replica) {
    namespace fs = std::filesystem;
    std::vector<BindMount> binds;
    fs::create_directories(replica);
    for (const fs::directory_entry& entry : fs::directory_iterator("/usr")) {
        const fs::path stand_in = fs::path(replica) / entry.path().filename();
        // A bind needs a target of the source's kind: a directory for a directory, a file for a
        // file. is_directory follows links, as the mount does, so a link to a directory gets a
        // directory.
        if (entry.is_directory()) fs::create_directory(stand_in);
        else std::ofstream{stand_in};
        binds.push_back({entry.path().string(), stand_in.string()});
    }
    // Must stay last: once /usr is covered, a source such as "/usr/bin" in the earlier binds would
    // lead into the replica itself. Bind's MS_REC carries along the entries mounted below
    // `replica`.
    binds.push_back({replica, "/usr"});
    return binds;
}
