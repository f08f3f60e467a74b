// Programs that the viewer's tests start: each runs with the test's
// environment changed as asked, in a chosen working directory, with its
// standard output and error sent to files. A child still running when its
// ChildProcess goes away is stopped (SIGTERM, then SIGKILL), so no test
// leaves a process behind.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

struct ChildLaunch {
    std::vector<std::string> argv;  // argv[0] is looked up in PATH
    // Variables to set, or to remove where the value is std::nullopt.
    std::map<std::string, std::optional<std::string>> environment;
    std::string directory = ".";
    std::string stdout_path = "/dev/null";
    std::string stderr_path = "/dev/null";
};

class ChildProcess {
public:
    explicit ChildProcess(const ChildLaunch& launch);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The exit status once the child has ended within `limit`; 128 + the
    // signal number if a signal ended it; std::nullopt if it still runs.
    std::optional<int> WaitForExit(std::chrono::milliseconds limit);

    bool running() const { return running_; }

private:
    pid_t pid_ = -1;
    bool running_ = false;
    int status_ = -1;
};

struct CommandResult {
    int status = -1;      // as ChildProcess::WaitForExit; -1 on time-out
    std::string output;   // everything written to standard output
};

// Runs a command to its end (killing it after `limit`) and collects its
// standard output.
CommandResult RunCommand(const std::vector<std::string>& argv,
                         const std::map<std::string, std::optional<std::string>>& environment,
                         std::chrono::milliseconds limit = std::chrono::seconds(20));

// The whole content of a file, empty if it cannot be read.
std::string ReadWholeFile(const std::string& path);

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes away.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
