// playfield-render's PNG pictures byte for byte: frames at scale 1 and 3
// in two effects (screen4, screen2) and the contact sheet, each file's SHA-256 (as sha256sum
// gives it) the digest it has had since the pictures were first enlarged
// and widened this way. A digest that changes means a picture changed, or
// Debian's libpng or zlib now encode the same pixels into other bytes;
// the suites that read the pixels back tell which.
#include "tests/programs/programs.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>

namespace {

struct DigestCase {
    const char* name;
    std::vector<std::string> arguments;  // "@" is the output's path
    const char* sha256;
};

void PrintTo(const DigestCase& c, std::ostream* os) { *os << c.name; }

class RenderDigests : public testing::TestWithParam<DigestCase> {};

TEST_P(RenderDigests, ThePngIsTheSameByteForByte) {
    ScratchDirectory scratch;
    const std::string path = scratch / "picture.png";
    const Finished run = RunToEnd(WithPath(GetParam().arguments, path));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Finished sum = RunToEnd({"sha256sum", path});
    ASSERT_EQ(sum.exit_code, 0) << sum.err;
    EXPECT_EQ(sum.out.substr(0, sum.out.find(' ')), GetParam().sha256);
}

INSTANTIATE_TEST_SUITE_P(Pictures, RenderDigests,
                         testing::Values(DigestCase{"Screen4Frame1500_x1",
                                                    {"--start", "1500", "--out", "@"},
                                                    "3c134c34aa64759f4ab0d998d164b64f034eca3ba3d31cb251b8a2b0a2aa041b"},
                                         DigestCase{"Screen4Frame1500_x3",
                                                    {"--start", "1500", "--scale", "3", "--out", "@"},
                                                    "1ae7000e330e78b908a8568812fc455dacced503167c207d782bd19169b7db58"},
                                         DigestCase{"Screen2Frame5200_x1",
                                                    {"--start", "5200", "--out", "@"},
                                                    "39f1afdf8c48702756723d8c68768f2863d9ab16bd39be4385a6a23a376e5db8"},
                                         DigestCase{"Screen2Frame5200_x3",
                                                    {"--start", "5200", "--scale", "3", "--out", "@"},
                                                    "cfcc42f73bee302709dfc5bf11b8cad56326b4120dada5d0ef9fc47e7c1fef6d"},
                                         DigestCase{
                                             "ContactSheet",
                                             {"--contact-sheet", "@"},
                                             "72809e22ab9f9b16cfb8ba429eb133a5c296190a580fe4a6d7c2cd8652563b58"}),
                         [](const testing::TestParamInfo<DigestCase>& info) { return info.param.name; });

}  // namespace
