// Streaming the host renderer's frames past what screens showed. Each
// grab is first read at one pixel of each square, as a frame of the
// demo's own, and compared whole with each frame; a frame, or pair of
// frames, that explains that reading is then held against every pixel of
// the grab.
#include "tests/static_programs/host_frames.h"

#include "tests/support/replicated_bits.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace {

using Frame = std::string;  // 320x240 RGB565, little-endian

struct Channel {
    int offset, bits;
};
constexpr Channel kDemoChannels[3] = {{11, 5}, {5, 6}, {0, 5}};

int ScreenBits(const ScreenView& view, int channel) {
    return channel == 0 ? view.red_bits : channel == 1 ? view.green_bits : view.blue_bits;
}

unsigned PixelOf(const Frame& frame, int x, int y) {
    const std::size_t at = 2 * (static_cast<std::size_t>(y) * kScreenWidth + x);
    return static_cast<unsigned char>(frame[at]) | static_cast<unsigned char>(frame[at + 1]) << 8;
}

// What the screen has in channel `c` of the grab's pixel at index `i`.
unsigned Shown(const ScreenGrab& grab, std::size_t i, int c) {
    return static_cast<unsigned char>(grab.rgb[3 * i + c]) >> (8 - ScreenBits(grab.view, c));
}

// Whether the grab's pixel `i` shows the frame's pixel (x, y).
bool ShowsPixel(const ScreenGrab& grab, std::size_t i, const Frame& frame, int x, int y) {
    const unsigned pixel = PixelOf(frame, x, y);
    for (int c = 0; c < 3; ++c) {
        const unsigned value = pixel >> kDemoChannels[c].offset & ((1u << kDemoChannels[c].bits) - 1);
        if (Shown(grab, i, c) != ReferenceReplicatedBits(value, kDemoChannels[c].bits, ScreenBits(grab.view, c)))
            return false;
    }
    return true;
}

// The grab read at the top left pixel of each square, each channel cut to
// the demo's bits, as a frame.
Frame Sampled(const ScreenGrab& grab) {
    const ScreenView& v = grab.view;
    Frame frame(kFramebufferBytes, '\0');
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const std::size_t i = static_cast<std::size_t>(v.top + y * v.scale) * v.width + v.left + x * v.scale;
            unsigned pixel = 0;
            for (int c = 0; c < 3; ++c)
                pixel |= ReferenceReplicatedBits(Shown(grab, i, c), ScreenBits(v, c), kDemoChannels[c].bits)
                         << kDemoChannels[c].offset;
            const std::size_t at = 2 * (static_cast<std::size_t>(y) * kScreenWidth + x);
            frame[at] = static_cast<char>(pixel & 0xff);
            frame[at + 1] = static_cast<char>(pixel >> 8);
        }
    return frame;
}

// What is wrong with the grab before any frame is compared: its size, a
// border that is not black. Empty if nothing.
std::string GrabFault(const ScreenGrab& grab) {
    const ScreenView& v = grab.view;
    if (grab.rgb.size() != 3 * static_cast<std::size_t>(v.width) * v.height)
        return "the grab holds " + std::to_string(grab.rgb.size()) + " bytes, not " + std::to_string(v.width) + "x" +
               std::to_string(v.height) + " pixels";
    for (int y = 0; y < v.height; ++y)
        for (int x = 0; x < v.width; ++x) {
            const bool inside = x >= v.left && x < v.left + kScreenWidth * v.scale && y >= v.top &&
                                y < v.top + kScreenHeight * v.scale;
            const std::size_t i = static_cast<std::size_t>(y) * v.width + x;
            if (!inside && (Shown(grab, i, 0) | Shown(grab, i, 1) | Shown(grab, i, 2)) != 0)
                return "the border is not black at " + std::to_string(x) + "," + std::to_string(y);
        }
    return "";
}

// The first byte at which `a` and `b` differ, or their length.
std::size_t FirstDifference(const char* a, const char* b, std::size_t length) {
    // The result equals `length` when nothing differs, so callers test for a match by comparing
    // the two; a `length` of 0 counts as a match.
    std::size_t at = 0;
    while (at < length && a[at] == b[at]) ++at;
    return at;
}

int RowsEqual(const Frame& sampled, const Frame& frame) {
    int rows = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * kScreenStrideBytes;
        rows += std::memcmp(sampled.data() + at, frame.data() + at, kScreenStrideBytes) == 0;
    }
    return rows;
}

// Whether `sampled` is `newer` down to some byte and `older` from there.
bool SampledExplained(const Frame& sampled, const Frame& older, const Frame& newer) {
    const std::size_t newer_bytes = FirstDifference(sampled.data(), newer.data(), newer.size());
    if (newer_bytes == newer.size()) return true;
    if (older.empty()) return false;
    const std::size_t rest = older.size() - newer_bytes;
    return FirstDifference(sampled.data() + newer_bytes, older.data() + newer_bytes, rest) == rest;
}

// Whether each pixel of `sampled` is `older`'s or `newer`'s.
bool SampledEitherOf(const Frame& sampled, const Frame& older, const Frame& newer) {
    if (older.empty()) return sampled == newer;
    for (std::size_t at = 0; at < sampled.size(); at += 2)
        if (sampled.compare(at, 2, newer, at, 2) != 0 && sampled.compare(at, 2, older, at, 2) != 0) return false;
    return true;
}

struct Explanation {
    bool explained = false;
    bool whole = false;  // the grab holds `newer` alone
    int newer_rows = 0;  // otherwise: the screen rows of `newer` above `older`, the torn band counted
};

// How many pixels of the picture's screen row `y` show `frame` from the
// row's left edge on.
int PixelsShowing(const ScreenGrab& grab, int y, const Frame& frame) {
    const ScreenView& v = grab.view;
    const std::size_t row = static_cast<std::size_t>(v.top + y) * v.width + v.left;
    int x = 0;
    while (x < kScreenWidth * v.scale && ShowsPixel(grab, row + x, frame, x / v.scale, y / v.scale)) ++x;
    return x;
}

// Whether the picture's screen row `y` shows `frame` from pixel `from` on.
bool ShowsFrom(const ScreenGrab& grab, int y, const Frame& frame, int from) {
    const ScreenView& v = grab.view;
    const std::size_t row = static_cast<std::size_t>(v.top + y) * v.width + v.left;
    for (int x = from; x < kScreenWidth * v.scale; ++x)
        if (!ShowsPixel(grab, row + x, frame, x / v.scale, y / v.scale)) return false;
    return true;
}

// Whether `newer` above `older` explains the grab, every pixel of the
// picture held against them. A program draws a frame row as a band of
// scale screen rows side by side, so one band may be torn: in each of its
// rows `newer` up to some pixel and `older` from there.
Explanation Explain(const ScreenGrab& grab, const Frame& older, const Frame& newer) {
    const ScreenView& v = grab.view;
    const int width = kScreenWidth * v.scale;
    Explanation explanation{true, true, 0};
    for (int band = 0; band < kScreenHeight; ++band) {
        const int top = band * v.scale;
        if (explanation.whole) {
            bool all_newer = true;
            for (int y = top; y < top + v.scale && all_newer; ++y) all_newer = PixelsShowing(grab, y, newer) == width;
            if (all_newer) continue;
            if (older.empty()) return {};
            explanation.whole = false;
            explanation.newer_rows = v.top + top;
            for (int y = top; y < top + v.scale; ++y) {
                const int newer_pixels = PixelsShowing(grab, y, newer);
                if (!ShowsFrom(grab, y, older, newer_pixels)) return {};
                if (newer_pixels > 0) explanation.newer_rows = v.top + y + 1;
            }
            continue;
        }
        for (int y = top; y < top + v.scale; ++y)
            if (!ShowsFrom(grab, y, older, 0)) return {};
    }
    return explanation;
}

// Whether `newer` and `older` explain the grab with each pixel of either,
// every pixel of the picture held against them.
Explanation ExplainInAnyOrder(const ScreenGrab& grab, const Frame& older, const Frame& newer) {
    const ScreenView& v = grab.view;
    Explanation explanation{true, true, 0};
    for (int y = 0; y < kScreenHeight * v.scale; ++y) {
        const std::size_t row = static_cast<std::size_t>(v.top + y) * v.width + v.left;
        bool newer_here = false, older_here = false;
        for (int x = 0; x < kScreenWidth * v.scale; ++x) {
            if (ShowsPixel(grab, row + x, newer, x / v.scale, y / v.scale)) {
                newer_here = true;
                continue;
            }
            if (older.empty() || !ShowsPixel(grab, row + x, older, x / v.scale, y / v.scale)) return {};
            older_here = true;
        }
        explanation.whole = explanation.whole && !older_here;
        explanation.newer_rows += newer_here;
    }
    if (explanation.whole) explanation.newer_rows = 0;
    return explanation;
}

// How close the frames read so far came to explaining one grab.
struct Closest {
    long long frame = -1;
    // Below any real count, so the first frame compared is recorded even if none of its rows is
    // equal.
    int rows = -1;
};

}  // namespace

ScreenGrab GrabOfDemoFramebuffer(const std::string& framebuffer) {
    ScreenGrab grab;
    const std::size_t pixels = framebuffer.size() / 2;
    grab.rgb.resize(3 * pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        const unsigned pixel =
            static_cast<unsigned char>(framebuffer[2 * i]) | static_cast<unsigned char>(framebuffer[2 * i + 1]) << 8;
        for (int c = 0; c < 3; ++c) {
            const unsigned value = pixel >> kDemoChannels[c].offset & ((1u << kDemoChannels[c].bits) - 1);
            grab.rgb[3 * i + c] = static_cast<char>(value << (8 - kDemoChannels[c].bits));
        }
    }
    return grab;
}

std::vector<HostFrameMatch> MatchHostFrames(const std::string& renderer, const std::vector<ScreenGrab>& grabs,
                                            long long frames, RowOrder order) {
    std::vector<HostFrameMatch> matches(grabs.size());
    std::vector<Frame> sampled(grabs.size());
    std::size_t unexplained = 0;
    for (std::size_t i = 0; i < grabs.size(); ++i) {
        matches[i].rejection = GrabFault(grabs[i]);
        if (!matches[i].rejection.empty()) continue;
        sampled[i] = Sampled(grabs[i]);
        ++unexplained;
    }
    const std::string command =
        "'" + renderer + "' --frames " + std::to_string(frames) + " --format rgb565 --out -";
    const std::unique_ptr<FILE, int (*)(FILE*)> stream(popen(command.c_str(), "r"), pclose);
    if (!stream) {
        for (HostFrameMatch& match : matches) match.rejection = "cannot start " + command;
        return matches;
    }

    Frame older, newer(kFramebufferBytes, '\0');
    std::vector<Closest> closest(grabs.size());
    for (long long n = 0; n < frames && unexplained > 0; ++n) {
        if (std::fread(newer.data(), 1, newer.size(), stream.get()) != newer.size()) {
            for (HostFrameMatch& match : matches)
                if (!match.found) match.rejection = command + " ended after " + std::to_string(n) + " frames";
            return matches;
        }
        for (std::size_t i = 0; i < grabs.size(); ++i) {
            if (matches[i].found || sampled[i].empty()) continue;
            const Explanation explanation =
                order == RowOrder::any
                    ? (SampledEitherOf(sampled[i], older, newer) ? ExplainInAnyOrder(grabs[i], older, newer)
                                                                 : Explanation{})
                    : (SampledExplained(sampled[i], older, newer) ? Explain(grabs[i], older, newer) : Explanation{});
            if (explanation.whole) {
                matches[i] = {true, n, 0, ""};
            } else if (explanation.explained) {
                matches[i] = {true, n - 1, explanation.newer_rows, ""};
            }
            if (matches[i].found) {
                --unexplained;
                continue;
            }
            const int equal = RowsEqual(sampled[i], newer);
            if (equal > closest[i].rows) closest[i] = {n, equal};
        }
        older = newer;
    }
    for (std::size_t i = 0; i < matches.size(); ++i) {
        if (matches[i].found || !matches[i].rejection.empty()) continue;
        matches[i].rejection = "no frame of the first " + std::to_string(frames) +
                               " nor any two consecutive ones explain the screen; closest: frame " +
                               std::to_string(closest[i].frame) + ", " + std::to_string(closest[i].rows) + " of " +
                               std::to_string(kScreenHeight) + " rows equal at one pixel of each square";
    }
    return matches;
}
