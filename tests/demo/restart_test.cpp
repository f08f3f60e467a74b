// RestartDemo() puts the whole engine back at program start: after a whole
// cycle and more of the playlist, and with the image table pointing
// elsewhere, the frames played again from a fresh position are the frames
// of program start.
#include "driver/playlist.h"
#include "line/line_variants.h"
#include "tests/effects/engine_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using Restart = EngineTest;

// Frames across every entry and into the second cycle, where each effect
// resumes instead of starting.
const long long kCheckpoints[] = {0, 1, 999, 1000, 2000, 4500, 5250, 7249, 7250};

std::map<long long, Frame> PlayToTheLastCheckpoint() {
    std::map<long long, Frame> frames;
    Frame framebuffer(kScreenWidth * kScreenHeight);
    PlaylistPosition position;
    for (long long n = 0; n <= kCheckpoints[std::size(kCheckpoints) - 1]; ++n) {
        PlayNextFrame(position, framebuffer.data());
        if (std::find(std::begin(kCheckpoints), std::end(kCheckpoints), n) != std::end(kCheckpoints))
            frames[n] = framebuffer;
    }
    return frames;
}

TEST_F(Restart, PlaysTheFramesOfProgramStartAgain) {
    const LinePrimitives& selected_before = SelectedLinePrimitives();
    SelectLinePrimitives();
    const std::map<long long, Frame> first = PlayToTheLastCheckpoint();
    RandomImages elsewhere;
    RestartDemo();
    const std::map<long long, Frame> again = PlayToTheLastCheckpoint();
    UseLinePrimitives(selected_before);
    for (const long long n : kCheckpoints) EXPECT_EQ(FirstDifference(first.at(n), again.at(n)), -1) << "frame " << n;
}

TEST_F(Restart, PointsTheImageTableAtTheCompiledInImages) {
    RandomImages elsewhere;
    RestartDemo();
    for (const ImageInfo& image : asset_images) EXPECT_EQ(image_table.*image.table_entry, image.pixels) << image.name;
}

}  // namespace
