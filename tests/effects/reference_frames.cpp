// Reference frames built from the per-channel line reference.
#include "tests/effects/reference_frames.h"

#include "assets/images.h"

#include <algorithm>

namespace {

Line Ref(LineOp op, const Line& a, const Line& b) { return ReferenceLine(op, a, b); }

bool InBand(int y) { return y >= kTextBandFirstRow && y < kTextBandFirstRow + kTextBandRows; }

// Takes a screen row, which must lie in the band; the strip's own rows count from 0.
Line StripRow(const std::uint16_t* strip, int y) { return ImageLineAt(strip, kScreenWidth, 0, y - kTextBandFirstRow); }

void Store(Frame& frame, int y, const Line& line) { std::copy(line.begin(), line.end(), frame.begin() + y * kScreenWidth); }

}  // namespace

// Nothing is clamped or wrapped here: x above width - kScreenWidth would run on into the next row,
// so callers must keep the window inside the image.
Line ImageLineAt(const std::uint16_t* image, int width, int x, int y) {
    Line line;
    std::copy(image + y * width + x, image + y * width + x + kScreenWidth, line.begin());
    return line;
}

Line ReferenceScene(const SceneImages& images, const FourLayerState& s, int y) {
    // Halving makes positions 638 and 639 share column 319, and 640 gives 320. The rainbow and
    // splash widths serve the cubic scene as well, so both sets of images must have the same
    // widths.
    const Line l1 = ImageLineAt(images.horizontal, horizontal_rainbow_width, s.playfield1_x / 2, y);
    const Line l2 = ImageLineAt(images.horizontal, horizontal_rainbow_width, s.playfield2_x / 2, y);
    // The vertical layers move by rows alone. With positions up to 480 the last row read is 239 +
    // 240 = 479.
    const Line l3 = ImageLineAt(images.vertical, vertical_rainbow_width, 0, y + s.playfield3_y / 2);
    const Line l4 = ImageLineAt(images.vertical, vertical_rainbow_width, 0, y + s.playfield4_y / 2);
    const Line mix = Ref(LineOp::Add, Ref(LineOp::Add, l1, l2), Ref(LineOp::Add, l3, l4));
    // The splash is the foreground and goes first; swapping the operands would put the mix on top.
    return Ref(LineOp::MaskFgBg, ImageLineAt(images.splash, splashes1_width, s.splash_column, y), mix);
}

Frame ReferenceSplashFrame(const SceneImages& images, const FourLayerState& state, const std::uint16_t* strip) {
    Frame frame(kScreenWidth * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y) {
        const Line scene = ReferenceScene(images, state, y);
        // The strip is laid over the finished scene, so the text covers the splash too.
        Store(frame, y, InBand(y) ? Ref(LineOp::MaskFgBg, StripRow(strip, y), scene) : scene);
    }
    return frame;
}

Line ReferenceOutsideSubtraction(const SceneImages& images, const FourLayerState& state,
                                 const std::uint16_t* texture, int sx, int sy, int y) {
    // Operand order matters: this is texture minus scene, and equal pixels give mid-grey, 0x8410.
    return Ref(LineOp::Sub, ImageLineAt(texture, repeating_texture1_width, sx, y + sy), ReferenceScene(images, state, y));
}

Frame ReferenceSubtractiveFrame(const SceneImages& images, const FourLayerState& state, const std::uint16_t* texture,
                                int sx, int sy, const std::uint16_t* strip) {
    Frame frame(kScreenWidth * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y) {
        if (!InBand(y)) {
            Store(frame, y, ReferenceOutsideSubtraction(images, state, texture, sx, sy, y));
            continue;
        }
        // With the operands swapped, a band pixel and its outside counterpart add up to 32 in red
        // and blue and 64 in green. The strip goes on afterwards, so its letters are not
        // subtracted.
        const Line reversed =
            Ref(LineOp::Sub, ReferenceScene(images, state, y), ImageLineAt(texture, repeating_texture1_width, sx, y + sy));
        Store(frame, y, Ref(LineOp::MaskFgBg, StripRow(strip, y), reversed));
    }
    return frame;
}

Frame ReferenceOrbitFrame(const std::uint16_t* image, const std::array<int, 8>& x, const std::array<int, 8>& y,
                          const std::uint16_t* strip) {
    Frame frame(kScreenWidth * kScreenHeight);
    for (int row = 0; row < kScreenHeight; ++row) {
        std::array<Line, 8> lines;
        // Rows are clamped, so a window at y = -3 repeats image row 0 for screen rows 0 to 3.
        // Columns are not, so x must keep the window inside. The size of sinus is used for
        // niceplace too, so the two must match.
        for (int k = 0; k < 8; ++k) lines[k] = ImageLineAt(image, sinus_width, x[k], std::clamp(y[k] + row, 0, sinus_height - 1));
        // Add halves as it sums, so three rounds of pairs give each window the same weight, one
        // eighth. Adding them one after another would favour the last. Eight equal windows return
        // the pixel with each channel's lowest bit cleared.
        const Line first = Ref(LineOp::Add, Ref(LineOp::Add, lines[0], lines[1]), Ref(LineOp::Add, lines[2], lines[3]));
        const Line second = Ref(LineOp::Add, Ref(LineOp::Add, lines[4], lines[5]), Ref(LineOp::Add, lines[6], lines[7]));
        const Line average = Ref(LineOp::Add, first, second);
        Store(frame, row, InBand(row) ? Ref(LineOp::MaskFgBg, StripRow(strip, row), average) : average);
    }
    return frame;
}
