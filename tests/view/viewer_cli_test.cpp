// How playfield-view ends before it opens a window: bad arguments, a
// request for help (also one it cannot write), and no display to open a
// window on. (The words of each fault are the shared command line's,
// tested in tests/hosted.)
#include "tests/support/output_targets.h"
#include "tests/view/viewer_launch.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs the viewer with no display reachable, so that arguments it wrongly
// accepted would end in the no-display status instead of the usage status.
// `display` is the DISPLAY it gets: none at all by default.
Finished RunWithoutDisplay(const std::vector<std::string>& arguments,
                           const std::optional<std::string>& display = std::nullopt) {
    ScratchDirectory work;
    ChildOptions options = ViewerOptions(work);
    options.environment["DISPLAY"] = display;
    options.environment["WAYLAND_DISPLAY"] = std::nullopt;
    return RunToEnd(ViewerCommand(arguments), options, std::chrono::seconds(20));
}

// No DISPLAY at all, and a DISPLAY that no X server serves.
class ViewerWithoutDisplay : public ::testing::TestWithParam<std::optional<std::string>> {};

TEST_P(ViewerWithoutDisplay, SaysSoInOneLineNamingTheRendererAndExitsWithOne) {
    const Finished outcome = RunWithoutDisplay({}, GetParam());
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    EXPECT_NE(outcome.err.find("no display"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("playfield-render"), std::string::npos) << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(Displays, ViewerWithoutDisplay,
                         ::testing::Values(std::nullopt, std::optional<std::string>(":32109")),
                         [](const ::testing::TestParamInfo<std::optional<std::string>>& info) {
                             return info.param ? std::string("DisplayNobodyServes") : std::string("NoDisplaySet");
                         });

// --help after other options, in either spelling, is still a request for
// the usage.
class ViewerHelp : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(ViewerHelp, PrintsUsageAndExitsWithZero) {
    const Finished outcome = RunWithoutDisplay(GetParam());
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.out.rfind("usage: playfield-view", 0), 0u) << outcome.out;
    EXPECT_EQ(outcome.err, "");
}

INSTANTIATE_TEST_SUITE_P(Arguments, ViewerHelp,
                         ::testing::Values(std::vector<std::string>{"--help"}, std::vector<std::string>{"-h"},
                                           std::vector<std::string>{"--scale=2", "--help"},
                                           std::vector<std::string>{"--scale", "2", "--help"}));

class ViewerHelpUnwritable : public ::testing::TestWithParam<DeadEnd> {};

TEST_P(ViewerHelpUnwritable, SaysSoInOneLineAndExitsWithOne) {
    ScratchDirectory work;
    ChildOptions options = ViewerOptions(work);
    options.environment["DISPLAY"] = std::nullopt;
    const std::string unavailable = SendStandardOutputTo(GetParam(), work, options);
    if (!unavailable.empty()) GTEST_SKIP() << unavailable;
    const Finished outcome = RunToEnd(ViewerCommand({"--help"}), options, std::chrono::seconds(20));

    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(outcome.err, std::string("playfield-view: cannot write to standard output: ") + DeadEndReason(GetParam()) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Outputs, ViewerHelpUnwritable, ::testing::Values(DeadEnd::closed, DeadEnd::full_device),
                         [](const ::testing::TestParamInfo<DeadEnd>& info) { return DeadEndName(info.param); });

class ViewerBadArguments : public ::testing::TestWithParam<std::vector<std::string>> {};

// The reason, then one line pointing to --help; the usage is for --help.
TEST_P(ViewerBadArguments, SayWhyAndPointToHelpAndExitWithTwo) {
    const Finished outcome = RunWithoutDisplay(GetParam());
    EXPECT_EQ(outcome.exit_code, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err.rfind("playfield-view: ", 0), 0u) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 2) << outcome.err;
    EXPECT_TRUE(outcome.err.ends_with("\nplayfield-view: 'playfield-view --help' shows the usage\n")) << outcome.err;
    EXPECT_EQ(outcome.err.find("usage:"), std::string::npos) << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(Arguments, ViewerBadArguments,
                         ::testing::Values(std::vector<std::string>{"--scale", "0"},
                                           std::vector<std::string>{"--scale", "17"},
                                           std::vector<std::string>{"--scale", "2x"},
                                           std::vector<std::string>{"--scale"},
                                           std::vector<std::string>{"--scale="},
                                           std::vector<std::string>{"--fps", "-1"},
                                           std::vector<std::string>{"--fps=-0"},
                                           std::vector<std::string>{"--fps", "+60"},
                                           std::vector<std::string>{"--fps=1001"},
                                           std::vector<std::string>{"--start", "9007199254740992"},
                                           std::vector<std::string>{"--fullscreen=yes"},
                                           std::vector<std::string>{"--speed", "2"},
                                           std::vector<std::string>{"demo.mp4"}));

}  // namespace
