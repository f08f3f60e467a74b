// playfield-render's video capture through ffmpeg: the videos decode to
// the frames sent at the size asked for, any name will do and a FIFO is
// fed to its reader, a missing ffmpeg is reported, and a failed encode
// leaves whatever was under the final name untouched.
#include "tests/programs/programs.h"
#include "tests/support/child_process.h"
#include "tests/support/output_targets.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool HasFfmpeg() { return !FindOnPath("ffprobe").empty() && !FindOnPath("ffmpeg").empty(); }

// ffprobe's account of the video's stream, as "key=value" lines. The
// file: prefix keeps ffprobe from reading a colon in the name as a
// protocol.
std::string Probe(const std::string& video) {
    const Finished probe =
        RunToEnd({FindOnPath("ffprobe"), "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                  "stream=width,height,nb_read_frames,r_frame_rate", "-of", "default=noprint_wrappers=1", "file:" + video});
    EXPECT_EQ(probe.exit_code, 0) << probe.err;
    return probe.out;
}

struct Container {
    const char* extension;
    std::vector<std::string> scale;  // the --scale option, if any
    const char* size;                // "width=...\nheight=...\n" as ffprobe says it
    int frames_sent;
    const char* frames_decoded;
    const char* frame_rate;
};

void PrintTo(const Container& c, std::ostream* os) { *os << c.extension << (c.scale.empty() ? "" : " --scale 1"); }

class VideoCapture : public testing::TestWithParam<Container> {};

TEST_P(VideoCapture, DecodesToTheFramesSentAtTheSizeAskedFor) {
    if (!HasFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    ScratchDirectory scratch;
    const std::string video = scratch / (std::string("demo") + GetParam().extension);
    std::vector<std::string> command = {kRenderProgram, "--start", "990", "--frames",
                                        std::to_string(GetParam().frames_sent), "--out", video};
    command.insert(command.end(), GetParam().scale.begin(), GetParam().scale.end());
    const Finished render = RunToEnd(command);
    ASSERT_EQ(render.exit_code, 0) << render.err;
    EXPECT_EQ(ListDirectory(scratch.path()), std::vector<std::string>{std::string("demo") + GetParam().extension})
        << "no temporary file is left beside the video";

    EXPECT_EQ(Probe(video), std::string(GetParam().size) + "r_frame_rate=" + GetParam().frame_rate +
                                "\nnb_read_frames=" + GetParam().frames_decoded + "\n");
}

// Three times the screen by default, as sharp as the viewer's window; a
// GIF plays at 50 frames per second, five of every six frames.
constexpr const char* kTimesThree = "width=960\nheight=720\n";
INSTANTIATE_TEST_SUITE_P(Containers, VideoCapture,
                         testing::Values(Container{".mp4", {}, kTimesThree, 30, "30", "60/1"},
                                         Container{".webm", {}, kTimesThree, 30, "30", "60/1"},
                                         Container{".gif", {}, kTimesThree, 30, "25", "50/1"},
                                         Container{".mp4", {"--scale", "1"}, "width=320\nheight=240\n", 30, "30", "60/1"}));

// ffmpeg would read "demo-10:" as a protocol if it were given the name.
TEST(VideoCaptureNames, AColonInTheNameIsJustACharacter) {
    if (!HasFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    ScratchDirectory scratch;
    const Finished render = RunToEnd({kRenderProgram, "--frames", "3", "--out", scratch / "demo-10:30.mp4"});
    ASSERT_EQ(render.exit_code, 0) << render.err;
    EXPECT_EQ(ListDirectory(scratch.path()), std::vector<std::string>{"demo-10:30.mp4"});
    EXPECT_EQ(Probe(scratch / "demo-10:30.mp4"), "width=960\nheight=720\nr_frame_rate=60/1\nnb_read_frames=3\n");
}

// A stream: what its reader gets and how many frames it decodes to.
struct StreamCase {
    const char* extension;
    const char* starts_with;
    const char* frames_decoded;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.extension; }

class VideoCaptureStream : public testing::TestWithParam<StreamCase> {};

// The reader of a FIFO gets the whole video, which decodes, and the
// renderer ends; an MP4, which cannot seek back in a stream to put its
// index first, comes in fragments.
TEST_P(VideoCaptureStream, FeedsAFifosReaderAVideoThatDecodes) {
    if (!HasFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const std::string name = std::string("clip") + GetParam().extension;
    OutputTarget fifo(TargetKind::fifo, name);
    if (!fifo.unavailable().empty()) GTEST_SKIP() << fifo.unavailable();
    const Finished render =
        RunToEnd({kRenderProgram, "--frames", "6", "--scale", "1", "--out", fifo.path()}, {}, std::chrono::seconds(60));
    const std::string video = fifo.TakeStream();

    EXPECT_EQ(render.exit_code, 0) << render.err;
    EXPECT_EQ(render.err, "");
    EXPECT_EQ(ListDirectory(fifo.place()), std::vector<std::string>{name});
    ASSERT_TRUE(video.find(GetParam().starts_with) < 8) << video.size() << " bytes read";
    ScratchDirectory scratch;
    WriteFile(scratch / name, video);
    EXPECT_NE(Probe(scratch / name).find(std::string("nb_read_frames=") + GetParam().frames_decoded + "\n"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Containers, VideoCaptureStream,
                         testing::Values(StreamCase{".mp4", "ftyp", "6"}, StreamCase{".webm", "\x1a\x45\xdf\xa3", "6"},
                                         StreamCase{".gif", "GIF89a", "5"}),
                         [](const testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.extension + 1); });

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

// A stand-in ffmpeg that writes a fragment to its output (its last
// argument, file:NAME) and fails, either at once (without reading a frame)
// or after taking every frame.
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
    EXPECT_NE(lines[0].find("the output is broken; encoder gave up"), std::string::npos)
        << "ffmpeg's own lines are kept: " << lines[0];
    EXPECT_EQ(ReadFile(scratch / "demo.mp4"), "previous video");
    EXPECT_EQ(ListDirectory(scratch.path()), (std::vector<std::string>{"bin", "demo.mp4"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, VideoCaptureBrokenEncoder,
    testing::Values(BrokenEncoder{"fails at once",
                                  "#!/bin/sh\nfor last; do :; done\necho fragment > \"${last#file:}\"\n"
                                  "echo 'the output is broken' >&2\necho 'encoder gave up' >&2\nexit 3\n"},
                    BrokenEncoder{"fails at the end",
                                  "#!/bin/sh\nfor last; do :; done\n/bin/cat > \"${last#file:}\"\n"
                                  "echo 'the output is broken' >&2\necho 'encoder gave up' >&2\nexit 3\n"}));

}  // namespace
