// A path with a newline, ESC or another control character in it, echoed in
// a message, would break the message's one line or be obeyed by the
// terminal: every program shows such a path quoted, with escapes, and its
// message stays one line of printable text.
#include "tests/support/child_process.h"
#include "programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct NamedFailure {
    const char* what;
    const std::string* program;
    std::vector<std::string> arguments;  // "@" stands for the scratch directory
    const char* escaped;                 // how the message shows the control character
};

void PrintTo(const NamedFailure& n, std::ostream* os) { *os << n.what; }

// Each path lies in a directory that does not exist, so that every
// program fails on it.
const NamedFailure kFailures[] = {
    {"raw_frames", &kRenderProgram, {"--format", "rgb565", "--out", "@/gone\n/f.rgb565"}, "gone\\n/"},
    {"png_frames", &kRenderProgram, {"--out", "@/gone\x1b[2J/frames"}, "gone\\e[2J/"},
    {"video", &kRenderProgram, {"--out", "@/gone\r/demo.gif"}, "gone\\r/"},
    {"exported_assets", &kRenderProgram, {"--export-assets", "@/gone\t/assets"}, "gone\\t/"},
    {"asset_compiler_source", &kAssetCompiler, {"sinus", "@/gone\x7f.png", "@/out.cpp"}, "gone\\x7f.png"},
    {"asset_compiler_output", &kAssetCompiler, {"font1", PLAYFIELD_ASSETS_DIR "/font1.png", "@/gone\x01/font1.cpp"},
     "gone\\x01/"},
    {"art", &kArtProgram, {"@/gone\xc2\x9b", "sinus"}, "gone\\u009b"},
};

class QuotedPaths : public testing::TestWithParam<NamedFailure> {};

TEST_P(QuotedPaths, KeepTheMessageOneLineOfPrintableText) {
    const NamedFailure& failure = GetParam();
    if (failure.program->empty()) GTEST_SKIP() << "this build has no host tools";
    ScratchDirectory scratch;
    std::vector<std::string> argv = {*failure.program};
    for (const std::string& a : failure.arguments)
        argv.push_back(a.starts_with("@") ? scratch.path() + a.substr(1) : a);
    const Finished run = RunToEnd(argv);

    EXPECT_EQ(run.exit_code, 1) << run.err;
    ASSERT_TRUE(run.err.ends_with('\n')) << run.err;
    const std::string line = run.err.substr(0, run.err.size() - 1);
    const auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; };
    EXPECT_TRUE(std::none_of(line.begin(), line.end(), control)) << line;
    EXPECT_EQ(line.find("\xc2\x9b"), std::string::npos) << line;
    EXPECT_NE(line.find("\"" + scratch.path() + "/" + failure.escaped), std::string::npos) << line;
    EXPECT_EQ(ListDirectory(scratch.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, QuotedPaths, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<NamedFailure>& info) { return std::string(info.param.what); });

}  // namespace
