// The demo played into a framebuffer in memory exactly as the device
// program plays it into the mapped device: the same primitive selection
// and the same playlist step, frame after frame from program start, or
// from any frame the engine skips to. The engine's state is global, so a
// process holds one player.
#pragma once

#include <cstdint>
#include <vector>

#include "driver/playlist.h"

// The furthest frame the front-ends go to on request: a billion frames
// in, 193 days at 60 frames a second, reached at once by skipping.
inline constexpr long long kFurthestFrame = 1'000'000'000;

class DemoPlayer {
public:
    DemoPlayer();
    void RenderNextFrame();
    // Puts the engine back at program start and skips to frame `frame`
    // (0 to kFurthestFrame): the next frame rendered is that frame, exactly
    // as if every frame before it had been played.
    void SkipTo(long long frame);

    // The number of the next frame to render, counted from 0 at program
    // start.
    long long next_frame() const { return next_frame_; }
    // The last frame rendered: the screen's pixels, row after row.
    const std::uint16_t* frame() const { return framebuffer_.data(); }
    // The effect that rendered it.
    const char* effect_name() const { return effect_name_; }

private:
    PlaylistPosition position_;
    long long next_frame_ = 0;
    const char* effect_name_ = "";
    std::vector<std::uint16_t> framebuffer_;
};
