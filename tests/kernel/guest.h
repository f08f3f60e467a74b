// A guest of the ARM kernel tests: Debian's armhf kernel booted under
// qemu-system-arm as a Versatile Express with a Cortex-A15, a device tree
// of the guest directory (PLAYFIELD_GUEST_DIR) and the initramfs that
// prepare_guest.sh makes there, whose init says on the serial console
// what it does. Here are the boot, the console's lines and the waits on
// them.
#pragma once

#include "tests/support/child_process.h"

#include <chrono>
#include <string>
#include <vector>

// A boot takes some 8 seconds here.
inline constexpr std::chrono::seconds kBootLimit{60};

// The guest directory, where prepare_guest.sh puts what the boot needs.
std::string GuestDirectory();

// For a test's SetUp: runs prepare_guest.sh for the build's programs,
// playfield, playfield-fb and console-probe, the same for every test,
// since tests may run side by side. The test is skipped where the packages
// cannot be fetched and fails where the guest cannot be prepared; the
// packages' versions are its property "packages".
void PrepareGuestForTest();

// The command that boots the kernel with the initramfs and the device tree
// `tree` (a file of the guest directory), `parameters` added to the
// kernel's command line (init reads them), with a QMP socket at `qmp`
// unless it is empty and the guest's second serial port reading from the
// FIFO `commands`.in unless it is empty.
std::vector<std::string> GuestCommand(const std::string& tree, const std::string& parameters = "",
                                      const std::string& qmp = "", const std::string& commands = "");

// The serial console's lines, without their ends.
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
