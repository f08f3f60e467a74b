// The machines, their boot, the console's lines and the session's commands.
#include "tests/kernel/guest.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace {

using namespace std::chrono_literals;

// prepare_guest.sh's exit code where the packages cannot be fetched.
constexpr int kUnfetchable = 77;
// Bounds each wait for an answer to a command. For Call the answer is the program's exit, so a
// program run that way has to end within these 20 s; one started by Run only has to start within
// them.
constexpr auto kCommandLimit = 20s;

// Every machine's parts are its own; what all share is the law: the
// kernel and the initramfs of the guest directory, the serial console on
// the emulator's standard input and output, no display window, no
// monitor, no reboot.
const std::vector<Machine> kMachines = {
    {"vexpress-a15", "armhf",
     {"qemu-system-arm", "-M", "vexpress-a15", "-cpu", "cortex-a15", "-m", "256", "-smp", "2", "-audiodev",
      "none,id=silent", "-global", "pl041.audiodev=silent"},
     "ttyAMA0", "", ""},
    {"armhf-virt", "armhf",
     {"qemu-system-arm", "-M", "virt,highmem=off", "-cpu", "cortex-a15", "-m", "256", "-smp", "2", "-global",
      "virtio-mmio.force-legacy=false"},
     "ttyAMA0", "virtio-gpu-device", "virtio-keyboard-device"},
    {"arm64-virt", "arm64",
     {"qemu-system-aarch64", "-M", "virt", "-cpu", "cortex-a53", "-m", "512", "-smp", "2", "-global",
      "virtio-mmio.force-legacy=false"},
     "ttyAMA0", "virtio-gpu-device", "virtio-keyboard-device"},
    {"amd64-pc", "amd64", {"qemu-system-x86_64", "-M", "pc", "-m", "512", "-smp", "2", "-vga", "none"}, "ttyS0",
     "virtio-vga", "virtio-keyboard-pci", true},
};

// KVM runs a guest where this process may open /dev/kvm and the processor
// shows its extensions (VMX, SVM): a /dev/kvm without them, as some
// sandboxes have, takes a guest and never runs it.
bool KvmUsable() {
    if (access("/dev/kvm", R_OK | W_OK) != 0) return false;
    // The blank added to the line lets a flag that stands last match as a whole word, while a
    // longer flag that merely begins with vmx does not match.
    for (const std::string& line : Lines(ReadFile("/proc/cpuinfo")))
        if (line.rfind("flags", 0) == 0 && ((line + " ").find(" vmx ") != std::string::npos ||
                                            (line + " ").find(" svm ") != std::string::npos))
            return true;
    return false;
}

// The part of the command line that every boot shares. The board's list begins with the emulator's
// program, so it has to come first; callers append their own devices after the result.
std::vector<std::string> BootCommand(const Machine& machine, const std::string& parameters) {
    const std::string guest = GuestDirectory();
    std::vector<std::string> argv = machine.board;
    argv.insert(argv.end(), {"-accel", machine.hardware_virtualized && KvmUsable() ? "kvm" : "tcg"});
    // The first -serial is the guest's first serial port, so one that a caller appends becomes the
    // second. With -no-reboot the emulator exits where the guest would restart, which ends the
    // waits on the console early instead of letting them read a second boot.
    argv.insert(argv.end(), {"-kernel", guest + "/packages/vmlinuz", "-initrd", guest + "/initramfs.cpio", "-append",
                             "rdinit=/init console=" + machine.serial + (parameters.empty() ? "" : " " + parameters),
                             "-display", "none", "-monitor", "none", "-serial", "stdio", "-no-reboot"});
    return argv;
}

// An empty word counts as blank too: between the spaces of a command line it would vanish and
// shift the words after it.
bool HasBlank(const std::string& word) { return word.empty() || word.find_first_of(" \t\n") != std::string::npos; }

}  // namespace

// The reference points into the constant table and stays valid while the program runs. An unknown
// name throws.
const Machine& MachineNamed(const std::string& name) {
    for (const Machine& machine : kMachines)
        if (machine.name == name) return machine;
    throw std::invalid_argument("no machine " + name);
}

std::string GuestDirectory() { return PLAYFIELD_GUEST_DIR; }

void PrepareGuestForTest() {
    const std::vector<std::string> argv = {PLAYFIELD_PREPARE_GUEST,   GuestDirectory(),        PLAYFIELD_KERNEL_ARCHITECTURE,
                                           PLAYFIELD_DEVICE_PROGRAM,  PLAYFIELD_FB_PROGRAM,    PLAYFIELD_CONSOLE_PROBE,
                                           PLAYFIELD_VIRTUAL_GAMEPAD};
    const Finished prepared = RunToEnd(argv, {}, std::chrono::minutes(3));
    // Skipping or failing here returns from this function only; it is the call from SetUp that
    // keeps the test's body from running.
    if (prepared.exit_code == kUnfetchable) GTEST_SKIP() << prepared.out;
    ASSERT_EQ(prepared.exit_code, 0) << prepared.out << prepared.err;
    std::string versions = ReadFile(GuestDirectory() + "/packages/versions");
    // Joins the lines into one, so that the property stays a single-line value.
    std::replace(versions.begin(), versions.end(), '\n', ';');
    testing::Test::RecordProperty("packages", versions);
}

std::vector<std::string> GuestCommand(const std::string& tree, const std::string& parameters, const std::string& qmp,
                                      const std::string& commands) {
    std::vector<std::string> argv = BootCommand(MachineNamed("vexpress-a15"), parameters);
    argv.insert(argv.end(), {"-dtb", GuestDirectory() + "/" + tree});
    if (!commands.empty()) argv.insert(argv.end(), {"-serial", "pipe:" + commands});
    if (!qmp.empty()) argv.insert(argv.end(), {"-qmp", "unix:" + qmp + ",server=on,wait=off"});
    return argv;
}

std::vector<std::string> ConsoleLines(const ChildProcess& guest) {
    // The last line, its end not come yet, may be still being written.
    const std::string output = guest.standard_output();
    // With no line end yet, rfind gives npos, and npos + 1 is 0, so the result is no lines. For
    // "a\nb" it gives 1 and the first two characters are kept: "a" is a line, "b" waits for its
    // end.
    std::vector<std::string> lines = Lines(output.substr(0, output.rfind('\n') + 1));
    // A serial terminal ends its lines with "\r\n"; without this, comparisons with whole lines, as
    // in LinesBetween, would fail.
    for (std::string& line : lines)
        if (!line.empty() && line.back() == '\r') line.pop_back();
    return lines;
}

std::string LineStartingWith(const ChildProcess& guest, const std::string& prefix) {
    for (const std::string& line : ConsoleLines(guest))
        if (line.rfind(prefix, 0) == 0) return line;
    return "";
}

bool Said(const ChildProcess& guest, const std::string& prefix) { return !LineStartingWith(guest, prefix).empty(); }

bool AwaitLine(ChildProcess& guest, const std::string& prefix, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!Said(guest, prefix)) {
        // Looks once more before giving up, since the line may have come between the loop's check
        // and the guest's end or the deadline.
        if (!guest.Running() || std::chrono::steady_clock::now() > deadline) return Said(guest, prefix);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::vector<std::string> LinesBetween(const ChildProcess& guest, const std::string& after, const std::string& before) {
    std::vector<std::string> said;
    bool started = false;
    for (const std::string& line : ConsoleLines(guest)) {
        if (started && line.rfind(before, 0) == 0) break;
        if (started) said.push_back(line);
        // Set after the two tests above, so the `after` line itself is left out and a `before`
        // line ahead of it does not end the search. If `before` never comes, everything to the
        // console's end is returned.
        started = started || line == after;
    }
    return said;
}

std::string Console(ChildProcess& guest) {
    std::string ending;
    if (!guest.Running() && guest.exit_code() == kExecFailed) ending = "the emulator cannot be run\n";
    return ending + "the serial console:\n" + guest.standard_output() + "\nthe emulator's errors:\n" +
           guest.standard_error();
}

GuestSession::GuestSession(const Machine& machine, DisplaySize size, const std::string& parameters) {
    const std::string fifo = scratch_ / "console.in";
    // Held open for reading and writing, the FIFO never blocks the test
    // and never ends for the emulator.
    if (mkfifo(fifo.c_str(), 0600) != 0 || (commands_ = open(fifo.c_str(), O_RDWR | O_CLOEXEC)) < 0) {
        ready_ = "cannot make the console's FIFO " + fifo + ": " + std::strerror(errno);
        return;
    }
    std::vector<std::string> argv = BootCommand(machine, "quiet session=1" + (parameters.empty() ? "" : " " + parameters));
    argv.insert(argv.end(), {"-device",
                             machine.display + ",xres=" + std::to_string(size.width) + ",yres=" +
                                 std::to_string(size.height),
                             "-device", machine.keyboard, "-qmp", "unix:" + scratch_ / "qmp" + ",server=on,wait=off"});
    ChildOptions options;
    // The emulator's standard input becomes the FIFO, which its -serial stdio hands to the guest's
    // console. Opening a FIFO for reading waits for a writer; commands_, already open for both, is
    // that writer.
    options.setup = [fifo] {
        const int console = open(fifo.c_str(), O_RDONLY);
        return console >= 0 && dup2(console, STDIN_FILENO) == STDIN_FILENO;
    };
    // The emulator has to be started before QMP is connected, since it is the side that creates
    // the socket (server=on). With wait=off it boots without waiting for the connection.
    guest_ = std::make_unique<ChildProcess>(argv, options);
    qmp_ = std::make_unique<QmpDisplay>(scratch_ / "qmp", 10s);
    if (!qmp_->problem().empty()) {
        ready_ = "no QMP: " + qmp_->problem();
    } else if (!Await("guest: ready", kBootLimit)) {
        ready_ = "the guest did not get ready within " + std::to_string(kBootLimit.count()) + " s";
    } else {
        // A device the guest waited for in vain, or a module it could not
        // load, is named.
        for (const std::string& line : ConsoleLines(*guest_))
            if (line.rfind("guest: no ", 0) == 0 || line.rfind("guest: cannot ", 0) == 0) ready_ += line + "; ";
    }
}

GuestSession::~GuestSession() {
    // The QMP connection goes before the emulator it talks to. After a failed FIFO guest_ is null
    // and commands_ may still be -1, hence the tests below.
    qmp_.reset();
    if (guest_) guest_->Kill();
    if (commands_ >= 0) close(commands_);
}

std::optional<std::string> GuestSession::Await(const std::string& prefix, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Read before the console: if the guest has ended by now, the lines fetched next are still
        // searched once before the wait gives up.
        const bool running = guest_->Running();
        const std::vector<std::string> lines = ConsoleLines(*guest_);
        // Keeps one mark for each console line; new lines start as not found.
        found_.resize(lines.size(), false);
        for (std::size_t i = since_; i < lines.size(); ++i)
            if (!found_[i] && lines[i].rfind(prefix, 0) == 0) {
                found_[i] = true;
                // Call reads this to know where a program's output ends.
                last_found_ = i;
                return lines[i];
            }
        if (!running || std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(50ms);
    }
}

bool GuestSession::Send(const std::string& line) {
    // A line end inside `line` would make two commands of it, so it is refused below. A short
    // write counts as a failure too.
    const std::string sent = line + "\n";
    return commands_ >= 0 && line.find('\n') == std::string::npos &&
           write(commands_, sent.data(), sent.size()) == static_cast<ssize_t>(sent.size());
}

std::string GuestSession::Command(const std::string& line) {
    if (!Send(line)) return "cannot send the command " + line;
    // The answer names only the first word: "signal TERM" is answered by "guest: done signal".
    const std::string verb = line.substr(0, line.find(' '));
    if (!Await("guest: done " + verb, kCommandLimit)) return "the guest did not do " + line;
    return "";
}

std::string GuestSession::Run(const std::vector<std::string>& argv,
                              const std::map<std::string, std::string>& environment) {
    std::string line = "run";
    for (const auto& [name, value] : environment) {
        // The line sent is "run NAME=VALUE ... PROGRAM ARGUMENT ...", so a name holding '=' would
        // be split at the wrong place.
        if (HasBlank(name) || HasBlank(value) || name.find('=') != std::string::npos)
            return "an environment variable that cannot be sent: " + name;
        line += " " + name + "=" + value;
    }
    // A program with '=' in its name could not be told from another variable. Later arguments may
    // hold one.
    if (argv.empty() || argv[0].find('=') != std::string::npos) return "no program to run";
    for (const std::string& word : argv) {
        if (HasBlank(word)) return "an argument that cannot be sent: '" + word + "'";
        line += " " + word;
    }
    // The started line and init's done may come in either order, and the
    // program's own first lines may come before the started line: what it
    // says is looked for from the command on.
    const std::size_t sent_at = ConsoleLines(*guest_).size();
    if (!Send(line)) return "cannot send the command " + line;
    if (!Await("guest: started " + argv[0] + " as ", kCommandLimit)) return argv[0] + " did not start";
    // Moved only once the program has started, and back to the count taken before sending: unfound
    // lines of earlier programs drop out, while early lines of this one stay in reach.
    since_ = sent_at;
    return "";
}

std::optional<std::string> GuestSession::StartLine(const std::string& program, std::chrono::milliseconds limit) {
    // The program names itself without its directory: "/playfield-fb" is awaited as "playfield-fb:
    // ". Without a slash, npos + 1 is 0 and the whole name is used.
    return Await(program.substr(program.rfind('/') + 1) + ": ", limit);
}

std::optional<int> GuestSession::AwaitExit(const std::string& program, std::chrono::milliseconds limit) {
    // Here the program is named as it was given to Run, directory included, unlike in StartLine.
    const std::string prefix = "guest: " + program + " exited with status ";
    const std::optional<std::string> line = Await(prefix, limit);
    if (!line) return std::nullopt;
    return std::stoi(line->substr(prefix.size()));
}

std::string GuestSession::Signal(const std::string& name) {
    if (HasBlank(name)) return "a signal that cannot be sent: " + name;
    return Command("signal " + name);
}

std::string GuestSession::TerminalMode() {
    const std::string prefix = "guest: /dev/tty1 is in ";
    if (!Send("mode")) return "cannot ask for the mode";
    const std::optional<std::string> said = Await(prefix, kCommandLimit);
    if (!said) return "the guest did not say the mode";
    const std::string mode = said->substr(prefix.size());
    // From "graphics mode" this cuts " mode" at 8 and leaves "graphics". The failure texts above
    // equal neither mode, so a comparison with one fails.
    return mode.substr(0, mode.rfind(" mode"));
}

std::optional<int> GuestSession::Call(const std::vector<std::string>& argv, std::vector<std::string>& output) {
    std::string line = "call";
    for (const std::string& word : argv) {
        if (HasBlank(word)) return std::nullopt;
        line += " " + word;
    }
    // Counted before sending, so that output already on the console is not taken for this
    // program's.
    const std::size_t from = ConsoleLines(*guest_).size();
    if (argv.empty() || !Send(line)) return std::nullopt;
    const std::string prefix = "guest: " + argv[0] + " exited with status ";
    const std::optional<std::string> exited = Await(prefix, kCommandLimit);
    if (!exited) return std::nullopt;
    // Read again after the wait; the console only grows, so last_found_ still points at the exit
    // line. `output` is cleared only now and stays as it was on failure.
    const std::vector<std::string> lines = ConsoleLines(*guest_);
    output.clear();
    for (std::size_t i = from; i < last_found_; ++i)
        if (lines[i].rfind("guest: ", 0) != 0) output.push_back(lines[i]);
    return std::stoi(exited->substr(prefix.size()));
}

std::string GuestSession::MakeGamepad(std::string& problem) {
    const std::string prefix = "virtual-gamepad: ready as ";
    const std::optional<std::string> ready = Send("gamepad") ? Await(prefix, kCommandLimit) : std::nullopt;
    problem = ready ? "" : "no gamepad";
    return ready ? ready->substr(prefix.size()) : "";
}

std::string GuestSession::Press(const std::string& chord) {
    if (HasBlank(chord)) return "a chord that cannot be sent: " + chord;
    if (!Send("press " + chord)) return "cannot send the chord " + chord;
    // The wait marks the answer as found, so pressing the same chord twice waits for two answers.
    if (!Await("virtual-gamepad: pressed " + chord, kCommandLimit)) return "the gamepad did not press " + chord;
    return "";
}

// Without a guest, when the FIFO could not be made, ready_ holds the reason. The leading ::
// reaches the free function, which this member's name hides.
std::string GuestSession::Console() { return guest_ ? ::Console(*guest_) : ready_; }
