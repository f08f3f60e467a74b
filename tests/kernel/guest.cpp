// Booting the guest and reading its console.
#include "tests/kernel/guest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

// prepare_guest.sh's exit code where the packages cannot be fetched.
constexpr int kUnfetchable = 77;

}  // namespace

std::string GuestDirectory() { return PLAYFIELD_GUEST_DIR; }

void PrepareGuestForTest() {
    const std::vector<std::string> argv = {PLAYFIELD_PREPARE_GUEST, GuestDirectory(), PLAYFIELD_DEVICE_PROGRAM,
                                           PLAYFIELD_FB_PROGRAM, PLAYFIELD_CONSOLE_PROBE};
    const Finished prepared = RunToEnd(argv, {}, std::chrono::minutes(3));
    if (prepared.exit_code == kUnfetchable) GTEST_SKIP() << prepared.out;
    ASSERT_EQ(prepared.exit_code, 0) << prepared.out << prepared.err;
    std::string versions = ReadFile(GuestDirectory() + "/packages/versions");
    std::replace(versions.begin(), versions.end(), '\n', ';');
    testing::Test::RecordProperty("packages", versions);
}

std::vector<std::string> GuestCommand(const std::string& tree, const std::string& parameters, const std::string& qmp,
                                      const std::string& commands) {
    const std::string guest = GuestDirectory();
    std::vector<std::string> argv = {
        "qemu-system-arm", "-M", "vexpress-a15", "-cpu", "cortex-a15", "-m", "256", "-smp", "2",
        "-kernel", guest + "/packages/vmlinuz", "-initrd", guest + "/initramfs.cpio", "-dtb", guest + "/" + tree,
        "-append", "rdinit=/init console=ttyAMA0" + (parameters.empty() ? "" : " " + parameters),
        "-display", "none", "-monitor", "none", "-serial", "stdio",
        "-no-reboot", "-audiodev", "none,id=silent", "-global", "pl041.audiodev=silent",
    };
    if (!commands.empty()) argv.insert(argv.end(), {"-serial", "pipe:" + commands});
    if (!qmp.empty()) argv.insert(argv.end(), {"-qmp", "unix:" + qmp + ",server=on,wait=off"});
    return argv;
}

std::vector<std::string> ConsoleLines(const ChildProcess& guest) {
    std::vector<std::string> lines = Lines(guest.standard_output());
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
        started = started || line == after;
    }
    return said;
}

std::string Console(ChildProcess& guest) {
    std::string ending;
    if (!guest.Running() && guest.exit_code() == kExecFailed) ending = "qemu-system-arm cannot be run\n";
    return ending + "the serial console:\n" + guest.standard_output() + "\nthe emulator's errors:\n" +
           guest.standard_error();
}
