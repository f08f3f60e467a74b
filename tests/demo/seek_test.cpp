// Where each seeking key goes from a frame: the playlist's entries across
// a cycle's end, a second and a frame either way, and the ends of the
// frames a program can reach, where a key on never goes back.
#include "driver/player.h"

#include "line/line_variants.h"
#include "screen/screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SeekCase {
    Seek seek;
    long long from;
    int frames_per_second;
    long long to;
};

void PrintTo(const SeekCase& c, std::ostream* os) {
    *os << "seek " << static_cast<int>(c.seek) << " from " << c.from << " at " << c.frames_per_second << " fps";
}

class SeekTargets : public testing::TestWithParam<SeekCase> {};

TEST_P(SeekTargets, AreWhereTheKeySays) {
    EXPECT_EQ(SeekTarget(GetParam().seek, GetParam().from, GetParam().frames_per_second), GetParam().to);
}

// The entries begin at frames 0, 1000, 2000, 4500 and 5250 of each cycle of
// 7250.
INSTANTIATE_TEST_SUITE_P(
    Keys, SeekTargets,
    testing::Values(SeekCase{Seek::next_entry, 0, 60, 1000}, SeekCase{Seek::next_entry, 1999, 60, 2000},
                    SeekCase{Seek::next_entry, 2000, 60, 4500}, SeekCase{Seek::next_entry, 7249, 60, 7250},
                    SeekCase{Seek::previous_entry, 1500, 60, 0}, SeekCase{Seek::previous_entry, 4500, 60, 2000},
                    SeekCase{Seek::previous_entry, 7250, 60, 5250}, SeekCase{Seek::previous_entry, 999, 60, 0},
                    SeekCase{Seek::program_start, 123456, 60, 0}, SeekCase{Seek::second_on, 1500, 60, 1560},
                    SeekCase{Seek::second_back, 1500, 60, 1440}, SeekCase{Seek::second_on, 1500, 30, 1530},
                    SeekCase{Seek::second_back, 40, 60, 0}, SeekCase{Seek::frame_on, 1500, 60, 1501},
                    SeekCase{Seek::frame_back, 1500, 60, 1499}, SeekCase{Seek::frame_back, 0, 60, 0},
                    SeekCase{Seek::second_on, kLastFrame - 10, 60, kLastFrame},
                    SeekCase{Seek::next_entry, kLastFrame, 60, kLastFrame},
                    SeekCase{Seek::frame_on, kLastFrame, 60, kLastFrame},
                    SeekCase{Seek::next_entry, 1'000'000'137, 60, 1'000'000'750},
                    SeekCase{Seek::frame_on, 1'000'000'137, 60, 1'000'000'138},
                    SeekCase{Seek::second_on, 1'000'000'137, 60, 1'000'000'197}));

// The player plays up to kLastFrame and no further, and goes no further
// either.
TEST(Player, StopsAtTheLastFrame) {
    SelectLinePrimitives();
    Player player;
    player.GoTo(kLastFrame + 5);
    EXPECT_EQ(player.next_frame(), kLastFrame);
    ASSERT_TRUE(player.has_next_frame());
    std::vector<std::uint16_t> framebuffer(kScreenWidth * kScreenHeight);
    player.PlayNext(framebuffer.data());
    EXPECT_FALSE(player.has_next_frame());
    EXPECT_EQ(player.shown_frame(), kLastFrame);
    player.GoTo(Seek::frame_on, 60);
    EXPECT_EQ(player.next_frame(), kLastFrame);
}

}  // namespace
