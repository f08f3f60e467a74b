// Starting, waiting for and cleaning up after the tests' child programs.
#include "view/child_process.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Exit code 3 stays 3, while an end by SIGTERM (15) becomes 143 and by SIGKILL (9) becomes 137.
int StatusOf(int wait_status) {
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

// In the child, between fork and exec: nothing here may return.
[[noreturn]] void BecomeProgram(const ChildLaunch& launch) {
    // Ends with the test even if the test dies without cleaning up.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Running after fork, this leaves the test's own environment alone; running before execvp, it
    // lets a changed PATH decide which program is found.
    for (const auto& [name, value] : launch.environment) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    // The output files are opened before chdir, so relative paths count from the test's directory,
    // not from launch.directory.
    const int out = open(launch.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(launch.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(launch.directory.c_str()) != 0)
        _exit(126);
    std::vector<char*> argv;
    for (const std::string& argument : launch.argv) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp failed; 127 is also what a shell reports for a command it cannot
    // find.
    _exit(127);
}

}  // namespace

ChildProcess::ChildProcess(const ChildLaunch& launch) {
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) BecomeProgram(launch);
    running_ = true;
}

// After SIGTERM the child has three seconds to end. SIGKILL cannot be ignored, so the last waitpid
// may block, and it reaps the child.
ChildProcess::~ChildProcess() {
    if (!running_) return;
    // A polite stop first, so that an X server removes its lock file.
    kill(pid_, SIGTERM);
    if (WaitForExit(std::chrono::seconds(3))) return;
    kill(pid_, SIGKILL);
    int wait_status = 0;
    waitpid(pid_, &wait_status, 0);
}

// Polls every 10 ms and looks at the child before the clock, so a limit of zero still checks once.
// After the end is seen, later calls return the stored status without another waitpid, as the pid
// may by then belong to another process.
std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (running_) {
        int wait_status = 0;
        const pid_t ended = waitpid(pid_, &wait_status, WNOHANG);
        if (ended == pid_) {
            running_ = false;
            status_ = StatusOf(wait_status);
            break;
        }
        if (std::chrono::steady_clock::now() >= give_up) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
}

CommandResult RunCommand(const std::vector<std::string>& argv,
                         const std::map<std::string, std::optional<std::string>>& environment,
                         std::chrono::milliseconds limit) {
    TemporaryDirectory scratch;
    ChildLaunch launch{argv, environment};
    launch.stdout_path = scratch.File("stdout");
    CommandResult result;
    {
        // The inner scope destroys the child, stopping it if it timed out, before its output is
        // read. scratch is declared earlier and so outlives the child writing into it.
        ChildProcess child(launch);
        result.status = child.WaitForExit(limit).value_or(-1);
    }
    result.output = ReadWholeFile(launch.stdout_path);
    return result;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

TemporaryDirectory::TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "playfield-view-test-XXXXXX").string();
    // mkdtemp replaces the six X in place, hence the writable buffer.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
    path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
