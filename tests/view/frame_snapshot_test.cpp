// F12 snapshot files: the name never replaces an existing file, and the
// PNG holds the framebuffer exactly.
#include "frame_snapshot.h"
#include "support/scratch_directory.h"

#include "files/png565.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class SnapshotDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(directory_.path());
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    static void Touch(const std::string& name) { std::ofstream(name) << "taken"; }

    ScratchDirectory directory_;
    std::filesystem::path previous_;
};

TEST_F(SnapshotDirectory, NamesTheFrameAndSkipsEveryNameAlreadyTaken) {
    EXPECT_EQ(FreeSnapshotName(42), "playfield-frame-000042.png");
    EXPECT_EQ(FreeSnapshotName(1234567), "playfield-frame-1234567.png");
    Touch("playfield-frame-000042.png");
    EXPECT_EQ(FreeSnapshotName(42), "playfield-frame-000042-2.png");
    Touch("playfield-frame-000042-2.png");
    std::filesystem::create_symlink("nowhere", "playfield-frame-000042-3.png");
    EXPECT_EQ(FreeSnapshotName(42), "playfield-frame-000042-4.png");
}

TEST_F(SnapshotDirectory, WritesTheFramebufferExactlyAndLeavesNoPartialFile) {
    std::vector<std::uint16_t> framebuffer(320 * 240);
    for (std::size_t i = 0; i < framebuffer.size(); ++i) framebuffer[i] = static_cast<std::uint16_t>(i * 40503u);
    ASSERT_EQ(SaveSnapshot(framebuffer.data(), "shot.png"), "");
    Image565 read;
    std::vector<std::uint8_t> alpha;
    ASSERT_EQ(ReadPng565("shot.png", read, alpha), "");
    EXPECT_EQ(read.width, 320);
    EXPECT_EQ(read.height, 240);
    EXPECT_FALSE(read.foreground) << "an opaque frame has no alpha channel";
    EXPECT_TRUE(read.pixels == framebuffer);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

TEST_F(SnapshotDirectory, ReportsAnUnwritablePlace) {
    std::vector<std::uint16_t> framebuffer(320 * 240);
    EXPECT_NE(SaveSnapshot(framebuffer.data(), "missing-directory/shot.png"), "");
}

}  // namespace
