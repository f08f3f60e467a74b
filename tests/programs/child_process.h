// Running the programs under test as child processes: an argument vector,
// optional environment overrides, optional set-up code run in the child
// just before exec, standard output and standard error captured in files.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// A fresh directory, removed with everything in it at destruction.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void RemoveTree(const std::string& path);
bool Exists(const std::string& path);
std::vector<std::string> ListDirectory(const std::string& path);  // sorted, without . and ..
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes, mode_t mode = 0644);

// Exit code a child's set-up uses to say its test cannot run here.
inline constexpr int kSetupUnavailable = 125;

struct ChildOptions {
    std::vector<std::pair<std::string, std::string>> environment;  // set or replaced
    // Runs in the child before exec; returning false ends the child with
    // kSetupUnavailable.
    std::function<bool()> setup;
};

class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options = {});
    ~ChildProcess();  // kills the child if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Running();
    // Waits at most `seconds`; returns false on timeout.
    bool Wait(double seconds);
    void Kill();
    void Send(int signal_number);

    // Valid once the child has ended.
    bool exited() const { return exited_; }
    int exit_code() const { return exit_code_; }
    int signal() const { return signal_; }
    std::string standard_output() const;
    std::string standard_error() const;

private:
    void Record(int status);

    ScratchDirectory capture_;
    pid_t pid_ = -1;
    bool exited_ = false;
    int exit_code_ = -1;
    int signal_ = 0;
};

// Runs to the end (at most `seconds`, then killed) and returns the child.
struct Finished {
    int exit_code;  // -1 if the child was killed or timed out
    std::string out, err;
};
Finished RunToEnd(const std::vector<std::string>& argv, const ChildOptions& options = {}, double seconds = 120);

// The lines of a text, without their newlines.
std::vector<std::string> Lines(const std::string& text);
