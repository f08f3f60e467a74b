// playfield-render refuses bad arguments with the usage and status 2, and
// writes nothing.
#include "support/child_process.h"
#include "programs.h"

#include <gtest/gtest.h>

namespace {

struct BadArguments {
    const char* why;
    std::vector<std::string> arguments;  // "@" stands for the scratch output path
};

void PrintTo(const BadArguments& bad, std::ostream* os) { *os << bad.why; }

class RenderArguments : public testing::TestWithParam<BadArguments> {};

TEST_P(RenderArguments, PrintUsageAndExitTwoWritingNothing) {
    ScratchDirectory scratch;
    const Finished run = RunToEnd(WithPath(GetParam().arguments, scratch / "out"));

    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("usage: playfield-render"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ListDirectory(scratch.path()), std::vector<std::string>{});
}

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
                    BadArguments{"cycles beyond any run", {"--cycles", "999999999999", "--out", "@"}},
                    BadArguments{"negative start", {"--start", "-1", "--out", "@"}},
                    BadArguments{"number with trailing text", {"--frames", "3x", "--out", "@"}},
                    BadArguments{"empty number", {"--start", "", "--out", "@"}},
                    BadArguments{"number beyond any run", {"--start", "99999999999999999999", "--out", "@"}},
                    BadArguments{"unknown format", {"--format", "jpeg", "--out", "@"}},
                    BadArguments{"option given twice", {"--frames", "2", "--frames", "3", "--out", "@"}},
                    BadArguments{"empty output path", {"--out", ""}},
                    BadArguments{"png to standard output", {"--format", "png", "--out", "-"}},
                    BadArguments{"export with frame options", {"--export-assets", "@", "--frames", "2"}},
                    BadArguments{"export and contact sheet", {"--export-assets", "@", "--contact-sheet", "@"}}));

}  // namespace
