// playfield-art as a user runs it: an empty OUTDIR is refused as every
// bad argument is (it once put the images in /), --help names every image
// it paints, and lines it cannot print (a reader that left, a
// closed standard output) end it with one line and status 1 once every
// image is written, never silently by SIGPIPE, never with success.
#include "tests/support/child_process.h"

#include "assets/images.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kTwoImages = {"horizontal_rainbow", "vertical_rainbow"};

TEST(ArtProgram, RefusesAnEmptyOutdir) {
    // The whole file system is read-only to the program, so that nothing
    // lands in / even where the refusal fails.
    ChildOptions options;
    options.setup = [] {
        if (unshare(CLONE_NEWNS) != 0) return getuid() != 0;
        return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               mount("/", "/", nullptr, MS_BIND | MS_REC, nullptr) == 0 &&
               mount(nullptr, "/", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    };
    std::vector<std::string> argv = {PLAYFIELD_ART, ""};
    argv.insert(argv.end(), kTwoImages.begin(), kTwoImages.end());
    const std::vector<std::string> root_before = ListDirectory("/");
    const Finished run = RunToEnd(argv, options);
    if (run.exit_code == kSetupUnavailable) GTEST_SKIP() << "cannot make the file system read-only to the program";

    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err, "playfield-art: an empty OUTDIR\nplayfield-art: 'playfield-art --help' shows the usage\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ListDirectory("/"), root_before);
}

TEST(ArtProgram, HelpNamesEveryImageOfTheList) {
    const Finished run = RunToEnd({PLAYFIELD_ART, "--help"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    for (const char* name : image_names)
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("  ") + name), 1) << name << " in\n" << run.out;
}

struct LostLines {
    const char* what;
    bool closed;  // else a pipe whose reader has left
    const char* reason;
};

void PrintTo(const LostLines& l, std::ostream* os) { *os << l.what; }

class ArtProgramLines : public testing::TestWithParam<LostLines> {};

TEST_P(ArtProgramLines, ThatCannotBePrintedEndItWithOneLineAfterEveryImage) {
    ScratchDirectory scratch;
    ChildOptions options;
    int ends[2] = {-1, -1};
    if (GetParam().closed) {
        options.setup = [] { return close(STDOUT_FILENO) == 0; };
    } else {
        ASSERT_EQ(pipe(ends), 0);
        close(ends[0]);
        const int writer = ends[1];
        options.setup = [writer] { return dup2(writer, STDOUT_FILENO) == STDOUT_FILENO; };
    }
    std::vector<std::string> argv = {PLAYFIELD_ART, scratch.path()};
    argv.insert(argv.end(), kTwoImages.begin(), kTwoImages.end());
    const Finished run = RunToEnd(argv, options);
    if (ends[1] >= 0) close(ends[1]);

    EXPECT_EQ(run.exit_code, 1) << "a signal ended it, or it succeeded";
    EXPECT_EQ(run.err, std::string("playfield-art: cannot write to standard output: ") + GetParam().reason + "\n");
    EXPECT_EQ(ListDirectory(scratch.path()),
              (std::vector<std::string>{"horizontal_rainbow.png", "vertical_rainbow.png"}));
}

INSTANTIATE_TEST_SUITE_P(Table, ArtProgramLines,
                         testing::Values(LostLines{"closed_standard_output", true, "Bad file descriptor"},
                                         LostLines{"reader_gone", false, "Broken pipe"}),
                         [](const testing::TestParamInfo<LostLines>& info) { return std::string(info.param.what); });

}  // namespace
