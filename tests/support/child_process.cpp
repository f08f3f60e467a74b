// Starting, watching and stopping the tests' child programs.
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <sstream>
#include <stdexcept>
#include <thread>

// Runs a program in a forked child and follows it until its status is reaped. The constructor
// prepares the argument and environment arrays before the fork, BecomeProgram turns the copy into
// the program, and the parent then learns the outcome through Collect, on which Running, Wait and
// Kill rest. Once ended_ is set, waitpid is not called again, so the outcome is recorded once.
// Output is read back from files in capture_, so there is no pipe that could fill up and stall the
// child.
extern char** environ;

namespace {

// The test's environment with `changes` made, as "NAME=value" entries.
std::vector<std::string> ChangedEnvironment(const EnvironmentChanges& changes) {
    std::vector<std::string> entries;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        // An entry "PATH=/bin" is looked up as "PATH". A changed variable is dropped here whether
        // it is to be removed or replaced, so that the loop below does not add a second entry of
        // the same name.
        if (!changes.contains(entry.substr(0, entry.find('=')))) entries.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (value) entries.push_back(name + "=" + *value);
    return entries;
}

// The pointers borrow the strings' storage, so `strings` has to outlive the result unmodified; the
// closing null is how execvpe finds the end.
std::vector<char*> NullTerminated(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

struct Exec {
    std::vector<char*> argv;
    std::vector<char*> environment;
    const char* out;
    const char* err;
    pid_t test;
};

// In the child, between fork and exec: nothing here returns.
[[noreturn]] void BecomeProgram(const Exec& exec, const ChildOptions& options) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The test may have died before the line above took effect.
    if (getppid() != exec.test) _exit(kLaunchFailed);
    setpgid(0, 0);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(exec.out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(exec.err, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 ||
        dup2(err, STDERR_FILENO) < 0)
        _exit(kLaunchFailed);
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(kLaunchFailed);
    // A suite run under nohup or as a background job passes ignored
    // signals on; the program starts with the default dispositions, and a
    // test that wants one set aside sets it in its set-up.
    for (const int signal_number : {SIGHUP, SIGINT, SIGTERM, SIGPIPE, SIGQUIT}) ::signal(signal_number, SIG_DFL);
    if (options.setup && !options.setup()) _exit(kSetupUnavailable);
    execvpe(exec.argv[0], exec.argv.data(), exec.environment.data());
    _exit(kExecFailed);
}

}  // namespace

bool ChildProcess::HoldsFileIn(const std::string& directory) {
    const std::string descriptors = "/proc/" + std::to_string(pid_) + "/fd";
    for (const std::string& name : ListDirectory(descriptors)) {
        char target[4096];
        const ssize_t length = readlink((descriptors + "/" + name).c_str(), target, sizeof target);
        // readlink adds no terminating null, hence the explicit length. The added slash keeps
        // "/tmp/ab" from matching a file under "/tmp/abc".
        if (length > 0 && std::string(target, static_cast<std::size_t>(length)).starts_with(directory + "/"))
            return true;
    }
    return false;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options) {
    if (argv.empty()) throw std::invalid_argument("a child needs a program to run");
    // Everything the child needs is made here: between fork and exec only
    // the set-up code may allocate.
    const std::vector<std::string> environment = ChangedEnvironment(options.environment);
    const std::string out = capture_ / "stdout";
    const std::string err = capture_ / "stderr";
    const Exec exec{NullTerminated(argv), NullTerminated(environment), out.c_str(), err.c_str(), getpid()};

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) BecomeProgram(exec, options);
    // Also here, so that the group exists before the child gets to it.
    setpgid(pid_, pid_);
}

ChildProcess::~ChildProcess() {
    if (!Running()) return;
    // A negative pid addresses the process group; the child alone is the fallback where the group
    // cannot be signalled.
    if (kill(-pid_, SIGTERM) != 0) kill(pid_, SIGTERM);
    if (!Wait(std::chrono::seconds(3))) Kill();
}

void ChildProcess::Collect(int wait_flags) {
    int wait_status = 0;
    pid_t ended;
    while ((ended = waitpid(pid_, &wait_status, wait_flags)) < 0 && errno == EINTR) {
    }
    if (ended == 0) return;  // still running
    ended_ = true;
    // waitpid failed, for instance because there is no such child to wait for. It counts as ended,
    // with neither exit code nor signal, so that Wait does not go on polling for it.
    if (ended != pid_) return;
    if (WIFEXITED(wait_status))
        exit_code_ = WEXITSTATUS(wait_status);
    else if (WIFSIGNALED(wait_status))
        signal_ = WTERMSIG(wait_status);
}

bool ChildProcess::Running() {
    if (!ended_) Collect(WNOHANG);
    return !ended_;
}

bool ChildProcess::Wait(std::chrono::milliseconds limit) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    // The state is checked before the clock, so a child that has already ended gives true even
    // with a limit of zero.
    while (Running()) {
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void ChildProcess::Send(int signal_number) { kill(pid_, signal_number); }

void ChildProcess::SendToGroup(int signal_number) { kill(-pid_, signal_number); }

void ChildProcess::Kill() {
    if (!Running()) return;
    if (kill(-pid_, SIGKILL) != 0) kill(pid_, SIGKILL);
    // Blocks until the child is reaped, so its outcome is settled on return.
    Collect(0);
}

std::string ChildProcess::standard_output() const { return ReadFile(capture_ / "stdout"); }
std::string ChildProcess::standard_error() const { return ReadFile(capture_ / "stderr"); }

Finished RunToEnd(const std::vector<std::string>& argv, const ChildOptions& options, std::chrono::milliseconds limit) {
    ChildProcess child(argv, options);
    if (!child.Wait(limit)) child.Kill();
    return {child.exit_code(), child.standard_output(), child.standard_error()};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // The text "a\n\nb\n" gives "a", "" and "b"; the final newline starts no further line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string ShellCommand(const std::vector<std::string>& argv) {
    std::string command;
    for (const std::string& word : argv) {
        command += command.empty() ? "'" : " '";
        // A single quote cannot stand inside single quotes, so it closes them, adds an escaped
        // quote and opens them again: it's becomes 'it'\''s'.
        for (const char c : word) command += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += '\'';
    }
    return command;
}
