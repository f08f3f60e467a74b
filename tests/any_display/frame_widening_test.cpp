// A frame drawn on displays of every pixel format playfield-fb meets, at
// several sizes and scales, some with lines wider than the visible area:
// every pixel of the picture holds its frame pixel with each channel
// widened by bit replication (tests/support/replicated_bits.h, the tests'
// own statement), the picture is centred, each of its pixels a square of
// the scale, and nothing outside it is written. The largest scale fits
// and the next does not; a scale asked for is taken where it fits. An
// image of any other size is widened the same way.
#include "any_display/frame_widening.h"
#include "any_display/picture_placement.h"
#include "tests/support/replicated_bits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr unsigned char kUntouched = 0xa5;

struct DisplayCase {
    const char* name;
    PixelFormat format;
    unsigned width, height, line_bytes;
};

void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

// Every 16-bit value appears in the frame: pixel i is i mod 65536.
std::vector<std::uint16_t> EveryValueFrame() {
    std::vector<std::uint16_t> frame(kScreenWidth * kScreenHeight);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint16_t>(i);
    return frame;
}

// The display pixel for `pixel`, channel by channel, the alpha bits all
// ones, the bits of no channel 0.
std::uint32_t Reference(std::uint16_t pixel, const PixelFormat& f) {
    const PixelChannel demo[] = {{11, 5}, {5, 6}, {0, 5}};
    const PixelChannel display[] = {f.red, f.green, f.blue};
    std::uint32_t value = 0;
    for (unsigned bit = 0; bit < f.alpha.length; ++bit) value |= 1u << (f.alpha.offset + bit);
    for (int c = 0; c < 3; ++c) {
        const unsigned channel = pixel >> demo[c].offset & ((1u << demo[c].length) - 1);
        value |= ReferenceReplicatedBits(channel, static_cast<int>(demo[c].length), static_cast<int>(display[c].length))
                 << display[c].offset;
    }
    return value;
}

class FrameOnDisplay : public testing::TestWithParam<DisplayCase> {};

TEST_P(FrameOnDisplay, IsWidenedScaledAndCentredAndWritesNothingElse) {
    const DisplayCase& c = GetParam();
    const unsigned bytes = c.format.bits_per_pixel / 8;
    const unsigned scale = LargestScale(c.width, c.height);
    ASSERT_GE(scale, 1u);
    EXPECT_TRUE(kScreenWidth * (scale + 1) > c.width || kScreenHeight * (scale + 1) > c.height);
    const PicturePlacement place = CentredPicture(c.width, c.height, scale);
    const unsigned right = c.width - place.left - kScreenWidth * scale;
    const unsigned bottom = c.height - place.top - kScreenHeight * scale;
    EXPECT_TRUE(right == place.left || right == place.left + 1) << place.left << " " << right;
    EXPECT_TRUE(bottom == place.top || bottom == place.top + 1) << place.top << " " << bottom;

    std::vector<unsigned char> memory(static_cast<std::size_t>(c.line_bytes) * c.height, kUntouched);
    const std::vector<std::uint16_t> frame = EveryValueFrame();
    auto widening = std::make_unique<FrameWidening>(c.format, scale);
    widening->Draw(frame.data(), memory.data() + place.top * c.line_bytes + place.left * bytes, c.line_bytes);

    int wrong = 0;
    for (unsigned y = 0; y < c.height && wrong < 5; ++y)
        for (unsigned x = 0; x < c.line_bytes / bytes && wrong < 5; ++x) {
            const bool inside = x >= place.left && x < place.left + kScreenWidth * scale && y >= place.top &&
                                y < place.top + kScreenHeight * scale;
            const unsigned char* at = memory.data() + y * c.line_bytes + x * bytes;
            std::uint32_t found = 0, expected = 0;
            for (unsigned b = 0; b < bytes; ++b) {
                found |= static_cast<std::uint32_t>(at[b]) << 8 * b;
                expected |= static_cast<std::uint32_t>(kUntouched) << 8 * b;
            }
            if (inside) {
                const unsigned frame_x = (x - place.left) / scale, frame_y = (y - place.top) / scale;
                expected = Reference(frame[frame_y * kScreenWidth + frame_x], c.format);
            }
            if (found != expected) {
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << found << " instead of " << expected;
                ++wrong;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FrameOnDisplay,
    testing::Values(
        // Lines of 700 bytes: 30 beyond the visible 335 pixels, and not a
        // whole number of pixels.
        DisplayCase{"RGB565_335x250_in_700_byte_lines", {16, {11, 5}, {5, 6}, {0, 5}}, 335, 250, 700},
        DisplayCase{"BGR565_640x480", {16, {0, 5}, {5, 6}, {11, 5}}, 640, 480, 1280},
        DisplayCase{"XRGB1555_720x720", {16, {10, 5}, {5, 5}, {0, 5}}, 720, 720, 1440},
        DisplayCase{"XRGB8888_1024x768_in_4096_byte_lines", {32, {16, 8}, {8, 8}, {0, 8}}, 1024, 768, 4096},
        DisplayCase{"XBGR8888_321x241", {32, {0, 8}, {8, 8}, {16, 8}}, 321, 241, 1284},
        DisplayCase{"RGB888_963x722", {24, {16, 8}, {8, 8}, {0, 8}}, 963, 722, 2889},
        DisplayCase{"XRGB2101010_1280x720", {32, {20, 10}, {10, 10}, {0, 10}}, 1280, 720, 5120},
        // A web page's canvas: bytes R, G, B, A.
        DisplayCase{"ABGR8888_320x240", {32, {0, 8}, {8, 8}, {16, 8}, false, {24, 8}}, 320, 240, 1280}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

// An image of any size, rows of an odd width too, drawn at a scale into a
// picture whose lines are wider than it: every pixel of the picture holds
// its image pixel widened, and nothing past the picture's right edge or
// below it is written.
struct ImageCase {
    const char* name;
    PixelFormat format;
    unsigned width, height;
};

void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

class ImageAtScale : public testing::TestWithParam<std::tuple<ImageCase, unsigned>> {};

TEST_P(ImageAtScale, IsWidenedIntoSquaresOfTheScaleAndWritesNothingElse) {
    const auto& [c, scale] = GetParam();
    const unsigned bytes = c.format.bits_per_pixel / 8;
    constexpr unsigned kMargin = 3;  // unwritten pixels right of and below the picture
    const unsigned width = c.width * scale + kMargin, height = c.height * scale + kMargin;
    const unsigned long line_bytes = width * bytes;
    // The pixels step through the values with a stride that is odd, so
    // every one appears in an image of 65536 pixels.
    std::vector<std::uint16_t> image(static_cast<std::size_t>(c.width) * c.height);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint16_t>(i * 40503 + 7);
    std::vector<unsigned char> memory(line_bytes * height, kUntouched);

    const auto widening = std::make_unique<FrameWidening>(c.format, scale);
    widening->Draw(image.data(), c.width, c.height, memory.data(), line_bytes);

    int wrong = 0;
    for (unsigned y = 0; y < height && wrong < 5; ++y)
        for (unsigned x = 0; x < width && wrong < 5; ++x) {
            const unsigned char* at = memory.data() + y * line_bytes + x * bytes;
            std::uint32_t found = 0, expected = 0;
            for (unsigned b = 0; b < bytes; ++b) {
                found |= static_cast<std::uint32_t>(at[b]) << 8 * b;
                expected |= static_cast<std::uint32_t>(kUntouched) << 8 * b;
            }
            if (x < c.width * scale && y < c.height * scale)
                expected = Reference(image[(y / scale) * c.width + x / scale], c.format);
            if (found != expected) {
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << found << " instead of " << expected;
                ++wrong;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ImageAtScale,
    testing::Combine(testing::Values(
                         // The PNG writer's rows: bytes R, G, B, and with alpha.
                         ImageCase{"RGB8_256x256", {24, {0, 8}, {8, 8}, {16, 8}}, 256, 256},
                         ImageCase{"RGB8_1x1", {24, {0, 8}, {8, 8}, {16, 8}}, 1, 1},
                         ImageCase{"RGBA8_1920x2", {32, {0, 8}, {8, 8}, {16, 8}, false, {24, 8}}, 1920, 2},
                         // A video's frames, in the demo's own pixels; rows of odd widths.
                         ImageCase{"RGB565_321x3", {16, {11, 5}, {5, 6}, {0, 5}}, 321, 3},
                         ImageCase{"XRGB8888_7x5", {32, {16, 8}, {8, 8}, {0, 8}}, 7, 5}),
                     testing::Values(1u, 2u, 3u, 4u, 5u, 7u)),
    [](const testing::TestParamInfo<std::tuple<ImageCase, unsigned>>& info) {
        return std::string(std::get<0>(info.param).name) + "_x" + std::to_string(std::get<1>(info.param));
    });

// The scale asked for where it fits, else one line saying what fits; by
// default the largest, up to the largest drawn.
struct ScaleCase {
    unsigned requested, width, height;
    unsigned chosen;
    const char* refusal;
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.requested << " on " << c.width << "x" << c.height; }

class Scales : public testing::TestWithParam<ScaleCase> {};

TEST_P(Scales, AreTheOneAskedForWhereItFitsElseTheLargest) {
    MessageLine reason;
    EXPECT_EQ(ChosenScale(GetParam().requested, GetParam().width, GetParam().height, reason), GetParam().chosen);
    EXPECT_EQ(reason.text(), std::string(GetParam().refusal));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Scales,
    testing::Values(ScaleCase{0, 1920, 1080, 4, ""}, ScaleCase{0, 320, 240, 1, ""}, ScaleCase{0, 959, 720, 2, ""},
                    ScaleCase{2, 1920, 1080, 2, ""}, ScaleCase{4, 1920, 1080, 4, ""},
                    ScaleCase{5, 1920, 1080, 0, "scale 5 does not fit the visible area 1920x1080 (at most 4)"},
                    ScaleCase{0, 16000, 12000, kLargestDrawnScale, ""}));

}  // namespace
