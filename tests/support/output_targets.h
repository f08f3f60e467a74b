// What the output tests put where a program is to write: every kind of
// entry a path can name, and the places that cannot be written, made in
// the test's own scratch space. Device nodes are made with mknod there,
// never taken from /dev; the read-only directory and the full file system
// are mounts in a mount namespace private to the test process, which
// nothing outside it sees and which ends with it.
#pragma once

#include "tests/support/child_process.h"
#include "tests/support/scratch_directory.h"

#include <atomic>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

enum class TargetKind {
    absent,
    regular_file,           // holding "previous"
    private_file,           // holding "previous", mode 0600, owned by nobody where the test may give it away
    symbolic_link,          // to elsewhere/linked, a regular file holding "linked"
    dangling_link,          // to elsewhere/nowhere, which does not exist
    planted_link,           // absent, but a link NAME.part leads to elsewhere/victim
    directory,              // empty
    fifo,                   // with a reader, started with the case
    character_device,       // a node with the numbers of the null device
    block_device,           // a node with numbers no block device has
    socket,                 // a bound Unix socket
    read_only_directory,    // absent, in a directory mounted read-only
    full_disk,              // absent, on a small file system filled to the brim
};

// The name a test case shows for the kind.
const char* TargetKindName(TargetKind kind);

// Reads a FIFO from start to end on a thread of its own, so that writers
// find a reader at once.
class FifoReader {
public:
    explicit FifoReader(const std::string& path);
    ~FifoReader();
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    // Once the writers are done: stops reading and returns every byte read.
    std::string Finish();

private:
    void Read();

    int fd_;
    std::atomic<bool> writers_done_{false};
    std::string bytes_;
    std::thread reader_;
};

// One case: a directory, the place, where the target NAME is set up as the
// kind says, and a directory elsewhere for what links lead to.
class OutputTarget {
public:
    OutputTarget(TargetKind kind, const std::string& name);
    ~OutputTarget();
    OutputTarget(const OutputTarget&) = delete;
    OutputTarget& operator=(const OutputTarget&) = delete;

    // Empty when the case could be made here; else why not, for a skip.
    const std::string& unavailable() const { return unavailable_; }

    const std::string& place() const { return place_; }
    std::string path() const { return place_ + "/" + name_; }
    // The entries of the place that the case made (the target among them
    // when it exists).
    const std::vector<std::string>& fixtures() const { return fixtures_; }
    // Whether everything outside the place is as the case made it: every
    // file there still holds its own name, and nothing new appeared.
    bool ElsewhereUnchanged() const;
    // For a FIFO, once the writer ended: what its reader got.
    std::string TakeStream();

private:
    std::string unavailable_;
    std::string name_;
    ScratchDirectory scratch_;
    std::string place_;
    std::string elsewhere_;
    std::vector<std::string> fixtures_;
    bool mounted_ = false;
    std::unique_ptr<FifoReader> reader_;
};

// A standard output that takes no byte: closed, or a device that is always
// full (a node with the numbers of the full device).
enum class DeadEnd { closed, full_device };

const char* DeadEndName(DeadEnd dead_end);
inline void PrintTo(DeadEnd dead_end, std::ostream* os) { *os << DeadEndName(dead_end); }
// What a write to it fails with, as strerror says it.
const char* DeadEndReason(DeadEnd dead_end);
// Gives the child of `options` that standard output, with any node made in
// `scratch`. Returns an empty string, or why it cannot be made here.
std::string SendStandardOutputTo(DeadEnd dead_end, const ScratchDirectory& scratch, ChildOptions& options);
