// The demo played into a framebuffer in memory exactly as the device
// program plays it into the mapped device: the same primitive selection
// and the same playlist step, frame after frame from program start. The
// engine's state is global, so a process holds one player.
#pragma once

#include <cstdint>
#include <vector>

#include "driver/playlist.h"

class DemoPlayer {
public:
    DemoPlayer();
    void RenderNextFrame();

    long long frames_rendered() const { return frames_rendered_; }
    // The last frame rendered: the screen's pixels, row after row.
    const std::uint16_t* frame() const { return framebuffer_.data(); }
    // The effect that rendered it.
    const char* effect_name() const { return effect_name_; }

private:
    PlaylistPosition position_;
    long long frames_rendered_ = 0;
    const char* effect_name_ = "";
    std::vector<std::uint16_t> framebuffer_;
};
