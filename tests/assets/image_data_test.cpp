// The compiled-in images keep the properties the effects rely on: the
// catalogue's sizes and alignment, the foreground rule, the repeat periods
// that hide the scrolling wraps, and the structure of each picture.
#include "assets/images.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

namespace {

// Takes the compiled-in pictures apart pixel by pixel and compares them with computed rules or
// with other pixels of the same picture. A pixel is a 16-bit word with red in the top 5 bits,
// green in the middle 6 and blue in the low 5, so green runs to 63 and the others to 31. Most
// tests find their picture by name in the catalogue, read it by column and row, and split the word
// into channels. The two rainbow tests share one sweep check, which measures the picture against
// an ideal hue curve.
int Red(std::uint16_t p) { return p >> 11; }
int Green(std::uint16_t p) { return (p >> 5) & 63; }
int Blue(std::uint16_t p) { return p & 31; }

// An unknown name records a failure but still returns the first entry, so the reference stays
// valid; later failures in that test then concern the wrong picture.
const ImageInfo& Image(const std::string& name) {
    for (const ImageInfo& info : asset_images)
        if (name == info.name) return info;
    ADD_FAILURE() << "no image " << name;
    return asset_images[0];
}

// Rows lie one after another without padding, so the width is also the stride. Nothing checks the
// bounds: x must stay below the width and y below the height.
std::uint16_t At(const ImageInfo& image, int x, int y) { return image.pixels[y * image.width + x]; }

// Every image is reachable by its name at a word-aligned address, as the
// table through which the effects read it, with an even width.
TEST(ImageCatalogue, ListsEveryImageAtAWordAlignedAddressWithAnEvenWidth) {
    for (const ImageInfo& image : asset_images) {
        SCOPED_TRACE(image.name);
        // The entry is a pointer to member, so one value selects the picture's slot in both
        // tables. Addresses are compared, not pixels.
        EXPECT_EQ(compiled_in_images.*image.table_entry, image.pixels);
        EXPECT_EQ(image_table.*image.table_entry, image.pixels);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(image.pixels) % 4, 0u);
        // With an aligned start, an even width puts every row on a word boundary: 320 pixels are
        // 640 bytes, a multiple of 4.
        EXPECT_EQ(image.width % 2, 0);
    }
}

TEST(ForegroundImages, EveryPixelIsTransparentZeroOrCarriesTheMaskBit) {
    for (const ImageInfo& image : asset_images) {
        if (!image.foreground) continue;
        SCOPED_TRACE(image.name);
        int broken = 0;
        // The mask 0x0800 is the lowest bit of red, so a visible pixel has an odd red level.
        // 0x0800 itself passes, while 0x07FF, with red 0, counts as broken.
        for (int i = 0; i < image.width * image.height; ++i)
            broken += image.pixels[i] != 0 && (image.pixels[i] & 0x0800) == 0;
        EXPECT_EQ(broken, 0);
    }
}

// A 320-pixel line read from column 320 equals the one read from column 0,
// so a layer whose first column jumps back from 320 to 0 shows no seam.
TEST(RepeatPeriods, HorizontalImagesRepeatAfter320Columns) {
    for (const char* name : {"horizontal_rainbow", "cubic_horizontal"}) {
        SCOPED_TRACE(name);
        const ImageInfo& image = Image(name);
        // The length is in bytes: 640 of them are 320 pixels, so columns 0 to 319 are compared
        // with 320 to 639 and the picture must be at least 640 wide.
        for (int y = 0; y < image.height; ++y)
            ASSERT_EQ(std::memcmp(&image.pixels[y * image.width], &image.pixels[y * image.width + 320], 640), 0) << "row " << y;
    }
}

TEST(RepeatPeriods, VerticalRainbowRepeatsAfter240Rows) {
    // The offset counts pixels but the length counts bytes, hence the factor 2 in the length only.
    EXPECT_EQ(std::memcmp(vertical_rainbow, vertical_rainbow + 320 * 240, 320 * 240 * 2), 0);
}

TEST(RepeatPeriods, CubicVerticalAgreesAfter240RowsWithinOneStepOnAboutThreePercent) {
    int differing = 0;
    for (int i = 0; i < 320 * 240; ++i) {
        const std::uint16_t a = cubic_vertical[i], b = cubic_vertical[i + 320 * 240];
        const int steps = std::abs(Green(a) - Green(b)) + std::abs(Blue(a) - Blue(b));
        ASSERT_TRUE(Red(a) == Red(b) && steps <= 1) << "pixel " << i % 320 << ", " << i / 320;
        // The assertion above limits steps to 0 or 1, so this sum is the number of differing
        // pixels.
        differing += steps;
    }
    // 320 * 240 / 100 is 768, so the count must lie strictly between 1536 and 3072, which is 2 to
    // 4 percent of the 76800 pixels.
    EXPECT_GT(differing, 320 * 240 / 100 * 2);
    EXPECT_LT(differing, 320 * 240 / 100 * 4);
}

TEST(RepeatPeriods, TexturePixelEqualsItsTilePixel) {
    const ImageInfo& image = Image("repeating_texture1");
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) ASSERT_EQ(At(image, x, y), At(image, x % 160, y % 120)) << x << ", " << y;
}

TEST(RepeatPeriods, SinusPixelEqualsItsTilePixel) {
    const ImageInfo& image = Image("sinus");
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) ASSERT_EQ(At(image, x, y), At(image, x % 320, y % 240)) << x << ", " << y;
}

// The ideal level of one channel for hue 360° × i / period.
double HueLevel(int channel, int i, int period) {
    // Places the channel on a hue circle of six parts, each channel shifted by a third. At i = 0
    // red is at 2, green at 0 and blue at 4, which gives pure red; a third of the period later
    // green is at 2 and red at 4, which gives pure green.
    const double h = std::fmod(6.0 * i / period + (channel == 0 ? 2.0 : channel == 1 ? 0.0 : 4.0), 6.0);
    // The level rises over the first part, stays full for two, falls over the fourth and is zero
    // for the last two; h = 3.5 gives 0.5.
    const double v = h < 1.0 ? h : h < 3.0 ? 1.0 : h < 4.0 ? 4.0 - h : 0.0;
    return v * (channel == 1 ? 63 : 31);
}

// Checks one sweep: every step's pixels within one level of the ideal
// hue; steps whose pixels are not all alike differ in one channel (among
// `allowed_channels`) by one step; returns how many steps are dithered.
int CheckHueSweep(const ImageInfo& image, bool along_columns, int period, unsigned allowed_channels) {
    int dithered = 0;
    const int across = along_columns ? image.height : image.width;
    // Only the first period is walked; the RepeatPeriods tests tie the rest of each rainbow to it.
    for (int i = 0; i < period; ++i) {
        std::set<std::uint16_t> colours;
        for (int j = 0; j < across; ++j) {
            const std::uint16_t p = along_columns ? At(image, i, j) : At(image, j, i);
            colours.insert(p);
            const int level[3] = {Red(p), Green(p), Blue(p)};
            // A tolerance of one level admits both neighbours of a fractional ideal: for 9.3
            // either 9 or 10 passes. The check is non-fatal because GoogleTest's ASSERT macros
            // need a function returning void.
            for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(level[c] - HueLevel(c, i, period)), 1.0) << "step " << i;
        }
        if (colours.size() == 1) continue;
        ++dithered;
        EXPECT_EQ(colours.size(), 2u) << "step " << i;
        // The set is sorted, so its first and last elements are the two colours of a dithered
        // step.
        const std::uint16_t a = *colours.begin(), b = *colours.rbegin();
        const int diff[3] = {Red(b) - Red(a), Green(b) - Green(a), Blue(b) - Blue(a)};
        int changed = 0;
        for (int c = 0; c < 3; ++c) {
            if (diff[c] == 0) continue;
            ++changed;
            EXPECT_EQ(std::abs(diff[c]), 1) << "step " << i;
            // Bit c of the mask stands for channel c, with red as bit 0, so 0b010 permits
            // dithering in green alone.
            EXPECT_TRUE(allowed_channels & (1u << c)) << "step " << i << " channel " << c;
        }
        EXPECT_EQ(changed, 1) << "step " << i;
    }
    return dithered;
}

TEST(Rainbows, HorizontalSweepsTheHuesAlongColumnsDitheringSeventyOfThem) {
    EXPECT_EQ(CheckHueSweep(Image("horizontal_rainbow"), true, 320, 0b111), 70);
}

TEST(Rainbows, VerticalSweepsTheHuesDownRowsDitheringGreenInSixteen) {
    EXPECT_EQ(CheckHueSweep(Image("vertical_rainbow"), false, 240, 0b010), 16);
}

TEST(Cubics, RedIsZeroThroughout) {
    for (const char* name : {"cubic_horizontal", "cubic_vertical"}) {
        const ImageInfo& image = Image(name);
        int red = 0;
        for (int i = 0; i < image.width * image.height; ++i) red += Red(image.pixels[i]) != 0;
        EXPECT_EQ(red, 0) << name;
    }
}

TEST(Cubics, HorizontalGreenFollowsColumnsBlueFollowsRowsAndEveryPairOccurs) {
    const ImageInfo& image = Image("cubic_horizontal");
    std::set<int> pairs;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint16_t p = At(image, x, y);
            // The top row serves as the reference for green and the left column for blue, so each
            // channel may depend on one coordinate only.
            ASSERT_EQ(Green(p), Green(At(image, x, 0))) << x << ", " << y;
            ASSERT_EQ(Blue(p), Blue(At(image, 0, y))) << x << ", " << y;
            pairs.insert(p);
        }
    // 2048 is 64 green levels times 32 blue ones. Whole pixels are counted, so this proves every
    // pair only together with red being zero, which the test above checks.
    EXPECT_EQ(pairs.size(), 2048u);
}

TEST(Cubics, VerticalGreenFollowsRowsBlueFollowsColumnsWithinADither) {
    const ImageInfo& image = Image("cubic_vertical");
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint16_t p = At(image, x, y);
            ASSERT_EQ(Green(p), Green(At(image, 0, y))) << x << ", " << y;
            ASSERT_LE(std::abs(Blue(p) - Blue(At(image, x, 0))), 1) << x << ", " << y;
        }
}

TEST(Sinus, EveryPixelLiesOnTheFiftyTwoColourRampAndAllOccur) {
    const ImageInfo& image = Image("sinus");
    std::set<std::uint16_t> colours;
    for (int i = 0; i < image.width * image.height; ++i) {
        const std::uint16_t p = image.pixels[i];
        // Red fixes the rest of the colour: t = 6 requires green 12 or 13 and blue 25. The 26
        // values of t from 6 to 31, with two greens each, make the 52 colours counted below.
        const int t = Red(p);
        ASSERT_TRUE(t >= 6 && Green(p) / 2 == t && Blue(p) == 31 - t) << "pixel " << i;
        colours.insert(p);
    }
    EXPECT_EQ(colours.size(), 52u);
}

TEST(Texture, IsDarkOnAverageAndNeverZero) {
    const ImageInfo& image = Image("repeating_texture1");
    double sum[3] = {};
    // One tile of 160 by 120 is enough, since the repeat test ties every other pixel to it.
    for (int i = 0; i < 160 * 120; ++i) {
        const std::uint16_t p = At(image, i % 160, i / 160);
        ASSERT_NE(p, 0) << "pixel " << i % 160 << ", " << i / 160;
        sum[0] += Red(p) / 31.0;
        sum[1] += Green(p) / 63.0;
        sum[2] += Blue(p) / 31.0;
    }
    for (double s : sum) {
        EXPECT_GT(s / (160 * 120), 0.12);
        EXPECT_LT(s / (160 * 120), 0.22);
    }
}

// The garden is a photograph, never wrapped: thousands of colours, and no
// half of it repeats the other.
TEST(Niceplace, HasThousandsOfColoursAndNoRepeat) {
    const ImageInfo& image = Image("niceplace");
    const std::set<std::uint16_t> colours(image.pixels, image.pixels + image.width * image.height);
    EXPECT_GT(colours.size(), 2000u);
    int same_across = 0, same_down = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            // Compares each pixel of the top left 320 by 240 block with the one 320 columns to the
            // right, then with the one 240 rows down. Chance matches are tolerated up to a tenth,
            // 7680 pixels.
            same_across += At(image, x, y) == At(image, x + 320, y);
            same_down += At(image, x, y) == At(image, x, y + 240);
        }
    EXPECT_LT(same_across, 320 * 240 / 10);
    EXPECT_LT(same_down, 320 * 240 / 10);
}

}  // namespace
