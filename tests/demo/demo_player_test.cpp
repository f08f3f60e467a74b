// The in-memory player: frames counted from program start, the effect of
// each, a player made after RestartDemo() playing the first frames again,
// and a skip forward or back rendering the frame that playing renders.
#include "frontends/player/demo_player.h"

#include "screen/screen.h"
#include "tests/effects/engine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using DemoPlayerTest = EngineTest;

std::vector<std::uint16_t> Copy(const DemoPlayer& player) {
    return {player.frame(), player.frame() + kScreenWidth * kScreenHeight};
}

TEST_F(DemoPlayerTest, RestartPlaysFromTheFirstFrameAgain) {
    DemoPlayer player;
    std::vector<std::vector<std::uint16_t>> first;
    for (int n = 0; n < 3; ++n) {
        player.RenderNextFrame();
        first.push_back(Copy(player));
    }
    for (int n = 3; n < playlist[0].frames + 1; ++n) player.RenderNextFrame();
    EXPECT_EQ(player.next_frame(), playlist[0].frames + 1);
    EXPECT_STREQ(player.effect_name(), playlist[1].effect->name);

    RestartDemo();
    DemoPlayer again;
    EXPECT_EQ(again.next_frame(), 0);
    for (int n = 0; n < 3; ++n) {
        again.RenderNextFrame();
        EXPECT_EQ(Copy(again), first[n]) << "frame " << n;
        EXPECT_STREQ(again.effect_name(), playlist[0].effect->name);
    }
}

TEST_F(DemoPlayerTest, SkipToRendersTheFramePlayingRenders) {
    DemoPlayer player;
    std::vector<std::vector<std::uint16_t>> played;
    for (int n = 0; n <= playlist[0].frames; ++n) {
        player.RenderNextFrame();
        played.push_back(Copy(player));
    }
    for (const int n : {playlist[0].frames, 3}) {
        player.SkipTo(n);
        EXPECT_EQ(player.next_frame(), n);
        player.RenderNextFrame();
        EXPECT_EQ(player.next_frame(), n + 1);
        EXPECT_EQ(Copy(player), played[n]) << "frame " << n;
        EXPECT_STREQ(player.effect_name(), playlist[n == 3 ? 0 : 1].effect->name);
    }
}

}  // namespace
