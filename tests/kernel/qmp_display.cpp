// A QMP client that knows four commands: stop, screendump, cont and
// input-send-event.
#include "tests/kernel/qmp_display.h"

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

// Bounds each single wait in ReadLine, not a whole command: every chunk of bytes that arrives
// starts the count again.
constexpr int kReplyMilliseconds = 10000;

// With the position 0, rfind tries only the start of the text and does not search the rest.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The pixels of a binary PPM image with 8 bits a channel; false if `ppm`
// is not one.
bool PictureOfPpm(const std::string& ppm, Picture& picture) {
    std::istringstream header(ppm);
    std::string magic;
    int maximum = 0;
    header >> magic >> picture.width >> picture.height >> maximum;
    if (!header || magic != "P6" || picture.width <= 0 || picture.height <= 0 || maximum != 255) return false;
    // tellg stands right behind the last digit of the maximum. For "P6\n1024 600\n255\n" that is
    // 15, so the pixels start at 16 and the size must be 16 + 3 * 1024 * 600 = 1843216 bytes; a
    // file cut short or with bytes left over is refused.
    const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;  // one blank after the header
    const std::size_t bytes = 3 * static_cast<std::size_t>(picture.width) * picture.height;
    if (ppm.size() != start + bytes) return false;
    picture.rgb = ppm.substr(start);
    return true;
}

}  // namespace

QmpDisplay::QmpDisplay(const std::string& socket, std::chrono::milliseconds limit) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating zero too, hence >= and the size() + 1 copied below.
    if (socket.size() >= sizeof address.sun_path) {
        problem_ = "the socket's path is too long: " + socket;
        return;
    }
    std::memcpy(address.sun_path, socket.c_str(), socket.size() + 1);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Each try takes a new socket, as one whose connect failed is not reliably usable again. The
    // deadline is looked at after a try, so even a limit of zero gives one.
    for (;;) {
        socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socket_ >= 0 && connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) break;
        problem_ = "cannot connect to " + socket + ": " + std::strerror(errno);
        if (socket_ >= 0) close(socket_);
        socket_ = -1;
        if (std::chrono::steady_clock::now() > deadline) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::string greeting;
    if (!ReadLine(greeting)) return;
    if (!StartsWith(greeting, "{\"QMP\"")) {
        problem_ = "the socket does not speak QMP: " + greeting;
        return;
    }
    // QMP takes no other command before this one. Success also wipes what failed connection tries
    // left in problem_, so an empty problem() means the session is usable.
    if (Execute(R"({"execute": "qmp_capabilities"})")) problem_.clear();
}

QmpDisplay::~QmpDisplay() {
    if (socket_ >= 0) close(socket_);
}

bool QmpDisplay::ReadLine(std::string& line) {
    for (;;) {
        // One read can bring several lines or part of one; what follows the newline stays in
        // received_ for the next call.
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

bool QmpDisplay::Execute(const std::string& command) {
    // problem_ is left alone here, so it still tells why the connection failed.
    if (socket_ < 0) return false;
    const std::string sent = command + "\n";
    if (write(socket_, sent.data(), sent.size()) != static_cast<ssize_t>(sent.size())) {
        problem_ = "cannot send " + command + ": " + std::strerror(errno);
        return false;
    }
    // Events (the machine's STOP and RESUME) may come before the reply.
    for (std::string line; ReadLine(line);) {
        // Lines that are neither a reply nor an error are dropped. Success does not touch
        // problem_.
        if (StartsWith(line, "{\"return\"")) return true;
        if (StartsWith(line, "{\"error\"")) {
            problem_ = command + " failed: " + line;
            return false;
        }
    }
    return false;
}

bool QmpDisplay::Grab(const std::string& scratch_file, Picture& picture) {
    // The path goes into the JSON text unescaped, where either character would change the string.
    if (scratch_file.find_first_of("\"\\") != std::string::npos) {
        problem_ = "a path QMP cannot be given unquoted: " + scratch_file;
        return false;
    }
    const bool stopped = Execute(R"({"execute": "stop"})");
    const bool dumped =
        stopped && Execute(R"({"execute": "screendump", "arguments": {"filename": ")" + scratch_file + "\"}}");
    // cont is sent even after a failed screendump, so that the machine does not stay stopped; the
    // dump's error then remains in problem_.
    if (!stopped || !Execute(R"({"execute": "cont"})") || !dumped) return false;
    if (PictureOfPpm(ReadFile(scratch_file), picture)) return true;
    problem_ = scratch_file + " is not a binary PPM image of 8-bit channels";
    return false;
}

bool QmpDisplay::PressKeys(const std::vector<std::string>& qcodes) {
    for (const std::string& qcode : qcodes) {
        // Names are checked as their turn comes, so keys before a bad one have already been
        // pressed.
        if (qcode.empty() || qcode.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos) {
            problem_ = "no key named " + qcode;
            return false;
        }
        for (const char* down : {"true", "false"}) {
            if (!Execute(R"({"execute": "input-send-event", "arguments": {"events": [{"type": "key", "data": {"down": )" +
                         std::string(down) + R"(, "key": {"type": "qcode", "data": ")" + qcode + "\"}}}]}}"))
                return false;
            // The pause follows press and release alike, which keeps them apart for the guest: two
            // keys take at least 200 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    return true;
}
