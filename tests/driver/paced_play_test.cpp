// The paced loop's redraw: a display given back and taken again while the
// controls waited shows the frame it showed before, drawn again, whether
// the demo is paused or playing on, and the demo goes on from there.
#include "driver/paced_play.h"
#include "screen/screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Kind = PlayCommand::Kind;

// A screen that keeps each frame shown.
class KeptScreen : public FrameScreen {
public:
    bool NextFrameMemory(std::uint16_t*& straight, MessageLine&) override {
        straight = nullptr;
        return true;
    }
    bool Show(const std::uint16_t* frame, std::int64_t, MessageLine&) override {
        shown.emplace_back(frame, frame + kScreenWidth * kScreenHeight);
        return true;
    }
    bool WaitsForBlank() const override { return false; }

    std::vector<std::vector<std::uint16_t>> shown;
};

// Controls that give one command of a script at each call, then stop, on
// a clock that moves only when the loop sleeps; and the frame numbers
// shown.
class ScriptedControls : public PlayControls {
public:
    explicit ScriptedControls(std::vector<Kind> script) : script_(std::move(script)) {}
    std::int64_t Now() override { return now_; }
    void SleepUntil(std::int64_t deadline) override { now_ = deadline > now_ ? deadline : now_; }
    PlayCommand Next(std::int64_t) override {
        if (next_ == script_.size()) return {Kind::stop};
        return {script_[next_++]};
    }
    void Shown(FrameNumber frame, int, bool) override { frames.push_back(frame); }

    std::vector<FrameNumber> frames;

private:
    std::vector<Kind> script_;
    std::size_t next_ = 0;
    std::int64_t now_ = 0;
};

struct RedrawCase {
    const char* why;
    std::vector<Kind> script;
    std::vector<FrameNumber> frames;  // told to the controls
    std::size_t redrawn;              // the frame shown again, as an index of the screen's
};

void PrintTo(const RedrawCase& c, std::ostream* os) { *os << c.why; }

class Redraws : public testing::TestWithParam<RedrawCase> {};

TEST_P(Redraws, ShowTheFrameShownAgain) {
    const RedrawCase& c = GetParam();
    Player player;
    player.GoTo(100);
    KeptScreen screen;
    ScriptedControls controls(c.script);
    static std::uint16_t frame[kScreenWidth * kScreenHeight];
    MessageLine failure;
    ASSERT_TRUE(PlayPaced(player, screen, controls, 60, frame, failure)) << failure.text();
    EXPECT_EQ(controls.frames, c.frames);
    ASSERT_GT(screen.shown.size(), c.redrawn);
    EXPECT_EQ(screen.shown[c.redrawn], screen.shown[c.redrawn - 1]) << "not the frame shown before";
}

INSTANTIATE_TEST_SUITE_P(
    Table, Redraws,
    testing::Values(
        // Shown: 100, paused, 100 again, then stopped while paused.
        RedrawCase{"while paused", {Kind::toggle_pause, Kind::none, Kind::redraw}, {100, 100, 100}, 1},
        // Shown: 100, 101, 102, 102 again, 103; a none ends each round.
        RedrawCase{"while playing", {Kind::none, Kind::none, Kind::redraw, Kind::none, Kind::none},
                   {100, 101, 102, 102, 103}, 3}));

}  // namespace
