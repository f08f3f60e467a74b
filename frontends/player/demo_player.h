// The demo played into a framebuffer in memory exactly as the device
// program plays it into the mapped device: the same primitive selection
// and the player every program numbers its frames with
// (driver/player.h), frame after frame from program start, or from any
// frame it goes to. The engine's state is global, so a process holds one
// player.
#pragma once

#include "driver/player.h"

#include <cstdint>
#include <vector>

class DemoPlayer {
public:
    DemoPlayer();
    // Renders the next frame; only while has_next_frame().
    void RenderNextFrame();
    // The next frame rendered is `frame` (0 to kLastFrame), exactly as if
    // every frame before it had been played.
    void SkipTo(FrameNumber frame) { player_.GoTo(frame); }

    Player& player() { return player_; }
    // The number of the next frame to render, counted from 0 at program
    // start.
    FrameNumber next_frame() const { return player_.next_frame(); }
    bool has_next_frame() const { return player_.has_next_frame(); }
    // The last frame rendered: the screen's pixels, row after row.
    const std::uint16_t* frame() const { return framebuffer_.data(); }
    std::uint16_t* frame() { return framebuffer_.data(); }
    // The effect that rendered it.
    const char* effect_name() const { return effect_name_; }

private:
    Player player_;
    const char* effect_name_ = "";
    std::vector<std::uint16_t> framebuffer_;
};
