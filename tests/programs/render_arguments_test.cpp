// playfield-render refuses bad arguments with the reason, one line
// pointing to --help and status 2, and writes nothing; the usage it is
// asked for goes to standard output, or one line says why it could not.
#include "tests/programs/programs.h"
#include "tests/support/child_process.h"
#include "tests/support/output_targets.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs the renderer as a child process and judges it by its exit status, its two output streams
// and the files it leaves. A table of refused command lines goes through one parameterized check
// on the form of the refusal, while separate tests pin the wording at the frame limit, the
// accepted spellings and a help text that cannot be delivered. Status 2 means the arguments were
// refused, 1 that the output failed and 0 success. Tests that need a place for files make their
// own scratch directory, so the cases share no state and run in any order.
struct BadArguments {
    const char* why;
    // The rows leave out the program's name, which the tests that build their own command line put
    // first.
    std::vector<std::string> arguments;  // "@" stands for the scratch output path
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadArguments; without it a failing case would be shown as raw bytes.
void PrintTo(const BadArguments& bad, std::ostream* os) { *os << bad.why; }

class RenderArguments : public testing::TestWithParam<BadArguments> {};

TEST_P(RenderArguments, SayWhyAndPointToHelpAndExitTwoWritingNothing) {
    ScratchDirectory scratch;
    const Finished run = RunToEnd(WithPath(GetParam().arguments, scratch / "out"));

    EXPECT_EQ(run.exit_code, 2);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check.
    EXPECT_EQ(run.err.rfind("playfield-render: ", 0), 0u) << run.err;
    // Two newlines are one for the reason and one for the pointer to --help; a reason that ran
    // over two lines would make three.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
    // The newline that opens this suffix makes the pointer a line of its own, not the tail of the
    // reason.
    EXPECT_TRUE(run.err.ends_with("\nplayfield-render: 'playfield-render --help' shows the usage\n")) << run.err;
    EXPECT_EQ(run.err.find("usage:"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    // The output path lies inside the scratch directory, so even an empty file or directory made
    // before the refusal would show here.
    EXPECT_EQ(ListDirectory(scratch.path()), std::vector<std::string>{});
}

// Rows sit close to the limits they test: starting at 9007199254740990, 3 frames end at
// 9007199254740990 + 3 - 1 = 9007199254740992, one past the last, though each number alone is
// allowed. The cycle count 9999999999999 is below that frame limit, so checking the bare number
// against it would not refuse the row. A repeated --scale has equal values, so the repetition
// itself is refused, not a conflict. With no name generator the cases are numbered by position,
// and a row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Table, RenderArguments,
    testing::Values(BadArguments{"no arguments", {}},
                    BadArguments{"no --out", {"--frames", "3"}},
                    BadArguments{"unknown option", {"--out", "@", "--speed", "2"}},
                    BadArguments{"stray word", {"--out", "@", "extra"}},
                    BadArguments{"option without its value", {"--out"}},
                    BadArguments{"value missing at the end", {"--out", "@", "--frames"}},
                    BadArguments{"zero frames", {"--frames", "0", "--out", "@"}},
                    BadArguments{"zero cycles", {"--cycles", "0", "--out", "@"}},
                    BadArguments{"frames and cycles", {"--frames", "2", "--cycles", "1", "--out", "@"}},
                    BadArguments{"cycles beyond any run", {"--cycles", "9999999999999", "--out", "@"}},
                    BadArguments{"negative start", {"--start", "-1", "--out", "@"}},
                    BadArguments{"negative zero start", {"--start=-0", "--out", "@"}},
                    BadArguments{"signed frames", {"--frames", "+2", "--out", "@"}},
                    BadArguments{"number with trailing text", {"--frames", "3x", "--out", "@"}},
                    BadArguments{"empty number", {"--start", "", "--out", "@"}},
                    BadArguments{"number beyond any run", {"--start", "99999999999999999999", "--out", "@"}},
                    BadArguments{"start no run could reach", {"--start", "9007199254740992", "--out", "@"}},
                    BadArguments{"frames no run could write", {"--frames", "9007199254740992", "--out", "@"}},
                    BadArguments{"frames past the last frame", {"--start", "9007199254740990", "--frames", "3", "--out", "@"}},
                    BadArguments{"one png file for several frames", {"--frames", "2", "--out", "@.png"}},
                    BadArguments{"one png file for a cycle", {"--cycles", "1", "--out", "@.PNG"}},
                    BadArguments{"an image of a kind it does not write", {"--out", "@.jpg"}},
                    BadArguments{"such an image in capitals, for frames", {"--frames", "3", "--out", "@.JPEG"}},
                    BadArguments{"a video of a kind it does not write", {"--out", "@.mkv"}},
                    BadArguments{"png frames under such a name", {"--format", "png", "--out", "@.webp"}},
                    BadArguments{"scale zero", {"--scale", "0", "--out", "@"}},
                    BadArguments{"scale beyond sixteen", {"--scale", "17", "--out", "@.mp4"}},
                    BadArguments{"scale of raw frames", {"--scale", "2", "--format", "rgb565", "--out", "@"}},
                    BadArguments{"scale given twice", {"--scale", "2", "--scale", "2", "--out", "@"}},
                    BadArguments{"scale given twice, spelt both ways", {"--scale=2", "--scale", "2", "--out", "@"}},
                    BadArguments{"scale with the contact sheet", {"--contact-sheet", "@", "--scale", "2"}},
                    BadArguments{"unknown format", {"--format", "jpeg", "--out", "@"}},
                    BadArguments{"option given twice", {"--frames", "2", "--frames", "3", "--out", "@"}},
                    BadArguments{"empty output path", {"--out", ""}},
                    BadArguments{"png to standard output", {"--format", "png", "--out", "-"}},
                    BadArguments{"export with frame options", {"--export-assets", "@", "--frames", "2"}},
                    BadArguments{"export and contact sheet", {"--export-assets", "@", "--contact-sheet", "@"}}));

// The usage says how far the frames reach, the last frame every program
// reaches, and a value beyond is refused in the same words.
TEST(RenderArgumentBounds, TheUsageStatesThem) {
    const Finished help = RunToEnd({kRenderProgram, "--help"});
    ASSERT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("N + K - 1 is at most 9007199254740991"), std::string::npos) << help.out;
    const Finished beyond = RunToEnd({kRenderProgram, "--start", "9007199254740992", "--out", "-"});
    EXPECT_EQ(beyond.exit_code, 2);
    EXPECT_TRUE(beyond.err.starts_with("playfield-render: --start needs a whole number from 0 to 9007199254740991,"))
        << beyond.err;
    // This start is itself the last allowed frame, so only the sum can be refused:
    // 9007199254740991 + 2 - 1 is one too many.
    const Finished past = RunToEnd({kRenderProgram, "--start", "9007199254740991", "--frames", "2", "--out", "-"});
    EXPECT_EQ(past.exit_code, 2);
    EXPECT_TRUE(past.err.starts_with("playfield-render: frames 9007199254740991 to 9007199254740992 reach past frame "
                                     "9007199254740991, the last any program reaches"))
        << past.err;
}

// Either spelling of a value, and --help after other options.
TEST(RenderArgumentSpelling, TakesAValueAfterAnEqualsSignAndHelpAfterOptions) {
    ScratchDirectory scratch;
    const Finished equals = RunToEnd({kRenderProgram, "--start=1500", "--scale=2", "--out=" + (scratch / "shot.png")});
    EXPECT_EQ(equals.exit_code, 0) << equals.err;
    EXPECT_EQ(ListDirectory(scratch.path()), std::vector<std::string>{"shot.png"});
    // Neither command line has --out, which is refused without --help, so help must win over the
    // missing output. The second also shows that -h is not taken as part of the separate value
    // before it.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{kRenderProgram, "--scale=2", "--help"},
          std::vector<std::string>{kRenderProgram, "--scale", "2", "-h"}}) {
        const Finished help = RunToEnd(arguments);
        EXPECT_EQ(help.exit_code, 0) << help.err;
        EXPECT_EQ(help.out.rfind("usage: playfield-render", 0), 0u) << help.out;
    }
}

class RenderHelp : public testing::TestWithParam<DeadEnd> {};

TEST_P(RenderHelp, ThatCannotBeWrittenIsOneLineAndStatusOne) {
    ScratchDirectory scratch;
    ChildOptions options;
    // This fills in the options, so it must come before the run; a text returned says why this
    // dead end cannot be had here, and the case is skipped, not failed.
    const std::string unavailable = SendStandardOutputTo(GetParam(), scratch, options);
    if (!unavailable.empty()) GTEST_SKIP() << unavailable;
    const Finished run = RunToEnd({kRenderProgram, "--help"}, options);

    EXPECT_EQ(run.exit_code, 1);
    // Comparing the whole text also rules out the pointer to --help, which belongs to refused
    // arguments.
    EXPECT_EQ(run.err, std::string("playfield-render: cannot write to standard output: ") + DeadEndReason(GetParam()) + "\n");
}

// The generator puts the dead end's name in the test's name, where GoogleTest takes only letters,
// digits and underscores and wants no duplicates.
INSTANTIATE_TEST_SUITE_P(Table, RenderHelp, testing::Values(DeadEnd::closed, DeadEnd::full_device),
                         [](const testing::TestParamInfo<DeadEnd>& info) { return DeadEndName(info.param); });

}  // namespace
