// The viewer's accepted command lines and the options they give. (What it
// does with rejected ones is in viewer_cli_test.cpp.)
#include "frontends/view/view_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Parses command lines the viewer accepts and compares the resulting options with a table, then
// checks that a rejected one names its argument. Each row holds the arguments without the program
// name and the four values expected after reading them. Options that a row does not mention must
// come out at their defaults, so every row also tests those.
struct AcceptedCase {
    std::vector<const char*> arguments;
    int scale;
    bool fullscreen;
    int fps;
    long long start;
};

void PrintTo(const AcceptedCase& c, std::ostream* os) {
    *os << "playfield-view";
    for (const char* argument : c.arguments) *os << " " << argument;
}

class AcceptedViewOptions : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedViewOptions, GiveTheseOptions) {
    // The reader gets a full argv, program name first, as main would.
    std::vector<const char*> argv = {"playfield-view"};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    ViewOptions options;
    // An empty string means success; otherwise it is the complaint, which gtest prints.
    ASSERT_EQ(ViewCommandLine(options).Read(static_cast<int>(argv.size()), argv.data()), "");
    EXPECT_EQ(options.scale, GetParam().scale);
    EXPECT_EQ(options.fullscreen, GetParam().fullscreen);
    EXPECT_EQ(options.fps, GetParam().fps);
    // A start left unset counts as 0, which is what rows without --start expect.
    EXPECT_EQ(options.start.value_or(0), GetParam().start);
}

// A repeated option takes its last value, so --fps 30 followed by --fps 50 gives 50. Scale 16,
// 1000 fps and start 9007199254740991 are upper limits: viewer_cli_test.cpp has the next value of
// each rejected.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, AcceptedViewOptions,
    ::testing::Values(AcceptedCase{{}, 3, false, 60, 0},
                      AcceptedCase{{"--scale", "1"}, 1, false, 60, 0},
                      AcceptedCase{{"--scale=16", "--fps=0"}, 16, false, 0, 0},
                      AcceptedCase{{"--fullscreen", "--fps", "1000"}, 3, true, 1000, 0},
                      AcceptedCase{{"--fps", "30", "--scale", "2", "--fps", "50"}, 2, false, 50, 0},
                      AcceptedCase{{"--start", "1000000000"}, 3, false, 60, 1'000'000'000},
                      AcceptedCase{{"--start", "9007199254740991"}, 3, false, 60, 9'007'199'254'740'991}));

TEST(RejectedViewOptions, NameTheArgumentAtFault) {
    const char* argv[] = {"playfield-view", "--fps", "fast"};
    ViewOptions options;
    const std::string error = ViewCommandLine(options).Read(3, argv);
    EXPECT_NE(error.find("--fps"), std::string::npos) << error;
    EXPECT_NE(error.find("'fast'"), std::string::npos) << error;
}

}  // namespace
