// The one way every program of the project writes a file or makes the
// directory its files go into. What happens depends on what the path names
// when it is opened:
//
// - one of the program's own descriptors: /dev/stdin, /dev/stdout,
//   /dev/stderr, /dev/fd/N, /proc/self/fd/N or /proc/thread-self/fd/N
//   (with any extra slashes or dots, relative to the working directory or
//   not), or a symbolic link that leads to one of these: that descriptor
//   is written in place, as a stream, whatever it is open on.
// - nothing, a regular file, or a symbolic link that leads to one of
//   these: the bytes go to a new temporary file in the path's directory.
//   Where the file system allows it the temporary has no name until it is
//   complete (O_TMPFILE), so that not even SIGKILL can leave it behind;
//   elsewhere it is made with O_CREAT | O_EXCL under a hidden name nobody
//   can predict, so that it never follows a link and never meets another
//   writer's file. Commit renames it over the path, if the path is then
//   still absent, a regular file or such a link; a link is replaced, never
//   written through, so what it led to stays as it was. The file takes the
//   permissions of the regular file it replaces, or that a replaced link
//   led to, never their set-user-ID, set-group-ID or sticky bits; it takes
//   the owner and group of a regular file it replaces, where the process
//   may give them, never those of a file a link led to. A new file gets
//   0666 less the umask. Until then the path keeps what it held, and a
//   failure, a destroyed uncommitted file or an interruption by SIGINT,
//   SIGTERM or SIGHUP removes a named temporary (interrupt_cleanup.h).
//   With Replacing::never, anything at the path, even a dangling link,
//   refuses the file, at Open and again at Commit.
// - a FIFO or a character device (/dev/null), or a link to one: written in
//   place as a stream, as standard output is.
// - anything else (a directory, a block device, a socket), and any
//   descriptor or device that is a terminal: refused.
//
// The path is walked name by name, from the working directory or from /,
// each directory opened without following a link (O_PATH | O_NOFOLLOW),
// each link read and its target walked in turn, as the kernel resolves a
// path. A symbolic link anywhere along the path, or along what a link at
// its end leads to, that lies in a sticky, world-writable directory (/tmp)
// and is owned by neither the process's user nor that directory's owner is
// never followed: the path is refused, at Open and again at Commit,
// whatever the link leads to, as the kernel's protected_symlinks rule would
// have it, since anybody may have planted it there. The directory the walk
// ends in stays open from Open to Commit, and the temporary is made in it,
// named and renamed relative to that descriptor, so a link swapped into
// the path after the walk cannot redirect the file.
//
// A write to a stream whose reader has left fails with "Broken pipe"
// instead of killing the program. No temporary is ever made in, nor
// renamed into, a directory other than the path's own. Every failure is
// one line: "cannot write PATH: REASON", naming the path the caller gave
// (quoted_path.h), never the temporary.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

class OutputFile {
public:
    // Whether Commit may replace what is at the path.
    enum class Replacing { allowed, never };

    explicit OutputFile(std::string path, Replacing replacing = Replacing::allowed);
    // Standard output, as a stream named "standard output" in messages,
    // whatever it is open on (a terminal too).
    static OutputFile StandardOutput();
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Makes the temporary or opens the stream (a FIFO's open waits for its
    // reader). Returns an empty string or one line.
    std::string Open();
    std::string Write(const void* data, std::size_t size);
    // Closes the output; a temporary is renamed onto the path.
    std::string Commit();

    // The open descriptor, for a writer the program starts (it must not
    // reopen the file by name): the temporary or the stream.
    int descriptor() const { return fd_; }
    bool is_stream() const { return stream_; }
    const std::string& path() const { return path_; }

private:
    OutputFile(std::string path, int standard_descriptor);
    std::string Failure(int error) const;
    std::string Refusal(const std::string& reason) const;
    std::string AdoptDescriptor(int descriptor);
    std::string OpenStream(int folder, const std::string& name);
    std::string MakeTemporary();
    std::string NameTemporary();
    int TakeTemporaryName(const std::function<int(const std::string& name)>& make);
    void Abandon();

    std::string path_;
    Replacing replacing_;
    // Where the walk of the path ended, from Open on: the directory that
    // holds the file (an O_PATH descriptor), the path it was reached by and
    // the file's name in it.
    int folder_ = -1;
    std::string folder_path_;
    std::string name_;
    std::string temporary_;  // in folder_; empty unless a named temporary exists and is ours to remove
    int cleanup_slot_;
    int fd_ = -1;
    bool stream_ = false;
    bool owns_fd_ = true;
};

// Opens, writes and commits in one go. Returns an empty string or one line.
std::string WriteWholeFile(OutputFile& file, const void* data, std::size_t size);
std::string WriteWholeFile(const std::string& path, const void* data, std::size_t size,
                           OutputFile::Replacing replacing = OutputFile::Replacing::allowed);

// Makes the directory `path` names, unless a directory, or a link that
// leads to one, stands there: its path walked as an output file's, so that
// a link that Open would not follow refuses it too. Returns `ready` with
// the directory in place, else sets `failure` to one line, "cannot make
// directory PATH: REASON", and returns `occupied` where something other
// than a directory stands at the path, `failed` where anything else went
// wrong.
enum class DirectoryOutcome { ready, occupied, failed };
DirectoryOutcome MakeOutputDirectory(const std::string& path, std::string& failure);

// Writes a whole buffer to a descriptor, retrying short writes. Returns
// 0 or the errno of the failure.
int WriteAll(int fd, const void* data, std::size_t size);
