// Window placement, row composition and turning of the eight-window orbit.
#include "effects/orbit_windows.h"

#include "assets/images.h"
#include "effects/line_addressing.h"
#include "effects/periodic_skip.h"
#include "effects/trig_tables.h"

namespace {

// Both orbiting effects read images of this one size.
static_assert(sinus_width == niceplace_width && sinus_height == niceplace_height);
static_assert(SinIntTable.size() == kFullTurn && CosIntTable.size() == kFullTurn);
constexpr int kImageWidth = sinus_width;
constexpr int kImageLastRow = sinus_height - 1;

// Row -3 reads row 0 and row 500 reads row 479. Only the row is held inside the image; the column
// is used as computed.
int ClampRow(int row) { return row < 0 ? 0 : row > kImageLastRow ? kImageLastRow : row; }

}  // namespace

void PlaceOrbitWindows(OrbitLayers& layers, std::int32_t x, std::int32_t y) {
    for (OrbitLayer& layer : layers) {
        // The shift undoes the tables' scale of 1024 and rounds down, so with a length of 15,
        // angle 30 gives 7 and angle 210 gives -8.
        layer.x = ((SinIntTable[layer.angle] * layer.len) >> 10) + x;
        layer.y = ((CosIntTable[layer.angle] * layer.len) >> 10) + y;
    }
}

void ComposeOrbitFrame(void* framebuffer, const std::uint16_t* image, const OrbitLayers& layers,
                       std::int32_t textscrollerY) {
    for (int y = 0; y < kScreenHeight; ++y) {
        const std::uint16_t* line[kOrbitLayerCount];
        for (int k = 0; k < kOrbitLayerCount; ++k)
            line[k] = ImageLine(image, kImageWidth, layers[k].x, ClampRow(layers[k].y + y));
        std::uint16_t* row = FramebufferRow(framebuffer, y);
        if (!InTextBand(y, textscrollerY)) {
            RGB16bppLineAdd8(row, line);
            continue;
        }
        // In the text band the average goes to the shared ibuf1, which must hold it before
        // LayTextOver is called for this row.
        RGB16bppLineAdd8(ibuf1, line);
        LayTextOver(row, y, textscrollerY);
    }
}

void TurnOrbit(OrbitLayers& layers) {
    for (OrbitLayer& layer : layers) {
        layer.angle += 1;
        if (layer.angle > kFullTurn - 1) layer.angle = 0;
    }
}

void SkipOrbitTurns(OrbitLayers& layers, std::int64_t frames) {
    SkipPeriodic(frames, kFullTurn, [&] { TurnOrbit(layers); });
}
