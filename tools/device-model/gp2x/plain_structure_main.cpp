// playfield-plain-structure.gpe: the device model's calibration piece, in
// the profiling programs' protocol (profile.h). It renders frames in
// the plain structure the engine's throughput target was first stated for,
// which the engine itself has since left, and is kept for that purpose
// only:
//
// - "plain8", frames 0 to K-1: eight windows of `sinus` on a circle, turned
//   one degree per frame, the radius 50 and one pixel more every 21 frames
//   (up to 99); per row seven pairwise RGB16bppLineAdd through three line
//   buffers, ((1+2)+(3+4)) and ((5+6)+(7+8)), then their sum into the
//   framebuffer row; the scroller at four pixels per frame.
// - "plain4", frames K to 2K-1: the rainbow effect's rows, the four layers
//   added pairwise into two line buffers and then together, the splash
//   panel masked over them; the scroller at two pixels per frame.
//
// In the text band a row's last sum goes to a line buffer instead, and the
// strip's row is masked over it into the framebuffer row. K is at most
// 1000.
#include "assets/images.h"
#include "effects/four_layer_scene.h"
#include "effects/line_addressing.h"
#include "effects/orbit_windows.h"
#include "tools/device-model/gp2x/profile.h"

namespace {

constexpr long kMaxFrames = 1000;
constexpr std::int32_t kOrbitCornerX = 159;
constexpr std::int32_t kOrbitCornerY = 119;
constexpr std::int32_t kSplashPanel2 = 2 * kScreenWidth;

alignas(64) std::uint16_t line1[kLineBufferPixels];
alignas(64) std::uint16_t line2[kLineBufferPixels];
alignas(64) std::uint16_t line3[kLineBufferPixels];

OrbitLayers orbit = kOrbitStart;
long orbit_frames = 0;
FourLayerMotion rainbow = {0, 0, 0, 0};

// The row's last step: `a` + `b` into the framebuffer row, or in the text
// band into line1 and the strip's row masked over it.
void FinishRow(void* framebuffer, int y, const std::uint16_t* a, const std::uint16_t* b) {
    std::uint16_t* row = FramebufferRow(framebuffer, y);
    if (!InTextBand(y, kTextBandFirstRow)) {
        RGB16bppLineAdd(row, a, b);
        return;
    }
    RGB16bppLineAdd(line1, a, b);
    RGB16bppLineMaskFgBg(row, scrollbuffer + (y - kTextBandFirstRow) * kStripWidth, line1);
}

void RenderPlain8(void* framebuffer) {
    ScrollText4x(scrollbuffer, image_table.font1, TransTable1);
    for (OrbitLayer& layer : orbit) layer.len = 50 + static_cast<std::int32_t>(orbit_frames / 21) % 50;
    PlaceOrbitWindows(orbit, kOrbitCornerX, kOrbitCornerY);
    for (int y = 0; y < kScreenHeight; ++y) {
        const std::uint16_t* line[kOrbitLayerCount];
        for (int k = 0; k < kOrbitLayerCount; ++k)
            line[k] = ImageLine(image_table.sinus, sinus_width, orbit[k].x, orbit[k].y + y);
        RGB16bppLineAdd(line1, line[0], line[1]);
        RGB16bppLineAdd(line2, line[2], line[3]);
        RGB16bppLineAdd(line1, line1, line2);
        RGB16bppLineAdd(line2, line[4], line[5]);
        RGB16bppLineAdd(line3, line[6], line[7]);
        RGB16bppLineAdd(line2, line2, line3);
        FinishRow(framebuffer, y, line1, line2);
    }
    TurnOrbit(orbit);
    orbit_frames += 1;
}

void RenderPlain4(void* framebuffer) {
    ScrollText2x(scrollbuffer, image_table.font1, TransTable1);
    const FourLayerImages images = {image_table.horizontal_rainbow, image_table.vertical_rainbow,
                                    image_table.splashes1};
    for (int y = 0; y < kScreenHeight; ++y) {
        const FourLayerMotion& m = rainbow;
        RGB16bppLineAdd(line1, ImageLine(images.horizontal, horizontal_rainbow_width, m.playfield1_x >> 1, y),
                        ImageLine(images.horizontal, horizontal_rainbow_width, m.playfield2_x >> 1, y));
        RGB16bppLineAdd(line2, ImageLine(images.vertical, vertical_rainbow_width, 0, y + (m.playfield3_y >> 1)),
                        ImageLine(images.vertical, vertical_rainbow_width, 0, y + (m.playfield4_y >> 1)));
        RGB16bppLineAdd(line1, line1, line2);
        std::uint16_t* row = FramebufferRow(framebuffer, y);
        const std::uint16_t* splash = SplashLine(images, y, kSplashPanel2);
        if (!InTextBand(y, kTextBandFirstRow)) {
            RGB16bppLineMaskFgBg(row, splash, line1);
            continue;
        }
        RGB16bppLineMaskFgBg(line1, splash, line1);
        RGB16bppLineMaskFgBg(row, scrollbuffer + (y - kTextBandFirstRow) * kStripWidth, line1);
    }
    AdvanceFourLayers(rainbow);
}

}  // namespace

int main(int argc, char** argv, char**) {
    const long count = ProfileFrameCount(argc, argv, "playfield-plain-structure.gpe", kMaxFrames);
    AnnounceProfileWindow("plain8", 1, 0, count);
    AnnounceProfileWindow("plain4", 1, count, count);
    for (long n = 0; n < count; ++n) ProfileFrame(RenderPlain8, true);
    for (long n = 0; n < count; ++n) ProfileFrame(RenderPlain4, true);
    EndProfile();
}
