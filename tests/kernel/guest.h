// A guest of the kernel tests: one of Debian 12's kernels booted under qemu
// on an emulated machine of the table below, with the initramfs that
// prepare_guest.sh makes in the guest directory (PLAYFIELD_GUEST_DIR),
// whose init says on the serial console what it does. Here are the
// machines, the boot, the console's lines and the waits on them, and a
// session that serves many checks in one boot: programs started on the
// virtual terminal with their arguments and environment, signals, the
// terminal's mode, the program's start line, a uinput gamepad, and through
// QMP the keyboard and the display (qmp_display.h).
#pragma once

#include "tests/kernel/qmp_display.h"
#include "tests/support/child_process.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A boot takes some 8 to 25 seconds here, under emulation.
inline constexpr std::chrono::seconds kBootLimit{90};

// An emulated machine: qemu's program and board, and what the kernel
// needs to know of it.
struct Machine {
    std::string name;
    std::string architecture;           // Debian's, of its kernel and programs: armhf, arm64, amd64
    std::vector<std::string> board;     // qemu's program and the board's options
    std::string serial;                 // the serial console's name in the kernel: ttyAMA0, ttyS0
    std::string display;                // qemu's device for the display, given its mode; "" for the board's own
    std::string keyboard;               // qemu's device for the keyboard; "" for none
    bool hardware_virtualized = false;  // under KVM where it is usable, else emulated
};

// The machines: vexpress-a15 (armhf, a PL111 panel of a device tree's),
// armhf-virt, arm64-virt (virtio-gpu and a virtio keyboard on virtio-mmio)
// and amd64-pc (virtio-vga and a virtio keyboard on PCI, under KVM where
// /dev/kvm is usable: open to this process, on a processor that shows its
// virtualization extensions; else emulated).
const Machine& MachineNamed(const std::string& name);

// The guest directory, where prepare_guest.sh puts what the boot needs.
std::string GuestDirectory();

// For a test's SetUp: runs prepare_guest.sh for the build's architecture
// and programs, playfield, playfield-fb, console-probe and virtual-gamepad,
// the same for every test, since tests may run side by side. The test is
// skipped where the packages cannot be fetched and fails where the guest
// cannot be prepared; the packages' versions are its property "packages".
void PrepareGuestForTest();

// The command that boots the Versatile Express with the initramfs and the
// device tree `tree` (a file of the guest directory), `parameters` added to
// the kernel's command line (init reads them), with a QMP socket at `qmp`
// unless it is empty and the guest's second serial port reading from the
// FIFO `commands`.in unless it is empty.
std::vector<std::string> GuestCommand(const std::string& tree, const std::string& parameters = "",
                                      const std::string& qmp = "", const std::string& commands = "");

// The serial console's lines whose ends have come, without their ends.
std::vector<std::string> ConsoleLines(const ChildProcess& guest);
// The first line of the console that starts with `prefix`, or "".
std::string LineStartingWith(const ChildProcess& guest, const std::string& prefix);
bool Said(const ChildProcess& guest, const std::string& prefix);
// Waits until the console has a line starting with `prefix`; false if the
// guest ended or `limit` passed first.
bool AwaitLine(ChildProcess& guest, const std::string& prefix, std::chrono::milliseconds limit);
// The console's lines after `after` (a whole line) and before the first
// that starts with `before`.
std::vector<std::string> LinesBetween(const ChildProcess& guest, const std::string& after, const std::string& before);
// The console and the emulator's errors, for a failure's message.
std::string Console(ChildProcess& guest);

// A display mode asked of the emulated display.
struct DisplaySize {
    int width = 1024, height = 600;
};

// One boot of a machine with a display, init serving commands (init's
// session=1), the serial console's input a FIFO of the session's scratch
// directory. A wait finds the first line that no wait found before, since
// the last program started (or the boot): so lines of one program's run
// are not taken for the next one's, and a wait for one line does not pass
// over another that came before it. Every call that fails says why in its
// result; words sent to the guest hold no blank.
class GuestSession {
public:
    // Boots `machine` with its display in `size`, `parameters` added to
    // the kernel's command line (MODULE.OPTION=VALUE for a module's
    // option); ready() says whether init got to its commands.
    GuestSession(const Machine& machine, DisplaySize size, const std::string& parameters = "");
    ~GuestSession();
    GuestSession(const GuestSession&) = delete;
    GuestSession& operator=(const GuestSession&) = delete;

    // "" once init has said it is ready, else why not.
    const std::string& ready() const { return ready_; }

    // The first console line starting with `prefix` (whole, without its
    // end) that no wait found, since the last program started;
    // std::nullopt if none came within `limit`.
    std::optional<std::string> Await(const std::string& prefix, std::chrono::milliseconds limit);

    // Sends one command line to init and waits for its "guest: done".
    std::string Command(const std::string& line);

    // Starts `argv` on tty1 with `environment` (init's run): "" once
    // started, else why not.
    std::string Run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment = {});
    // The program's start line: the next line on the console starting
    // with its name and ": " (its standard error goes there).
    std::optional<std::string> StartLine(const std::string& program, std::chrono::milliseconds limit);
    // The exit status of the program `program` started by Run (128 + the
    // signal's number where a signal ended it), once it has ended within
    // `limit`.
    std::optional<int> AwaitExit(const std::string& program, std::chrono::milliseconds limit);
    // Sends the signal NAME (TERM, HUP, KILL, ...) to the program last
    // started by Run.
    std::string Signal(const std::string& name);
    // tty1's mode, "text" or "graphics", or why it cannot be known.
    std::string TerminalMode();
    // Runs `argv` to its end in the guest: its exit status, its lines of
    // output (those on the console meanwhile but init's) in `output`.
    std::optional<int> Call(const std::vector<std::string>& argv, std::vector<std::string>& output);

    // Makes the uinput gamepad (virtual-gamepad): its event device, or ""
    // with why in `problem`.
    std::string MakeGamepad(std::string& problem);
    // Presses and releases the gamepad's buttons named in `chord`
    // (start+select, tr, ...): "" once pressed, else why not.
    std::string Press(const std::string& chord);

    // The emulator's QMP: the display's grabs and the keyboard's keys.
    QmpDisplay& qmp() { return *qmp_; }
    // The console and the emulator's errors, for a failure's message.
    std::string Console();
    const std::string& scratch() const { return scratch_.path(); }

private:
    bool Send(const std::string& line);

    ScratchDirectory scratch_;
    int commands_ = -1;  // the console's input, a FIFO the emulator reads
    std::unique_ptr<ChildProcess> guest_;
    std::unique_ptr<QmpDisplay> qmp_;
    std::vector<bool> found_;  // the console's lines that waits found
    std::size_t since_ = 0, last_found_ = 0;
    std::string ready_;
};
