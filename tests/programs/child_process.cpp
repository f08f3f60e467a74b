// Child processes, scratch directories and file helpers for the program
// tests.
#include "child_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

// An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the X's in the string itself, so
// `pattern` holds the real path afterwards.
ScratchDirectory::ScratchDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/playfield-test.XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() { RemoveTree(path_); }

void RemoveTree(const std::string& path) {
    // lstat does not follow symbolic links, so a link is unlinked and its target left alone.
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return;
    if (S_ISDIR(status.st_mode)) {
        // A test may have taken away the directory's permissions; without them its entries could
        // not be listed or removed. The directory itself goes last, since rmdir needs it empty.
        chmod(path.c_str(), 0700);
        for (const std::string& name : ListDirectory(path)) RemoveTree(path + "/" + name);
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

// A dangling symbolic link counts as existing.
bool Exists(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

// A directory that cannot be opened gives an empty list, just like an empty one. Names are sorted
// because readdir promises no order.
std::vector<std::string> ListDirectory(const std::string& path) {
    std::vector<std::string> names;
    DIR* directory = opendir(path.c_str());
    if (!directory) return names;
    while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes, mode_t mode) {
    // The temporary stream is flushed and closed at the end of this statement, before the mode is
    // set, so a read-only mode does not hinder the write. chmod also ignores the umask.
    std::ofstream(path, std::ios::binary) << bytes;
    chmod(path.c_str(), mode);
}

// Both arrays are built before the fork, so the child only has to redirect its streams, run the
// setup and call execve.
ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        const std::string name = entry.substr(0, entry.find('='));
        const bool replaced = std::any_of(options.environment.begin(), options.environment.end(),
                                          [&](const auto& override) { return override.first == name; });
        // Dropping inherited entries that are overridden keeps a name from appearing twice.
        if (!replaced) environment.push_back(entry);
    }
    for (const auto& [name, value] : options.environment) environment.push_back(name + "=" + value);

    // These point into the strings of `argv` and `environment`, which must not change before
    // execve. Both arrays need the closing null.
    std::vector<char*> arguments, variables;
    for (const std::string& a : argv) arguments.push_back(const_cast<char*>(a.c_str()));
    arguments.push_back(nullptr);
    for (const std::string& v : environment) variables.push_back(const_cast<char*>(v.c_str()));
    variables.push_back(nullptr);
    const std::string out = capture_ / "stdout";
    const std::string err = capture_ / "stderr";

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    // The child leaves this block only through execve or _exit, which skips the destructors and
    // exit handlers it inherited from the test program.
    if (pid_ == 0) {
        const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null_fd = open("/dev/null", O_RDONLY);
        if (out_fd < 0 || err_fd < 0 || null_fd < 0) _exit(kSetupUnavailable);
        dup2(null_fd, STDIN_FILENO);
        dup2(out_fd, STDOUT_FILENO);
        dup2(err_fd, STDERR_FILENO);
        // A new process group, so that Kill also ends the child's children.
        setpgid(0, 0);
        if (options.setup && !options.setup()) _exit(kSetupUnavailable);
        // There is no PATH search, so the first argument must be a path. execve returns only on
        // failure, reported as 127 as shells do.
        execve(arguments[0], arguments.data(), variables.data());
        _exit(127);
    }
}

ChildProcess::~ChildProcess() {
    // A child already reaped is left alone, since its process id may have been reused.
    if (pid_ > 0 && !exited_ && signal_ == 0) Kill();
}

void ChildProcess::Record(int status) {
    if (WIFEXITED(status)) {
        exited_ = true;
        exit_code_ = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        signal_ = WTERMSIG(status);
    }
}

// Also reaps the child once it has ended. The recorded result then answers later calls, as a
// process can be waited for only once.
bool ChildProcess::Running() {
    if (exited_ || signal_ != 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    Record(status);
    return false;
}

// Polls every 2 ms and returns false at the deadline with the child still running; ending it is up
// to the caller.
bool ChildProcess::Wait(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (Running()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void ChildProcess::Kill() {
    if (!Running()) return;
    // The group may not exist yet if the child has not reached setpgid; the second call then still
    // ends the child itself.
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    int status = 0;
    // A signal can interrupt the wait, which is then repeated so that the child is reaped.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    Record(status);
}

// Reaches the child alone, not its group as Kill does.
void ChildProcess::Send(int signal_number) { kill(pid_, signal_number); }

std::string ChildProcess::standard_output() const { return ReadFile(capture_ / "stdout"); }
std::string ChildProcess::standard_error() const { return ReadFile(capture_ / "stderr"); }

// The exit code is -1 when a signal ended the child, including the kill after a timeout; output
// written until then is still returned.
Finished RunToEnd(const std::vector<std::string>& argv, const ChildOptions& options, double seconds) {
    ChildProcess child(argv, options);
    if (!child.Wait(seconds)) child.Kill();
    return {child.exited() ? child.exit_code() : -1, child.standard_output(), child.standard_error()};
}

// A final newline adds no empty line: "a\nb\n" gives two lines, "a\n\nb" three.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
