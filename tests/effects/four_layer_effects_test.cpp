// screen1, screen4 and screen5 against their reference frames along the
// motion, at the frames where positions wrap, the splash turns and the
// texture window wraps; and the band reversal of screen5.
#include "scroller/scroller.h"
#include "tests/effects/engine_fixture.h"
#include "tests/effects/motion_models.h"

#include <gtest/gtest.h>

namespace {

SceneImages RainbowScene() {
    return {image_table.horizontal_rainbow, image_table.vertical_rainbow, image_table.splashes1};
}
SceneImages CubicScene() { return {image_table.cubic_horizontal, image_table.cubic_vertical, image_table.splashes1}; }

struct EffectCase {
    const char* name;
    int (*effect)(void*);
    std::vector<int> frames;  // checkpoints, ascending
};

Frame Reference(const EffectCase& c, int n) {
    if (c.effect == screen1) return ReferenceSplashFrame(RainbowScene(), Screen1StateAt(n), scrollbuffer);
    if (c.effect == screen4) return ReferenceSplashFrame(CubicScene(), Screen4StateAt(n), scrollbuffer);
    return ReferenceSubtractiveFrame(CubicScene(), Screen5StateAt(n), image_table.repeating_texture1,
                                     Screen5TextureColumnAt(n), Screen5TextureRowAt(n), scrollbuffer);
}

void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }

using FourLayerEffectTest = EngineTestWithParam<EffectCase>;
using Screen5 = EngineTest;

TEST_P(FourLayerEffectTest, FramesMatchTheReferenceAlongTheMotion) {
    RandomImages images;
    EffectRunner runner(GetParam().effect);
    for (int n : GetParam().frames) {
        const Frame& frame = runner.RenderUpTo(n);
        const int at = FirstDifference(frame, Reference(GetParam(), n));
        ASSERT_EQ(at, -1) << GetParam().name << " frame " << n << " differs first at column " << at % 320 << ", row "
                          << at / 320;
    }
}

// Frames: program start; playfield1_x at 638, 639 (same column), 640 and
// the wrap to 0; the splash sweep's ends; the texture's first wraps; and
// the first frame of the second playlist cycle (after 1000 or 2500 calls).
const EffectCase kEffects[] = {
    {"screen1", screen1, {0, 1, 2, 320, 321, 638, 639, 640, 641, 1000}},
    {"screen4", screen4, {0, 1, 159, 160, 161, 639, 640, 641, 1000, 1120, 1121}},
    {"screen5", screen5, {0, 1, 2, 80, 81, 119, 120, 121, 160, 161, 399, 400, 401, 640, 641, 2500}},
};

INSTANTIATE_TEST_SUITE_P(Effects, FourLayerEffectTest, ::testing::ValuesIn(kEffects),
                         [](const ::testing::TestParamInfo<EffectCase>& info) { return info.param.name; });

// In the band, screen5 shows the scene minus the texture instead of the
// texture minus the scene: under a transparent strip the two add up to
// twice mid-grey in every channel.
TEST_F(Screen5, BandRowsMirrorTheRowsAroundThem) {
    RandomImages images;
    EffectRunner runner(screen5);
    const Frame& frame = runner.RenderUpTo(3);
    int transparent = 0;
    for (int y = kTextBandFirstRow; y < kTextBandFirstRow + kTextBandRows; ++y) {
        const Line outside = ReferenceOutsideSubtraction(CubicScene(), Screen5StateAt(3), image_table.repeating_texture1,
                                                         Screen5TextureColumnAt(3), Screen5TextureRowAt(3), y);
        for (int x = 0; x < 320; ++x) {
            if (scrollbuffer[(y - kTextBandFirstRow) * kStripWidth + x] & 0x0800) continue;
            ++transparent;
            const std::uint16_t band = frame[y * 320 + x], out = outside[x];
            ASSERT_EQ((band >> 11) + (out >> 11), 32) << "red at " << x << ", " << y;
            ASSERT_EQ(((band >> 5) & 63) + ((out >> 5) & 63), 64) << "green at " << x << ", " << y;
            ASSERT_EQ((band & 31) + (out & 31), 32) << "blue at " << x << ", " << y;
        }
    }
    EXPECT_GT(transparent, 1000);
}

// Where scene and texture agree, both paths give mid-grey.
TEST_F(Screen5, EqualSceneAndTextureGiveMidGrey) {
    RandomImages images;
    const std::vector<std::uint16_t> splash(splashes1_width * splashes1_height, 0x5AEB),
        texture(repeating_texture1_width * repeating_texture1_height, 0x5AEB), font(font1_width * font1_height, 0);
    image_table.splashes1 = splash.data();
    image_table.repeating_texture1 = texture.data();
    image_table.font1 = font.data();
    EffectRunner runner(screen5);
    const Frame& frame = runner.RenderUpTo(0);
    for (std::size_t i = 0; i < frame.size(); ++i) ASSERT_EQ(frame[i], 0x8410) << "pixel " << i;
}

}  // namespace
