// RGB565 survives the trip through PNG exactly, for every one of the 65536
// values, as an opaque picture and as a foreground with alpha; and the
// PNG written, read by libpng alone, holds each pixel with its channels
// widened by bit replication (tests/support/replicated_bits.h), as a
// square of the scale, pixel 0 of a foreground transparent.
#include "hosted/png565.h"
#include "tests/support/replicated_bits.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

TEST(Png565, EveryValueRoundTripsExactly) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("playfield-png565-" + std::to_string(::getpid()) + ".png")).string();
    for (const bool foreground : {false, true}) {
        SCOPED_TRACE(foreground ? "foreground" : "opaque");
        Image565 all("all", 256, 256, foreground);
        for (int i = 0; i < 65536; ++i) all.pixels[i] = static_cast<std::uint16_t>(i);
        ASSERT_EQ(WritePng565(all, path), "");
        Image565 read;
        std::vector<std::uint8_t> alpha;
        ASSERT_EQ(ReadPng565(path, read, alpha), "");
        EXPECT_EQ(read.width, 256);
        EXPECT_EQ(read.height, 256);
        EXPECT_EQ(read.foreground, foreground);
        EXPECT_EQ(read.pixels, all.pixels);
        EXPECT_EQ(alpha[0], foreground ? 0 : 255);
        EXPECT_EQ(alpha[1], 255);
    }
    std::filesystem::remove(path);
}

// The PNG at `path` as libpng reads it: 8-bit RGBA, rows packed.
std::vector<png_byte> LibpngRgba(const std::string& path, png_uint_32& width, png_uint_32& height) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    std::vector<png_byte> rgba;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return rgba;
    png.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) rgba.clear();
    width = png.width;
    height = png.height;
    return rgba;
}

class Png565Written : public testing::TestWithParam<std::tuple<bool, unsigned>> {};

TEST_P(Png565Written, HoldsEveryPixelWidenedAsASquareOfTheScale) {
    const auto [foreground, scale] = GetParam();
    // Rows of an odd width; the corners black, white, pure red and pure
    // blue, the rest stepping through the values.
    Image565 image("sample", 7, 3, foreground);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<std::uint16_t>(i * 40503 + 7);
    image.at(0, 0) = 0;
    image.at(6, 0) = 0xffff;
    image.at(0, 2) = 0xf800;
    image.at(6, 2) = 0x001f;
    ScratchDirectory scratch;
    ASSERT_EQ(WritePng565(image, scratch / "sample.png", OutputFile::Replacing::allowed, scale), "");

    png_uint_32 width = 0, height = 0;
    const std::vector<png_byte> rgba = LibpngRgba(scratch / "sample.png", width, height);
    ASSERT_FALSE(rgba.empty()) << "libpng cannot read the PNG";
    ASSERT_EQ(width, 7 * scale);
    ASSERT_EQ(height, 3 * scale);
    for (png_uint_32 y = 0; y < height; ++y)
        for (png_uint_32 x = 0; x < width; ++x) {
            const unsigned pixel = image.at(static_cast<int>(x / scale), static_cast<int>(y / scale));
            const unsigned expected[4] = {
                ReferenceReplicatedBits(pixel >> 11 & 31, 5, 8), ReferenceReplicatedBits(pixel >> 5 & 63, 6, 8),
                ReferenceReplicatedBits(pixel & 31, 5, 8), foreground && pixel == 0 ? 0u : 255u};
            const png_byte* found = &rgba[(y * width + x) * 4];
            for (int channel = 0; channel < 4; ++channel)
                ASSERT_EQ(found[channel], expected[channel])
                    << "channel " << channel << " of pixel (" << x << ", " << y << ")";
        }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Png565Written, testing::Combine(testing::Bool(), testing::Values(1u, 3u)),
                         [](const testing::TestParamInfo<std::tuple<bool, unsigned>>& info) {
                             return std::string(std::get<0>(info.param) ? "Foreground" : "Opaque") + "_x" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
