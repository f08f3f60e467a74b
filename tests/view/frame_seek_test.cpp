// Where each seeking key of the viewer goes from a frame: the playlist's
// entries across a cycle's end, a second and a frame either way, and the
// ends of the frames it can reach.
#include "frontends/view/frame_seek.h"

#include "frontends/player/demo_player.h"

#include <gtest/gtest.h>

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
                    SeekCase{Seek::second_on, kFurthestFrame - 10, 60, kFurthestFrame},
                    SeekCase{Seek::next_entry, kFurthestFrame, 60, kFurthestFrame}));

}  // namespace
