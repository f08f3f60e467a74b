// A QMP client that knows three commands: stop, screendump and cont.
#include "qmp_display.h"

#include "driver/screen.h"
#include "tests/support/scratch_directory.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <thread>

namespace {

// Limits each single wait for bytes in ReadLine, not a whole reply: bytes that arrive without
// completing a line start a new wait.
constexpr int kReplyMilliseconds = 10000;

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The screen's RGB565 pixels, 2 bytes each in the order of the screen, from
// a binary PPM image of the screen's size with 8 bits a channel; empty if
// `ppm` is not one.
std::string Rgb565OfPpm(const std::string& ppm) {
    std::istringstream header(ppm);
    std::string magic;
    int found_width = 0, found_height = 0, maximum = 0;
    header >> magic >> found_width >> found_height >> maximum;
    if (!header || magic != "P6" || found_width != kScreenWidth || found_height != kScreenHeight || maximum != 255) return "";
    // Reading the number stops at the blank after it, so tellg() is that blank's index. With the
    // header "P6\n320 240\n255\n" it is 14, and the pixels start at 15.
    const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;  // one blank after the header
    constexpr std::size_t pixels = kScreenWidth * kScreenHeight;
    // The exact size keeps every index in the loop below inside `ppm`, and refuses a file cut
    // short.
    if (ppm.size() != start + 3 * pixels) return "";
    std::string rgb565(kFramebufferBytes, '\0');
    for (std::size_t i = 0; i < pixels; ++i) {
        // Through unsigned char, because a plain char may be signed and 255 would then be shifted
        // as -1.
        const auto channel = [&](int c) { return static_cast<unsigned char>(ppm[start + 3 * i + c]); };
        // Keeps the top 5, 6 and 5 bits of red, green and blue: (255, 128, 8) gives 31 << 11 | 32
        // << 5 | 1 = 0xFC01, stored below as the bytes 01 FC.
        const unsigned pixel = (channel(0) >> 3) << 11 | (channel(1) >> 2) << 5 | channel(2) >> 3;
        rgb565[2 * i] = static_cast<char>(pixel & 0xff);
        rgb565[2 * i + 1] = static_cast<char>(pixel >> 8);
    }
    return rgb565;
}

}  // namespace

// Failure leaves its reason in problem_ rather than throwing, so a caller has to look at problem()
// before using the display.
QmpDisplay::QmpDisplay(const std::string& socket, std::chrono::milliseconds limit) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path as long as sun_path is refused too, since the copy below takes the terminating zero
    // with it.
    if (socket.size() >= sizeof address.sun_path) {
        problem_ = "the socket's path is too long: " + socket;
        return;
    }
    std::memcpy(address.sun_path, socket.c_str(), socket.size() + 1);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Each try takes a new socket, because POSIX leaves the state of one whose connect failed
        // unspecified.
        socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socket_ >= 0 && connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) break;
        problem_ = "cannot connect to " + socket + ": " + std::strerror(errno);
        if (socket_ >= 0) close(socket_);
        socket_ = -1;
        // Checked only after a try, so even a limit of zero gets one; the last failure's reason
        // stays in problem_.
        if (std::chrono::steady_clock::now() > deadline) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::string greeting;
    // A QMP server speaks first, and its greeting has to be taken off the stream before replies
    // can be read.
    if (!ReadLine(greeting)) return;
    if (!StartsWith(greeting, "{\"QMP\"")) {
        problem_ = "the socket does not speak QMP: " + greeting;
        return;
    }
    // QMP accepts no other command until this one has succeeded. Clearing problem_ drops what
    // failed connection tries left there.
    if (Execute(R"({"execute": "qmp_capabilities"})")) problem_.clear();
}

QmpDisplay::~QmpDisplay() {
    if (socket_ >= 0) close(socket_);
}

// One read may bring several lines or part of one: received_ keeps whatever follows the newline
// for the next call.
bool QmpDisplay::ReadLine(std::string& line) {
    for (;;) {
        const std::size_t end = received_.find('\n');
        if (end != std::string::npos) {
            line = received_.substr(0, end);
            received_.erase(0, end + 1);
            return true;
        }
        pollfd readable{socket_, POLLIN, 0};
        char bytes[4096];
        if (poll(&readable, 1, kReplyMilliseconds) != 1) {
            problem_ = "the emulator did not answer within " + std::to_string(kReplyMilliseconds) + " ms";
            return false;
        }
        const ssize_t got = read(socket_, bytes, sizeof bytes);
        if (got <= 0) {
            problem_ = "the emulator closed its QMP socket";
            return false;
        }
        received_.append(bytes, static_cast<std::size_t>(got));
    }
}

// Replies carry no id here, so commands go one at a time and the first return or error line is
// taken as the answer. Other lines are skipped.
bool QmpDisplay::Execute(const std::string& command) {
    if (socket_ < 0) return false;
    const std::string sent = command + "\n";
    if (write(socket_, sent.data(), sent.size()) != static_cast<ssize_t>(sent.size())) {
        problem_ = "cannot send " + command + ": " + std::strerror(errno);
        return false;
    }
    // Events (the machine's STOP and RESUME) may come before the reply.
    for (std::string line; ReadLine(line);) {
        if (StartsWith(line, "{\"return\"")) return true;
        if (StartsWith(line, "{\"error\"")) {
            problem_ = command + " failed: " + line;
            return false;
        }
    }
    // Reached only when ReadLine failed, which has already set problem_.
    return false;
}

std::string QmpDisplay::Grab(const std::string& scratch_file) {
    // The path is pasted into a JSON string below, where a quote would end it and a backslash
    // start an escape.
    if (scratch_file.find_first_of("\"\\") != std::string::npos) {
        problem_ = "a path QMP cannot be given unquoted: " + scratch_file;
        return "";
    }
    const bool stopped = Execute(R"({"execute": "stop"})");
    const bool dumped =
        stopped && Execute(R"({"execute": "screendump", "arguments": {"filename": ")" + scratch_file + "\"}}");
    // cont is sent whenever stop succeeded, even after a failed dump, so that the machine is not
    // left stopped; hence `dumped` is tested last. The dump's reason survives in problem_, as a
    // successful Execute does not touch it.
    if (!stopped || !Execute(R"({"execute": "cont"})") || !dumped) return "";
    std::string pixels = Rgb565OfPpm(ReadFile(scratch_file));
    if (pixels.empty()) problem_ = scratch_file + " is not a " + std::to_string(kScreenWidth) + "x" +
                                   std::to_string(kScreenHeight) + " binary PPM image";
    return pixels;
}
