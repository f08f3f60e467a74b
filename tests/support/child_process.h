// Programs that tests start as child processes. A child gets an argument
// vector, the test's environment with the changes asked for, an optional
// working directory and optional set-up code run in it just before exec.
// Its standard input is /dev/null; its standard output and error go to
// files of its own, readable while it runs and after it ended.
//
// A child runs in a process group of its own, so that stopping it also
// stops what it started, and it receives SIGTERM if the test process dies,
// so that no test leaves a program behind. A child still running when its
// ChildProcess goes away gets SIGTERM (an X server then removes its lock
// file) and, if it has not ended a few seconds later, SIGKILL.
#pragma once

#include "tests/support/scratch_directory.h"

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Variables to set, or to remove where the value is std::nullopt.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

// Exit code of a child whose set-up said its test cannot run here.
inline constexpr int kSetupUnavailable = 125;
// Exit code of a child that could not be given its working directory or
// its output files.
inline constexpr int kLaunchFailed = 126;
// Exit code of a child whose program could not be executed.
inline constexpr int kExecFailed = 127;

struct ChildOptions {
    EnvironmentChanges environment;
    std::string directory;  // empty: the test's own
    // Runs in the child after its files and directory are in place, before
    // exec; returning false ends the child with kSetupUnavailable.
    std::function<bool()> setup;
};

class ChildProcess {
public:
    // argv[0] is looked up in the test's PATH unless it holds a slash.
    explicit ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Running();
    // Waits at most `limit` for the child to end; false if it still runs.
    bool Wait(std::chrono::milliseconds limit);
    // Sends a signal to the child alone, not to what it started.
    void Send(int signal_number);
    // Sends a signal to the child's process group, as a terminal does.
    void SendToGroup(int signal_number);
    // Ends the child and its process group at once with SIGKILL and waits
    // for it.
    void Kill();
    // Whether the running child holds a file open in `directory` or below
    // it, named or not (an O_TMPFILE file shows as in its directory).
    bool HoldsFileIn(const std::string& directory);

    // Once the child has ended: its exit code if it exited, or the signal
    // that ended it.
    std::optional<int> exit_code() const { return exit_code_; }
    int signal() const { return signal_; }

    std::string standard_output() const;
    std::string standard_error() const;

private:
    // Takes the child's status if it has ended; `wait_flags` as for
    // waitpid.
    void Collect(int wait_flags);

    ScratchDirectory capture_;
    pid_t pid_ = -1;
    bool ended_ = false;
    std::optional<int> exit_code_;
    int signal_ = 0;
};

// What a child run to its end left.
struct Finished {
    std::optional<int> exit_code;  // std::nullopt if a signal ended it or it ran out of time
    std::string out, err;
};

// Runs a child to its end, killing it once it has run for `limit`.
Finished RunToEnd(const std::vector<std::string>& argv, const ChildOptions& options = {},
                  std::chrono::milliseconds limit = std::chrono::minutes(2));

// The lines of a child's output, without their newlines.
std::vector<std::string> Lines(const std::string& text);

// A shell's command line that runs `argv` as it stands, for a program that
// takes a command as one string (script -c): each word in single quotes.
std::string ShellCommand(const std::vector<std::string>& argv);
