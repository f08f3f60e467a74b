// Enlarging a frame: each source row is widened once and the widened row
// copied for the other rows of its band.
#include "frontends/render/frame_scaler.h"

#include "screen/screen.h"

#include <algorithm>

FrameScaler::FrameScaler(int scale)
    : scale_(scale), width_(kScreenWidth * scale), height_(kScreenHeight * scale),
      scaled_(scale == 1 ? 0 : static_cast<std::size_t>(width_) * height_) {}

const std::uint16_t* FrameScaler::Scale(const std::uint16_t* frame) {
    if (scale_ == 1) return frame;
    std::uint16_t* out = scaled_.data();
    for (int y = 0; y < kScreenHeight; ++y) {
        std::uint16_t* const band = out;
        for (int x = 0; x < kScreenWidth; ++x) out = std::fill_n(out, scale_, frame[y * kScreenWidth + x]);
        for (int copy = 1; copy < scale_; ++copy) out = std::copy(band, band + width_, out);
    }
    return scaled_.data();
}
