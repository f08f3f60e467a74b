// A path with a newline, ESC or another control character in it, echoed in
// a message, would break the message's one line or be obeyed by the
// terminal: every message of every program that names a path shows such a
// path quoted, with escapes, and stays one line of printable text (a fault
// of the arguments its two lines).
#include "tests/programs/programs.h"
#include "tests/support/child_process.h"

#include "hosted/png565.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What the case makes in the scratch directory before the program runs.
enum class Made {
    nothing,
    empty_file,      // at made_at
    small_png,       // a 1 x 1 PNG at made_at
    failing_ffmpeg,  // made_at is a directory, the program's PATH, whose ffmpeg fails at once
    no_ffmpeg,       // made_at is an empty directory, the program's PATH
};

struct NamedFailure {
    const char* what;
    const std::string* program;
    std::vector<std::string> arguments;  // "@" stands for the scratch directory
    const char* escaped;                 // how the message shows the path after the scratch directory
    int status = 1;                      // 2: a fault of the arguments, with its line pointing to --help
    Made made = Made::nothing;
    const char* made_at = "";            // in the scratch directory
};

void PrintTo(const NamedFailure& n, std::ostream* os) { *os << n.what; }

// Most paths lie in a directory that does not exist, so that the program
// fails on them; the others name what the case made.
const NamedFailure kFailures[] = {
    {"raw_frames", &kRenderProgram, {"--format", "rgb565", "--out", "@/gone\n/f.rgb565"}, "gone\\n/"},
    {"png_frames", &kRenderProgram, {"--out", "@/gone\x1b[2J/frames"}, "gone\\e[2J/"},
    {"png_frames_into_a_file", &kRenderProgram, {"--frames", "2", "--out", "@/file\x1b"}, "file\\e\": not a directory",
     1, Made::empty_file, "file\x1b"},
    {"png_file", &kRenderProgram, {"--out", "@/gone\x1b[1m/a.png"}, "gone\\e[1m/a.png"},
    {"png_file_for_two_frames", &kRenderProgram, {"--frames", "2", "--out", "@/a\x1b[31m.png"},
     "a\\e[31m.png\" is one PNG file", 2},
    {"video", &kRenderProgram, {"--out", "@/gone\r/demo.gif"}, "gone\\r/"},
    {"video_without_ffmpeg", &kRenderProgram, {"--frames", "2", "--out", "@/clip\x1b.gif"}, "clip\\e.gif", 1,
     Made::no_ffmpeg, "bin"},
    {"video_whose_ffmpeg_fails", &kRenderProgram, {"--frames", "2", "--out", "@/clip\x1b.gif"}, "clip\\e.gif", 1,
     Made::failing_ffmpeg, "bin"},
    {"exported_assets", &kRenderProgram, {"--export-assets", "@/gone\t/assets"}, "gone\\t/"},
    {"contact_sheet", &kRenderProgram, {"--contact-sheet", "@/gone\x1b/sheet.png"}, "gone\\e/sheet.png"},
    {"contact_sheet_named_for_another_kind", &kRenderProgram, {"--contact-sheet", "@/sheet\x1b.gif"},
     "sheet\\e.gif\" is named for another kind", 2},
    {"asset_compiler_source", &kAssetCompiler, {"sinus", "@/gone\x7f.png", "@/out.cpp"}, "gone\\x7f.png"},
    {"asset_compiler_empty_source", &kAssetCompiler, {"sinus", "@/empty\x1b.png", "@/out.cpp"},
     "empty\\e.png\": the file is empty", 1, Made::empty_file, "empty\x1b.png"},
    {"asset_compiler_source_of_a_wrong_size", &kAssetCompiler, {"sinus", "@/small\x1b.png", "@/out.cpp"},
     "small\\e.png\": is 1 x 1 pixels", 1, Made::small_png, "small\x1b.png"},
    {"asset_compiler_output", &kAssetCompiler, {"font1", PLAYFIELD_ASSETS_DIR "/font1.png", "@/gone\x01/font1.cpp"},
     "gone\\x01/"},
    {"asset_compiler_output_that_is_the_source", &kAssetCompiler, {"sinus", "@/same\x1b.png", "@/same\x1b.png"},
     "same\\e.png\": it is the source itself", 1, Made::small_png, "same\x1b.png"},
    {"art", &kArtProgram, {"@/gone\xc2\x9b", "sinus"}, "gone\\u009b"},
    {"asset_sheet", &kAssetSheetProgram, {"@/gone\x1b/sheet.png"}, "gone\\e/sheet.png"},
    {"asset_sheet_given_two_names", &kAssetSheetProgram, {"@/a.png", "@/b\x1b.png"}, "b\\e.png\"", 2},
};

// Makes what the case needs; returns the changes to the program's
// environment.
EnvironmentChanges Make(const NamedFailure& failure, const ScratchDirectory& scratch) {
    const std::string path = scratch / failure.made_at;
    switch (failure.made) {
    case Made::nothing:
        break;
    case Made::empty_file:
        WriteFile(path, "");
        break;
    case Made::small_png:
        EXPECT_EQ(WritePng565(Image565("small", 1, 1, false), path), "");
        break;
    case Made::failing_ffmpeg:
        mkdir(path.c_str(), 0755);
        WriteFile(path + "/ffmpeg", "#!/bin/sh\nexit 3\n", 0755);
        return {{"PATH", path}};
    case Made::no_ffmpeg:
        mkdir(path.c_str(), 0755);
        return {{"PATH", path}};
    }
    return {};
}

class QuotedPaths : public testing::TestWithParam<NamedFailure> {};

TEST_P(QuotedPaths, KeepTheMessageOneLineOfPrintableText) {
    const NamedFailure& failure = GetParam();
    if (failure.program->empty()) GTEST_SKIP() << "this build has no host tools";
    ScratchDirectory scratch;
    ChildOptions options;
    options.environment = Make(failure, scratch);
    std::vector<std::string> argv = {*failure.program};
    for (const std::string& a : failure.arguments)
        argv.push_back(a.starts_with("@") ? scratch.path() + a.substr(1) : a);
    const Finished run = RunToEnd(argv, options);

    EXPECT_EQ(run.exit_code, failure.status) << run.err;
    ASSERT_TRUE(run.err.ends_with('\n')) << run.err;
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), failure.status == 2 ? 2u : 1u) << run.err;
    const auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; };
    for (const std::string& line : lines) {
        EXPECT_TRUE(std::none_of(line.begin(), line.end(), control)) << line;
        EXPECT_EQ(line.find("\xc2\x9b"), std::string::npos) << line;
    }
    EXPECT_NE(lines[0].find("\"" + scratch.path() + "/" + failure.escaped), std::string::npos) << lines[0];
    const std::vector<std::string> made =
        failure.made == Made::nothing ? std::vector<std::string>{} : std::vector<std::string>{failure.made_at};
    EXPECT_EQ(ListDirectory(scratch.path()), made);
}

INSTANTIATE_TEST_SUITE_P(Table, QuotedPaths, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<NamedFailure>& info) { return std::string(info.param.what); });

}  // namespace
