// RGB565 survives the trip through PNG exactly, for every one of the 65536
// values, as an opaque picture and as a foreground with alpha.
#include "hosted/png565.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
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

}  // namespace
