// Private mount namespaces with binds, and stand-ins for /dev and /usr.
#include "tests/support/mount_namespace.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>

// Gives the calling process its own view of the mounts and builds the bind lists that lay a
// replica over /dev or /usr. DevReplica and UsrReplica fill a directory and return binds without
// mounting anything; EnterMountNamespace applies such a list in order and stops with false at the
// first step that fails. Marking all mounts private before the first bind keeps the binds from
// spreading back to the namespace the process came from.
bool EnterMountNamespace(const std::vector<BindMount>& binds) {
    if (unshare(CLONE_NEWNS) != 0) return false;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    for (const BindMount& bind : binds)
        if (mount(bind.source.c_str(), bind.target.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) return false;
    return true;
}

std::vector<BindMount> DevReplica(const std::string& dev) {
    namespace fs = std::filesystem;
    fs::create_directories(dev);
    const std::pair<const char*, const char*> kLinks[] = {{"stdin", "/proc/self/fd/0"},
                                                          {"stdout", "/proc/self/fd/1"},
                                                          {"stderr", "/proc/self/fd/2"},
                                                          {"fd", "/proc/self/fd"}};
    for (const auto& [name, target] : kLinks) {
        // Taking the error code instead of an exception lets a link that already exists stay as it
        // is.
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
        // A bind needs an existing target of the same kind, so directories get an empty directory
        // and everything else an empty file.
        if (entry.is_directory()) fs::create_directory(stand_in);
        else std::ofstream{stand_in};
        binds.push_back({entry.path().string(), stand_in.string()});
    }
    // This must come last: it hides the real /usr, from which the binds before it take their
    // sources. Being recursive, it carries those binds along.
    binds.push_back({replica, "/usr"});
    return binds;
}
