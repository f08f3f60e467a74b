// playfield-render's outputs: the frames it writes, how they are named and
// enlarged, the exported assets, and its refusal to leave a half-written
// file under a final name when an output cannot be written, or to be
// redirected by a link swapped into its path while it writes.
#include "tests/programs/programs.h"
#include "tests/support/child_process.h"

#include "assets/images.h"
#include "hosted/png565.h"
#include "scroller/scroller.h"
#include "tests/effects/motion_models.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

// Runs the renderer as a child process and compares the files it leaves with a second source of
// the same data: raw frames from another run, the asset arrays linked into the test, or the
// expected names. RenderRaw supplies reference pixels, FrameName the usual file names, and
// ReadOpaquePng turns a PNG back into pixels that can be compared with raw bytes. The later tests
// make the output fail, either from the start or by removing its directory in mid-run, and check
// the status, the single message line and what remains on disk. Sizes are mostly asserted before
// bytes are compared, because the helpers record a failure and still return.
std::string RenderRaw(long long start, long long frames) {
    ScratchDirectory scratch;
    const Finished run = RunToEnd({kRenderProgram, "--start", std::to_string(start), "--frames", std::to_string(frames),
                              "--format", "rgb565", "--out", scratch / "frames.rgb565"});
    // ASSERT cannot be used in a function that returns a value, so a failed run is recorded and
    // the test goes on with whatever was read. Callers check the size before they index into the
    // result.
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return ReadFile(scratch / "frames.rgb565");
}

// Pads to at least six digits: 998 gives frame-000998.png. The buffer holds even the longest long
// long, at 31 bytes with its sign and the terminator. It does not widen names to suit a run that
// passes 999999, so the test for such a run spells its names out.
std::string FrameName(long long number) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06lld.png", number);
    return name;
}

// An opaque picture read back from a PNG the renderer wrote.
Image565 ReadOpaquePng(const std::string& path) {
    Image565 image;
    std::vector<std::uint8_t> alpha;
    // An empty string means the file was read. A failure is only recorded here, and the caller
    // then gets the image as it stands.
    const std::string error = ReadPng565(path, image, alpha);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(image.foreground) << path << " has an alpha channel";
    return image;
}

TEST(RenderOutput, PngFramesHoldTheSamePixelsAsRawFrames) {
    // Frames 998-1001 cross from the first playlist entry to the second.
    const std::string raw = RenderRaw(998, 4);
    // Four frames of 153600 bytes each; without this check a short file would let the memcmp below
    // read past the end of the string.
    ASSERT_EQ(raw.size(), 4 * kFrameBytes);
    ScratchDirectory scratch;
    const Finished run = RunToEnd({kRenderProgram, "--start", "998", "--frames", "4", "--out", scratch / "png"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    for (int i = 0; i < 4; ++i) {
        // The file is named by the absolute frame number, while its pixels lie in the raw data at
        // an offset counted from the start of the run: frame 1000 is i = 2, at byte 307200.
        const Image565 image = ReadOpaquePng(scratch / ("png/" + FrameName(998 + i)));
        ASSERT_EQ(image.width, 320);
        ASSERT_EQ(image.height, 240);
        EXPECT_EQ(std::memcmp(image.pixels.data(), raw.data() + i * kFrameBytes, kFrameBytes), 0) << "frame " << 998 + i;
    }
}

// A billion frames in, reached at once, the frames are those the motion
// and scroller models give for the compiled-in art.
TEST(RenderOutput, FramesABillionInAreTheModelledFrames) {
    const long long start = 1'000'000'000;
    const std::string raw = RenderRaw(start, 2);
    ASSERT_EQ(raw.size(), 2 * kFrameBytes);
    for (int i = 0; i < 2; ++i) {
        const Frame modelled = ModelledFrame(start + i);
        EXPECT_EQ(std::memcmp(raw.data() + i * kFrameBytes, modelled.data(), kFrameBytes), 0) << "frame " << start + i;
    }
}

TEST(RenderOutput, StartAndFramesSelectAbsoluteFrameNumbers) {
    const std::string all = RenderRaw(0, 8);
    ASSERT_EQ(all.size(), 8 * kFrameBytes);
    EXPECT_EQ(RenderRaw(5, 3), all.substr(5 * kFrameBytes)) << "frames 5-7 must follow frames 0-4 being played";
    EXPECT_NE(all.substr(0, kFrameBytes), all.substr(kFrameBytes, kFrameBytes)) << "consecutive frames differ";

    ScratchDirectory scratch;
    ASSERT_EQ(RunToEnd({kRenderProgram, "--start", "5", "--frames", "3", "--out", scratch / "png"}).exit_code, 0);
    EXPECT_EQ(ListDirectory(scratch / "png"), (std::vector<std::string>{FrameName(5), FrameName(6), FrameName(7)}));

    const Finished piped = RunToEnd({kRenderProgram, "--start", "5", "--frames", "3", "--out", "-"});
    EXPECT_EQ(piped.exit_code, 0) << piped.err;
    EXPECT_TRUE(piped.out == all.substr(5 * kFrameBytes)) << "standard output carries the same bytes";
}

// Past frame 999999 every name of a run is padded to the digits of its
// largest number, so that the names sort in the order of the frames.
TEST(RenderOutput, FrameNamesOfARunSortInItsOrderPastAMillion) {
    ScratchDirectory scratch;
    const Finished run = RunToEnd({kRenderProgram, "--start", "999998", "--frames", "3", "--out", scratch / "frames"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(ListDirectory(scratch / "frames"),
              (std::vector<std::string>{"frame-0999998.png", "frame-0999999.png", "frame-1000000.png"}));
}

TEST(RenderOutput, ProgressBarOnlyOnATerminal) {
    ScratchDirectory scratch;
    const std::vector<std::string> render = {kRenderProgram, "--frames", "300", "--format", "rgb565",
                                             "--out", scratch / "f.rgb565"};
    const Finished quiet = RunToEnd(render);
    EXPECT_EQ(quiet.exit_code, 0);
    EXPECT_EQ(quiet.err, "") << "no bar when standard error is a file";

    // script(1) runs the renderer with a terminal as its standard error.
    if (access("/usr/bin/script", X_OK) != 0) GTEST_SKIP() << "script(1) is not installed";
    const Finished shown = RunToEnd({"/usr/bin/script", "-qec", ShellCommand(render), "/dev/null"});
    if (shown.exit_code != 0) GTEST_SKIP() << "script(1) could not run the renderer on a terminal: " << shown.out;
    EXPECT_NE(shown.out.find("\r[##############################] 100%  frame 300 of 300"), std::string::npos)
        << shown.out;
}

TEST(RenderOutput, ExportedAssetsAreTheCompiledInBytes) {
    ScratchDirectory scratch;
    const Finished run = RunToEnd({kRenderProgram, "--export-assets", scratch / "assets"});
    ASSERT_EQ(run.exit_code, 0) << run.err;

    // These two files are not pictures; all other expected names come from the image table, so a
    // picture added there is checked without a change here.
    std::vector<std::string> expected_names = {"TransTable1.bin", "text.bin"};
    for (const ImageInfo& image : asset_images) {
        expected_names.push_back(std::string(image.name) + ".rgb565");
        const std::string bytes = ReadFile(scratch / "assets/" + image.name + ".rgb565");
        // Two bytes per pixel. The cast comes first so that the product is computed as size_t, and
        // the assertion keeps the memcmp inside the bytes that were read.
        ASSERT_EQ(bytes.size(), static_cast<std::size_t>(image.width) * image.height * 2) << image.name;
        EXPECT_EQ(std::memcmp(bytes.data(), image.pixels, bytes.size()), 0) << image.name;
    }
    // ListDirectory is compared as an ordered list, so the expected names are put in byte order,
    // where the capital T of TransTable1.bin comes before any lowercase name.
    std::sort(expected_names.begin(), expected_names.end());
    EXPECT_EQ(ListDirectory(scratch / "assets"), expected_names);

    const std::string message = ReadFile(scratch / "assets/text.bin");
    ASSERT_EQ(message.size(), 4096u);
    EXPECT_EQ(std::memcmp(message.data(), text, 4096), 0);
    const std::string table = ReadFile(scratch / "assets/TransTable1.bin");
    ASSERT_EQ(table.size(), 256u);
    EXPECT_EQ(std::memcmp(table.data(), TransTable1, 256), 0);
}

TEST(RenderOutput, ContactSheetShowsEveryEntryInARow) {
    ScratchDirectory scratch;
    const Finished run = RunToEnd({kRenderProgram, "--contact-sheet", scratch / "effects.png"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Image565 sheet = ReadOpaquePng(scratch / "effects.png");
    // Five pictures with four gaps of 8 pixels between them: 1632 pixels wide.
    EXPECT_EQ(sheet.width, 5 * 320 + 4 * 8);
    EXPECT_EQ(sheet.height, 240);

    // The first picture is frame 500, the middle of the first entry.
    const std::string raw = RenderRaw(500, 1);
    // The two offsets count different units: the sheet's rows advance in 16-bit pixels, the raw
    // frame's in bytes. Row 1 starts at pixel 1632 of the sheet and at byte 640 of the frame, and
    // 640 bytes are one picture's width, so the gap and the other pictures are left out.
    for (int y = 0; y < 240; ++y)
        ASSERT_EQ(std::memcmp(sheet.pixels.data() + y * sheet.width, raw.data() + y * 640, 640), 0) << "row " << y;
}

// One frame as one PNG file, enlarged by nearest neighbour: every pixel a
// square of scale x scale copies of the frame's pixel.
class RenderScaledPng : public testing::TestWithParam<int> {};

TEST_P(RenderScaledPng, RepeatsEveryPixelScaleTimesEachWay) {
    const int scale = GetParam();
    const std::string raw = RenderRaw(1500, 1);
    ASSERT_EQ(raw.size(), kFrameBytes);
    ScratchDirectory scratch;
    const Finished run =
        RunToEnd({kRenderProgram, "--start", "1500", "--scale", std::to_string(scale), "--out", scratch / "shot.png"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // One frame with a .png name becomes that very file, not a directory of numbered frames, and
    // no temporary file stays beside it.
    EXPECT_EQ(ListDirectory(scratch.path()), std::vector<std::string>{"shot.png"});

    const Image565 image = ReadOpaquePng(scratch / "shot.png");
    ASSERT_EQ(image.width, 320 * scale);
    ASSERT_EQ(image.height, 240 * scale);
    std::vector<std::uint16_t> frame(320 * 240);
    // The bytes are copied into real 16-bit storage, so the comparison reads pixels without
    // casting the string's character data.
    std::memcpy(frame.data(), raw.data(), kFrameBytes);
    // Integer division maps each square back to its source pixel. At scale 5, pixel (13, 7) comes
    // from (2, 1), which is frame[322].
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            ASSERT_EQ(image.at(x, y), frame[(y / scale) * 320 + x / scale]) << "pixel (" << x << ", " << y << ")";
}

// Scale 1 must give the plain frame.
INSTANTIATE_TEST_SUITE_P(Scales, RenderScaledPng, testing::Values(1, 2, 5));

TEST(RenderOutput, ScaleEnlargesEveryFrameOfADirectory) {
    ScratchDirectory scratch;
    const Finished run = RunToEnd({kRenderProgram, "--frames", "2", "--scale", "3", "--out", scratch / "png"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // Without --start the numbering begins at 0, and enlarging does not alter the names.
    for (int i = 0; i < 2; ++i) {
        const Image565 image = ReadOpaquePng(scratch / ("png/" + FrameName(i)));
        EXPECT_EQ(image.width, 960);
        EXPECT_EQ(image.height, 720);
    }
}

// Renderers writing the same frames into one directory at once each finish
// whole, and the directory holds the frames alone.
TEST(RenderOutput, RenderersSharingADirectoryAllSucceed) {
    ScratchDirectory scratch;
    // Each child starts when it is constructed, so all four are running before the first wait;
    // waiting inside the first loop would run them one after another and test nothing shared.
    std::vector<std::unique_ptr<ChildProcess>> renderers;
    for (int i = 0; i < 4; ++i)
        renderers.push_back(std::make_unique<ChildProcess>(
            std::vector<std::string>{kRenderProgram, "--frames", "40", "--out", scratch / "png"}));
    for (auto& renderer : renderers) {
        ASSERT_TRUE(renderer->Wait(std::chrono::seconds(120)));
        EXPECT_EQ(renderer->exit_code(), 0) << renderer->standard_error();
    }
    // The list must match exactly, so a temporary file left by any of the four fails the test as
    // surely as a missing frame.
    std::vector<std::string> frames;
    for (int i = 0; i < 40; ++i) frames.push_back(FrameName(i));
    EXPECT_EQ(ListDirectory(scratch / "png"), frames);
}

// A directory named like a file of a kind the renderer does not write
// takes the frames all the same.
TEST(RenderOutput, AnExistingDirectoryNamedForAnotherKindOfFileTakesTheFrames) {
    ScratchDirectory scratch;
    mkdir((scratch / "shot.jpg").c_str(), 0755);
    const Finished run = RunToEnd({kRenderProgram, "--frames", "2", "--out", scratch / "shot.jpg"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(ListDirectory(scratch / "shot.jpg"), (std::vector<std::string>{FrameName(0), FrameName(1)}));
}

// PNG frames asked of a stream: the refusal says what a stream takes.
TEST(RenderOutput, PngFramesForAStreamSayWhatWorksInstead) {
    const Finished run = RunToEnd({kRenderProgram, "--frames", "3", "--out", "/dev/stdout"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err,
              "playfield-render: cannot write frames into /dev/stdout: not a directory (PNG frames go into "
              "a directory; --format rgb565 writes raw frames to a file or a stream)\n");
    EXPECT_EQ(run.out, "");
}

struct UnwritableOutput {
    const char* why;
    std::vector<std::string> arguments;  // "@" stands for the scratch directory
};

void PrintTo(const UnwritableOutput& u, std::ostream* os) { *os << u.why; }

class RenderUnwritable : public testing::TestWithParam<UnwritableOutput> {};

// The scratch directory holds one regular file, "file", and one
// directory, "dir"; neither may change.
TEST_P(RenderUnwritable, SaysSoInOneLineAndLeavesNothing) {
    ScratchDirectory scratch;
    // The known content shows later whether a failed run truncated or replaced the file.
    WriteFile(scratch / "file", "previous");
    mkdir((scratch / "dir").c_str(), 0755);
    const Finished run = RunToEnd(WithPath(GetParam().arguments, scratch.path()));

    // The command line is valid and only the output fails, so the status is 1, not the 2 of bad
    // arguments.
    EXPECT_EQ(run.exit_code, 1);
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_TRUE(lines[0].starts_with("playfield-render: cannot ")) << lines[0];
    // Besides leftover files, this catches a renderer that creates the missing directory and then
    // fails.
    EXPECT_EQ(ListDirectory(scratch.path()), (std::vector<std::string>{"dir", "file"}));
    EXPECT_EQ(ListDirectory(scratch / "dir"), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(scratch / "file"), "previous");
}

// The /proc row has no "@", so WithPath passes it on unchanged; that file system refuses new files
// even to root, where permission bits would not stop the write. The other rows fail through a
// missing parent, a regular file used as a directory, or a target of the wrong kind.
INSTANTIATE_TEST_SUITE_P(
    Table, RenderUnwritable,
    testing::Values(
        UnwritableOutput{"raw file in a missing directory", {"--format", "rgb565", "--out", "@/missing/f.rgb565"}},
        UnwritableOutput{"raw file under a regular file", {"--format", "rgb565", "--out", "@/file/f.rgb565"}},
        UnwritableOutput{"raw file onto a directory", {"--format", "rgb565", "--out", "@/dir"}},
        UnwritableOutput{"raw file in a directory nobody may write", {"--format", "rgb565", "--out", "/proc/f.rgb565"}},
        UnwritableOutput{"png frames into a regular file", {"--format", "png", "--out", "@/file"}},
        UnwritableOutput{"png frames under a missing directory", {"--out", "@/missing/frames"}},
        UnwritableOutput{"video in a missing directory", {"--out", "@/missing/demo.mp4"}},
        UnwritableOutput{"video under a regular file", {"--out", "@/file/demo.mp4"}},
        UnwritableOutput{"assets under a regular file", {"--export-assets", "@/file/assets"}},
        UnwritableOutput{"contact sheet in a missing directory", {"--contact-sheet", "@/missing/effects.png"}}));

struct VanishingOutput {
    const char* why;
    std::vector<std::string> arguments;  // "@" stands for the directory that vanishes
};

void PrintTo(const VanishingOutput& v, std::ostream* os) { *os << v.why; }

class RenderVanishingDirectory : public testing::TestWithParam<VanishingOutput> {};

// The output's directory is removed while the renderer writes: the run
// must fail, not report success.
TEST_P(RenderVanishingDirectory, FailsInOneLine) {
    ScratchDirectory scratch;
    const std::string doomed = scratch / "doomed";
    mkdir(doomed.c_str(), 0755);
    ChildProcess child(WithPath(GetParam().arguments, doomed));
    // The output has started once the frames' directory is made or the
    // file is open, named or not.
    while (child.Running() && ListDirectory(doomed).empty() && !child.HoldsFileIn(doomed))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    ASSERT_TRUE(child.Running()) << "the renderer ended before its output appeared: " << child.standard_error();
    std::filesystem::remove_all(doomed);
    ASSERT_TRUE(child.Wait(std::chrono::seconds(300)));

    EXPECT_EQ(child.exit_code(), 1);
    EXPECT_EQ(Lines(child.standard_error()).size(), 1u) << child.standard_error();
    EXPECT_FALSE(std::filesystem::exists(doomed));
}

// Each output runs long enough to be caught writing: thousands of frames,
// or a second of video.
INSTANTIATE_TEST_SUITE_P(
    Table, RenderVanishingDirectory,
    testing::Values(VanishingOutput{"raw file", {"--frames", "3000", "--format", "rgb565", "--out", "@/f.rgb565"}},
                    VanishingOutput{"png frames", {"--frames", "3000", "--out", "@/frames"}},
                    VanishingOutput{"video", {"--frames", "60", "--out", "@/demo.mp4"}}));

}  // namespace

namespace {

// The output's directory is moved away while the renderer writes, and a
// link to another directory put in its place: the file is still made and
// named in the directory the renderer opened, never through the link.
TEST(RenderOutput, ALinkSwappedInForTheDirectoryDoesNotRedirectTheFile) {
    ScratchDirectory scratch;
    const std::string place = scratch / "place", moved = scratch / "moved", elsewhere = scratch / "elsewhere";
    mkdir(place.c_str(), 0755);
    mkdir(elsewhere.c_str(), 0755);
    ChildProcess child({kRenderProgram, "--frames", "3000", "--format", "rgb565", "--out", place + "/f.rgb565"});
    while (child.Running() && !child.HoldsFileIn(place)) std::this_thread::sleep_for(std::chrono::microseconds(200));
    ASSERT_TRUE(child.Running()) << "the renderer ended before its file was open: " << child.standard_error();
    child.Send(SIGSTOP);
    ASSERT_EQ(rename(place.c_str(), moved.c_str()), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), place.c_str()), 0);
    child.Send(SIGCONT);
    ASSERT_TRUE(child.Wait(std::chrono::seconds(300)));

    EXPECT_EQ(child.exit_code(), 0) << child.standard_error();
    EXPECT_EQ(ListDirectory(moved), std::vector<std::string>{"f.rgb565"});
    EXPECT_EQ(std::filesystem::file_size(moved + "/f.rgb565"), 3000 * kFrameBytes);
    EXPECT_EQ(ListDirectory(elsewhere), std::vector<std::string>{});
}

}  // namespace
