// A mount namespace of a child program's own (for ChildOptions::setup): in
// it, directories and files of the test are bound over those of the system,
// and small file systems mounted on directories of the test, and only the
// child and what it starts see them. The system's own files are never
// written.
#pragma once

#include <string>
#include <vector>

struct BindMount {
    std::string source;
    std::string target;  // what `source` hides in the namespace
};

// Runs in the child: enters a new mount namespace, private from the root
// down, and makes each bind in order, with whatever is mounted below its
// source. False where a step fails (without root, namespaces cannot be made).
bool EnterMountNamespace(const std::vector<BindMount>& binds);
// The two steps of it, for a child that mounts a file system of its own
// (below) before it binds.
bool EnterPrivateMountNamespace();
bool Bind(const std::vector<BindMount>& binds);

// In a mount namespace of the caller's own, mounts on `directory` a small
// tmpfs that holds a file "filler" filling it to the brim, and, made
// before it where `sparse_name` is not empty, a sparse file of
// `sparse_length` bytes with no block of its own: no block more can be had
// there, not even for a write into that file.
bool MountFullFileSystem(const std::string& directory, const std::string& sparse_name = "",
                         long long sparse_length = 0);
// The same without the filler on a ramfs, which cannot reserve a file's
// blocks ahead (fallocate is not supported there) but gives them on write.
bool MountFileSystemWithoutReservations(const std::string& directory, const std::string& sparse_name,
                                        long long sparse_length);

// Why a test that needs such a namespace skips where its child could not
// enter one.
inline constexpr const char* kNoMountNamespace = "cannot make a mount namespace of its own here (needs root)";

// The binds that make `dev`, a directory of the test's own, stand for
// /dev, holding what a program may name there as a system has it: the
// links stdin, stdout, stderr and fd into /proc/self/fd, and a null device
// made with mknod (so only as root, as the namespace itself).
std::vector<BindMount> DevReplica(const std::string& dev);

// The binds that make `replica`, a directory of the test's own, stand for
// /usr: an empty stand-in for every entry of the real /usr is made in it
// now, the real entries are bound over those stand-ins, and then `replica`
// over /usr. What else the test puts in `replica` appears in /usr beside
// the system's own.
std::vector<BindMount> UsrReplica(const std::string& replica);
