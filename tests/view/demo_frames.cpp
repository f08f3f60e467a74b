// Reference frames from the engine and the screenshot side of comparing
// against them.
#include "tests/view/demo_frames.h"

#include "frontends/player/demo_player.h"
#include "screen/screen.h"

#include <algorithm>
#include <map>

namespace {

// Supplies expected pictures for the viewer's tests and matches screenshots against them. One
// player and every frame it has rendered live in a single Renderer for the whole process, so tests
// share the cache. A screenshot goes through ScaledDown to become a Frame, which FindDemoFrame
// then looks up by rendering candidates in rising order, while BlackOutside checks what surrounds
// the picture.
struct Renderer {
    DemoPlayer player;
    std::map<long long, Frame> frames;
};

Renderer& TheRenderer() {
    static Renderer renderer;
    return renderer;
}

}  // namespace

const Frame& DemoFrame(long long n) {
    Renderer& renderer = TheRenderer();
    const auto known = renderer.frames.find(n);
    if (known != renderer.frames.end()) return known->second;
    // Skipping is needed only when n is not next in line; either way the following render produces
    // frame n.
    if (renderer.player.next_frame() != n) renderer.player.SkipTo(n);
    renderer.player.RenderNextFrame();
    const std::uint16_t* frame = renderer.player.frame();
    // The pixels are copied out of the player, and later insertions into a std::map leave the
    // returned reference valid.
    return renderer.frames.emplace(n, Frame(frame, frame + kScreenWidth * kScreenHeight)).first->second;
}

std::optional<int> FindDemoFrame(const Frame& frame, int count) {
    for (int n = 0; n < count; ++n)
        if (DemoFrame(n) == frame) return n;
    return std::nullopt;
}

std::optional<Frame> ScaledDown(const RgbShot& shot, int scale, int left, int top) {
    if (left < 0 || top < 0 || left + kScreenWidth * scale > shot.width || top + kScreenHeight * scale > shot.height)
        return std::nullopt;
    auto pixel_at = [&](int x, int y) { return &shot.rgb[(static_cast<std::size_t>(y) * shot.width + x) * 3]; };
    Frame frame(kScreenWidth * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const std::uint8_t* corner = pixel_at(left + x * scale, top + y * scale);
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    if (!std::equal(corner, corner + 3, pixel_at(left + x * scale + dx, top + y * scale + dy)))
                        return std::nullopt;
            // Red keeps 5 bits, green 6 and blue 5: (255, 128, 8) gives 31, 32 and 1, packed as
            // 0xFC01.
            frame[static_cast<std::size_t>(y) * kScreenWidth + x] =
                static_cast<std::uint16_t>((corner[0] >> 3) << 11 | (corner[1] >> 2) << 5 | corner[2] >> 3);
        }
    }
    return frame;
}

bool BlackOutside(const RgbShot& shot, int left, int top, int width, int height) {
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            // The right and bottom edges are exclusive, so column left + width must already be
            // black.
            if (x >= left && x < left + width && y >= top && y < top + height) continue;
            const std::uint8_t* p = &shot.rgb[(static_cast<std::size_t>(y) * shot.width + x) * 3];
            if (p[0] || p[1] || p[2]) return false;
        }
    return true;
}
