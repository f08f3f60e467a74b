// Streaming the host renderer's frames past framebuffers' contents.
#include "host_frames.h"

#include "driver/screen.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace {

using Frame = std::vector<char>;

// The first byte at which `a` and `b` differ, or their length.
std::size_t FirstDifference(const char* a, const char* b, std::size_t length) {
    // The result equals `length` when nothing differs, so callers test for a match by comparing
    // the two; a `length` of 0 counts as a match.
    std::size_t at = 0;
    while (at < length && a[at] == b[at]) ++at;
    return at;
}

// Compares row by row at the same position, so one odd pixel costs only its own row. Both buffers
// must hold a whole frame, which the caller's size check ensures.
int RowsEqual(const std::string& framebuffer, const Frame& frame) {
    int rows = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * kScreenStrideBytes;
        rows += std::memcmp(framebuffer.data() + at, frame.data() + at, kScreenStrideBytes) == 0;
    }
    return rows;
}

// The rows of `newer` at the top of `framebuffer`, the torn row counted, if
// `older` holds the rest; -1 if it does not.
int RowsOfNewerAboveOlder(const std::string& framebuffer, const Frame& older, const Frame& newer) {
    // Taking the longest prefix shared with `newer` is enough: if the switch to `older` happened
    // earlier, the bytes between match both frames, and the remainder still matches `older`.
    const std::size_t newer_bytes = FirstDifference(framebuffer.data(), newer.data(), newer.size());
    const std::size_t rest = older.size() - newer_bytes;
    if (FirstDifference(framebuffer.data() + newer_bytes, older.data() + newer_bytes, rest) != rest) return -1;
    // Rounds up so that a torn row counts: with a stride of 640 bytes, 1000 newer bytes give (1000
    // + 639) / 640 = 2 rows, one whole and one torn.
    return static_cast<int>((newer_bytes + kScreenStrideBytes - 1) / kScreenStrideBytes);
}

// How close the frames read so far came to explaining one framebuffer.
struct Closest {
    long long frame = -1;
    // Below any real count, so the first frame compared is recorded even if none of its rows is
    // equal.
    int rows = -1;
};

}  // namespace

std::vector<HostFrameMatch> MatchHostFrames(const std::string& renderer, const std::vector<std::string>& framebuffers,
                                            long long frames) {
    std::vector<HostFrameMatch> matches(framebuffers.size());
    // Counts the framebuffers of the right size still without a match; at zero the reading stops
    // early.
    std::size_t unexplained = 0;
    for (std::size_t i = 0; i < framebuffers.size(); ++i) {
        if (framebuffers[i].size() == static_cast<std::size_t>(kFramebufferBytes)) {
            ++unexplained;
            continue;
        }
        matches[i].rejection =
            "the framebuffer holds " + std::to_string(framebuffers[i].size()) + " bytes, not one frame";
    }
    const std::string command =
        "'" + renderer + "' --frames " + std::to_string(frames) + " --format rgb565 --out -";
    // Each return below closes the pipe through pclose, which also waits for the renderer to end.
    const std::unique_ptr<FILE, int (*)(FILE*)> stream(popen(command.c_str(), "r"), pclose);
    // This catches only a failure to start the shell. A renderer that the shell cannot run shows
    // up below as a stream that ended after 0 frames.
    if (!stream) {
        for (HostFrameMatch& match : matches) match.rejection = "cannot start " + command;
        return matches;
    }

    // `older` stays empty until one frame has been read, which keeps frame 0 from being tried as
    // half of a pair.
    Frame older, newer(kFramebufferBytes);
    std::vector<Closest> closest(framebuffers.size());
    for (long long n = 0; n < frames && unexplained > 0; ++n) {
        if (std::fread(newer.data(), 1, newer.size(), stream.get()) != newer.size()) {
            for (HostFrameMatch& match : matches)
                if (!match.found) match.rejection = command + " ended after " + std::to_string(n) + " frames";
            return matches;
        }
        for (std::size_t i = 0; i < framebuffers.size(); ++i) {
            const std::string& framebuffer = framebuffers[i];
            if (matches[i].found || framebuffer.size() != newer.size()) continue;
            // The whole frame is tried before the pair; otherwise an exact copy of frame n could
            // be reported as a mix of n - 1 and n.
            if (FirstDifference(framebuffer.data(), newer.data(), newer.size()) == newer.size()) {
                matches[i] = {true, n, 0, ""};
            } else if (!older.empty()) {
                const int rows = RowsOfNewerAboveOlder(framebuffer, older, newer);
                // The match is named after the older frame: with n = 7 and two rows of frame 7 on
                // top, it is frame 6 with newer_rows 2.
                if (rows >= 0) matches[i] = {true, n - 1, rows, ""};
            }
            if (matches[i].found) {
                --unexplained;
                continue;
            }
            const int rows = RowsEqual(framebuffer, newer);
            // Strictly greater, so the earliest of equally close frames is the one reported.
            if (rows > closest[i].rows) closest[i] = {n, rows};
        }
        // Swapping keeps the frame just read without copying it. The first swap leaves `newer`
        // empty, so the resize is what gives the next fread its buffer.
        older.swap(newer);
        newer.resize(kFramebufferBytes);
    }
    for (std::size_t i = 0; i < matches.size(); ++i) {
        if (matches[i].found || !matches[i].rejection.empty()) continue;
        matches[i].rejection = "no frame of the first " + std::to_string(frames) +
                               " nor any two consecutive ones explain the framebuffer; closest: frame " +
                               std::to_string(closest[i].frame) + ", " + std::to_string(closest[i].rows) + " of " +
                               std::to_string(kScreenHeight) + " rows equal";
    }
    return matches;
}
