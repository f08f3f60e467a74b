// F12 snapshot files: the name never replaces an existing file, nor does
// the write, whatever stands there; the PNG holds the framebuffer exactly;
// a place that cannot take it gets one line.
#include "frontends/view/frame_snapshot.h"
#include "tests/support/output_targets.h"
#include "tests/support/scratch_directory.h"

#include "hosted/png565.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// Runs the snapshot code in scratch directories and checks the returned error, the pixels read
// back and the directory's final entries. The fixture makes a fresh directory the working
// directory, because FreeSnapshotName gives bare names that are looked up there, and returns to
// the previous one before the scratch directory is removed. The table tests instead pass
// SaveSnapshot the path of a prepared OutputTarget, bypassing the choice of a free name, so the
// write itself has to refuse an occupied one.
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
    // Six digits are a minimum width; a longer frame number is kept whole.
    EXPECT_EQ(FreeSnapshotName(1234567), "playfield-frame-1234567.png");
    Touch("playfield-frame-000042.png");
    EXPECT_EQ(FreeSnapshotName(42), "playfield-frame-000042-2.png");
    Touch("playfield-frame-000042-2.png");
    // The link leads nowhere, so a check that follows links would take this name for free.
    std::filesystem::create_symlink("nowhere", "playfield-frame-000042-3.png");
    EXPECT_EQ(FreeSnapshotName(42), "playfield-frame-000042-4.png");
}

TEST_F(SnapshotDirectory, WritesTheFramebufferExactlyAndLeavesNoPartialFile) {
    std::vector<std::uint16_t> framebuffer(320 * 240);
    // The multiplier is odd, so the first 65,536 of the 76,800 pixels take every 16-bit value
    // once, and a bit lost in any channel shows up.
    for (std::size_t i = 0; i < framebuffer.size(); ++i) framebuffer[i] = static_cast<std::uint16_t>(i * 40503u);
    ASSERT_EQ(SaveSnapshot(framebuffer.data(), "shot.png"), "");
    Image565 read;
    std::vector<std::uint8_t> alpha;
    ASSERT_EQ(ReadPng565("shot.png", read, alpha), "");
    EXPECT_EQ(read.width, 320);
    EXPECT_EQ(read.height, 240);
    EXPECT_FALSE(read.foreground) << "an opaque frame has no alpha channel";
    EXPECT_TRUE(read.pixels == framebuffer);
    // One entry means only shot.png; a temporary file left behind would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

TEST_F(SnapshotDirectory, ReportsAnUnwritablePlace) {
    std::vector<std::uint16_t> framebuffer(320 * 240);
    EXPECT_NE(SaveSnapshot(framebuffer.data(), "missing-directory/shot.png"), "");
}

struct SnapshotTarget {
    TargetKind kind;
    // The end of the expected message, after the path and a colon.
    const char* complaint;  // empty: saved
};

void PrintTo(const SnapshotTarget& t, std::ostream* os) { *os << TargetKindName(t.kind); }

class SnapshotTargets : public ::testing::TestWithParam<SnapshotTarget> {};

// Whatever took the name after it was chosen stays as it was, and a link
// where the old temporary name was is not followed.
TEST_P(SnapshotTargets, SavesOnlyWhereNothingIs) {
    OutputTarget target(GetParam().kind, "playfield-frame-000007.png");
    if (!target.unavailable().empty()) GTEST_SKIP() << target.unavailable();
    // A FIFO is not read: its reader is the case's.
    const std::string before = GetParam().kind == TargetKind::fifo ? "" : ReadFile(target.path());
    std::vector<std::uint16_t> framebuffer(320 * 240, 0x1234);
    const std::string error = SaveSnapshot(framebuffer.data(), target.path());
    // Has to follow the save, since it ends the FIFO's reader; the bytes it got are not compared.
    target.TakeStream();

    if (*GetParam().complaint == '\0') {
        EXPECT_EQ(error, "");
        Image565 read;
        std::vector<std::uint8_t> alpha;
        ASSERT_EQ(ReadPng565(target.path(), read, alpha), "");
        EXPECT_TRUE(read.pixels == framebuffer);
    } else {
        EXPECT_EQ(error, "cannot write " + target.path() + ": " + GetParam().complaint);
        if (GetParam().kind != TargetKind::fifo) {
            // Where no readable file stood, both reads are empty, and the listing below is what
            // shows that none was left behind.
            EXPECT_EQ(ReadFile(target.path()), before);
        }
    }
    // The fixtures already include a target that existed beforehand, so the name is added only for
    // a successful save. On the full disk this also demands that no partial file remains.
    std::vector<std::string> expected = target.fixtures();
    if (*GetParam().complaint == '\0') expected.push_back("playfield-frame-000007.png");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ListDirectory(target.place()), expected);
    // Catches a write through a link, such as the planted .part one, whose victim lies outside the
    // place.
    EXPECT_TRUE(target.ElsewhereUnchanged());
}

// Both links are refused alike, whether or not they lead to a file.
INSTANTIATE_TEST_SUITE_P(
    Table, SnapshotTargets,
    ::testing::Values(SnapshotTarget{TargetKind::absent, ""}, SnapshotTarget{TargetKind::planted_link, ""},
                      SnapshotTarget{TargetKind::regular_file, "it already exists"},
                      SnapshotTarget{TargetKind::symbolic_link, "it already exists"},
                      SnapshotTarget{TargetKind::dangling_link, "it already exists"},
                      SnapshotTarget{TargetKind::fifo, "it already exists"},
                      SnapshotTarget{TargetKind::read_only_directory, "Read-only file system"},
                      SnapshotTarget{TargetKind::full_disk, "No space left on device"}),
    [](const ::testing::TestParamInfo<SnapshotTarget>& info) { return std::string(TargetKindName(info.param.kind)); });

}  // namespace
