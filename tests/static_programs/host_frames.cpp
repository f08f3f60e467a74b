// Streaming the host renderer's frames past a framebuffer's content.
#include "host_frames.h"

#include "driver/screen.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Frame = std::vector<char>;

// The first byte at which `a` and `b` differ, or their length.
std::size_t FirstDifference(const char* a, const char* b, std::size_t length) {
    std::size_t at = 0;
    while (at < length && a[at] == b[at]) ++at;
    return at;
}

int RowsEqual(const std::string& framebuffer, const Frame& frame) {
    int rows = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * kScreenStrideBytes;
        rows += std::memcmp(framebuffer.data() + at, frame.data() + at, kScreenStrideBytes) == 0;
    }
    return rows;
}

}  // namespace

HostFrameMatch MatchHostFrames(const std::string& renderer, const std::string& framebuffer, long long frames) {
    HostFrameMatch match;
    if (framebuffer.size() != static_cast<std::size_t>(kFramebufferBytes)) {
        match.rejection = "the framebuffer holds " + std::to_string(framebuffer.size()) + " bytes, not one frame";
        return match;
    }
    const std::string command =
        "'" + renderer + "' --frames " + std::to_string(frames) + " --format rgb565 --out -";
    const std::unique_ptr<FILE, int (*)(FILE*)> stream(popen(command.c_str(), "r"), pclose);
    if (!stream) {
        match.rejection = "cannot start " + command;
        return match;
    }

    Frame older, newer(kFramebufferBytes);
    long long closest = -1;
    int closest_rows = -1;
    for (long long n = 0; n < frames; ++n) {
        if (std::fread(newer.data(), 1, newer.size(), stream.get()) != newer.size()) {
            match.rejection = command + " ended after " + std::to_string(n) + " frames";
            return match;
        }
        const std::size_t newer_bytes = FirstDifference(framebuffer.data(), newer.data(), newer.size());
        if (newer_bytes == newer.size()) return {true, n, 0, ""};
        if (!older.empty() && FirstDifference(framebuffer.data() + newer_bytes, older.data() + newer_bytes,
                                              older.size() - newer_bytes) == older.size() - newer_bytes) {
            const int rows = static_cast<int>((newer_bytes + kScreenStrideBytes - 1) / kScreenStrideBytes);
            return {true, n - 1, rows, ""};
        }
        const int rows = RowsEqual(framebuffer, newer);
        if (rows > closest_rows) {
            closest = n;
            closest_rows = rows;
        }
        older.swap(newer);
        newer.resize(kFramebufferBytes);
    }
    match.rejection = "no frame of the first " + std::to_string(frames) +
                      " nor any two consecutive ones explain the framebuffer; closest: frame " +
                      std::to_string(closest) + ", " + std::to_string(closest_rows) + " of " +
                      std::to_string(kScreenHeight) + " rows equal";
    return match;
}
