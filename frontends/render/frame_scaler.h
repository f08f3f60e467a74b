// Nearest-neighbour enlargement of frames by a whole factor, for the
// outputs that show pictures (PNG and video): every pixel becomes a
// square of scale x scale pixels, so the picture stays sharp however a
// viewer or a video player shows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int kMaxOutputScale = 16;

class FrameScaler {
public:
    explicit FrameScaler(int scale);

    int width() const { return width_; }
    int height() const { return height_; }
    std::size_t bytes() const { return static_cast<std::size_t>(width_) * height_ * sizeof(std::uint16_t); }

    // The 320x240 frame enlarged, row-major without padding; at scale 1
    // the frame itself. Valid until the next call.
    const std::uint16_t* Scale(const std::uint16_t* frame);

private:
    int scale_;
    int width_;
    int height_;
    std::vector<std::uint16_t> scaled_;
};
