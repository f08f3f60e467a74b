// Window placement, row composition and turning of the eight-window orbit.
#include "effects/orbit_windows.h"

#include "effects/line_buffers.h"
#include "effects/trig_tables.h"

namespace {

constexpr int kImageWidth = 640;
constexpr int kImageLastRow = 479;

int ClampRow(int row) { return row < 0 ? 0 : row > kImageLastRow ? kImageLastRow : row; }

}  // namespace

void PlaceOrbitWindows(OrbitLayers& layers, std::int32_t x, std::int32_t y) {
    for (int k = 0; k < kOrbitLayerCount; ++k) {
        const std::int32_t angle = layers.*kOrbitAngle[k];
        const std::int32_t len = layers.*kOrbitLen[k];
        layers.*kOrbitX[k] = ((SinIntTable[angle] * len) >> 10) + x;
        layers.*kOrbitY[k] = ((CosIntTable[angle] * len) >> 10) + y;
    }
}

void ComposeOrbitFrame(void* framebuffer, const std::uint16_t* image, const OrbitLayers& layers,
                       std::int32_t textscrollerY) {
    for (int y = 0; y < kScreenHeight; ++y) {
        const std::uint16_t* line[kOrbitLayerCount];
        for (int k = 0; k < kOrbitLayerCount; ++k)
            line[k] = ImageLine(image, kImageWidth, layers.*kOrbitX[k], ClampRow(layers.*kOrbitY[k] + y));
        RGB16bppLineAdd(ibuf1, line[0], line[1]);
        RGB16bppLineAdd(ibuf2, line[2], line[3]);
        RGB16bppLineAdd(ibuf1, ibuf1, ibuf2);
        RGB16bppLineAdd(ibuf2, line[4], line[5]);
        RGB16bppLineAdd(ibuf3, line[6], line[7]);
        RGB16bppLineAdd(ibuf2, ibuf2, ibuf3);
        std::uint16_t* row = FramebufferRow(framebuffer, y);
        if (!InTextBand(y, textscrollerY)) {
            RGB16bppLineAdd(row, ibuf1, ibuf2);
            continue;
        }
        RGB16bppLineAdd(ibuf1, ibuf1, ibuf2);
        LayTextOver(row, y, textscrollerY);
    }
}

void TurnOrbit(OrbitLayers& layers) {
    for (int k = 0; k < kOrbitLayerCount; ++k) {
        std::int32_t& angle = layers.*kOrbitAngle[k];
        angle += 1;
        if (angle > 359) angle = 0;
    }
}
