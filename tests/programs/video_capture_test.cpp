// playfield-render's video capture through ffmpeg: the videos decode to
// the frames sent, a missing ffmpeg is reported, and a failed encode
// leaves whatever was under the final name untouched.
#include "support/child_process.h"
#include "programs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace {

std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream directories(path ? path : "");
    for (std::string directory; std::getline(directories, directory, ':');)
        if (!directory.empty() && access((directory + "/" + program).c_str(), X_OK) == 0)
            return directory + "/" + program;
    return {};
}

struct Container {
    const char* extension;
    int frames_sent;
    const char* frames_decoded;
    const char* frame_rate;
};

void PrintTo(const Container& c, std::ostream* os) { *os << c.extension; }

class VideoCapture : public testing::TestWithParam<Container> {};

TEST_P(VideoCapture, DecodesToTheFramesSentAt320By240) {
    const std::string ffprobe = FindOnPath("ffprobe");
    if (ffprobe.empty() || FindOnPath("ffmpeg").empty()) GTEST_SKIP() << "ffmpeg is not installed";
    ScratchDirectory scratch;
    const std::string video = scratch / (std::string("demo") + GetParam().extension);
    const Finished render =
        RunToEnd({kRenderProgram, "--start", "990", "--frames", std::to_string(GetParam().frames_sent), "--out", video});
    ASSERT_EQ(render.exit_code, 0) << render.err;
    EXPECT_EQ(ListDirectory(scratch.path()), std::vector<std::string>{std::string("demo") + GetParam().extension})
        << "no temporary file is left beside the video";

    const Finished probe = RunToEnd({ffprobe, "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                "stream=width,height,nb_read_frames,r_frame_rate", "-of", "default=noprint_wrappers=1",
                                video});
    ASSERT_EQ(probe.exit_code, 0) << probe.err;
    EXPECT_EQ(probe.out, std::string("width=320\nheight=240\nr_frame_rate=") + GetParam().frame_rate +
                             "\nnb_read_frames=" + GetParam().frames_decoded + "\n");
}

// A GIF plays at 50 frames per second, five of every six frames.
INSTANTIATE_TEST_SUITE_P(Containers, VideoCapture,
                         testing::Values(Container{".mp4", 30, "30", "60/1"}, Container{".webm", 30, "30", "60/1"},
                                         Container{".gif", 30, "25", "50/1"}));

TEST(VideoCaptureFailure, MissingFfmpegIsOneLineAndNoFile) {
    ScratchDirectory scratch;
    mkdir((scratch / "empty-bin").c_str(), 0755);
    ChildOptions options;
    options.environment = {{"PATH", scratch / "empty-bin"}};
    const Finished run = RunToEnd({kRenderProgram, "--frames", "3", "--out", scratch / "demo.mp4"}, options);

    EXPECT_EQ(run.exit_code, 1);
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find("cannot run ffmpeg"), std::string::npos) << lines[0];
    EXPECT_EQ(ListDirectory(scratch.path()), std::vector<std::string>{"empty-bin"});
}

// A stand-in ffmpeg that writes a fragment to its output and fails, either
// at once (without reading a frame) or after taking every frame.
struct BrokenEncoder {
    const char* why;
    const char* script;
};

void PrintTo(const BrokenEncoder& b, std::ostream* os) { *os << b.why; }

class VideoCaptureBrokenEncoder : public testing::TestWithParam<BrokenEncoder> {};

TEST_P(VideoCaptureBrokenEncoder, LeavesThePreviousVideoInPlace) {
    ScratchDirectory scratch;
    mkdir((scratch / "bin").c_str(), 0755);
    WriteFile(scratch / "bin/ffmpeg", GetParam().script, 0755);
    WriteFile(scratch / "demo.mp4", "previous video");
    ChildOptions options;
    options.environment = {{"PATH", scratch / "bin"}};
    const Finished run = RunToEnd({kRenderProgram, "--frames", "5", "--out", scratch / "demo.mp4"}, options);

    EXPECT_EQ(run.exit_code, 1);
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find("ffmpeg"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("encoder gave up"), std::string::npos) << "ffmpeg's own message is kept: " << lines[0];
    EXPECT_EQ(ReadFile(scratch / "demo.mp4"), "previous video");
    EXPECT_EQ(ListDirectory(scratch.path()), (std::vector<std::string>{"bin", "demo.mp4"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, VideoCaptureBrokenEncoder,
    testing::Values(BrokenEncoder{"fails at once",
                                  "#!/bin/sh\nfor last; do :; done\necho fragment > \"$last\"\n"
                                  "echo 'encoder gave up' >&2\nexit 3\n"},
                    BrokenEncoder{"fails at the end",
                                  "#!/bin/sh\nfor last; do :; done\n/bin/cat > \"$last\"\n"
                                  "echo 'encoder gave up' >&2\nexit 3\n"}));

}  // namespace
