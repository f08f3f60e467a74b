// playfield-render and signals: interrupted by SIGINT, SIGTERM or SIGHUP
// it dies of the signal and leaves no temporary file, nor when SIGKILL
// ends it (the temporary has no name until complete), nor where the
// temporary must be named (no /proc to name its descriptor), and its encoder
// writes nothing after it; a signal the user set aside stays set aside,
// for the renderer and its encoder; a reader that leaves its pipe ends
// the run with one line and status 1, not with SIGPIPE.
#include "tests/programs/programs.h"
#include "tests/support/child_process.h"
#include "tests/support/mount_namespace.h"

#include "hosted/png565.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <thread>
#include <tuple>

namespace {

struct Output {
    const char* why;
    std::vector<std::string> arguments;  // "@" stands for the scratch directory
    bool needs_ffmpeg = false;
};

struct Signal {
    int number;
    const char* name;
};

void PrintTo(const Output& o, std::ostream* os) { *os << o.why; }
void PrintTo(const Signal& s, std::ostream* os) { *os << s.name; }

const Signal kInterrupts[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
const Signal kEndings[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGKILL, "SIGKILL"}};

// Waits while the child runs and `done` says no.
template <typename Done>
void WaitUntil(ChildProcess& child, Done done) {
    while (child.Running() && !done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

class RenderInterrupted : public testing::TestWithParam<std::tuple<Output, Signal>> {};

// Ended while it writes, with its output started (the file open, named or
// not), the renderer leaves nothing.
TEST_P(RenderInterrupted, LeavesNothingBehind) {
    const auto& [output, signal] = GetParam();
    if (output.needs_ffmpeg && FindOnPath("ffmpeg").empty()) GTEST_SKIP() << "ffmpeg is not installed";
    ScratchDirectory scratch;
    ChildProcess child(WithPath(output.arguments, scratch.path()));
    WaitUntil(child, [&] { return child.HoldsFileIn(scratch.path()); });
    ASSERT_TRUE(child.Running()) << "the renderer ended before its output appeared: " << child.standard_error();
    child.Send(signal.number);
    ASSERT_TRUE(child.Wait(std::chrono::seconds(60)));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    EXPECT_EQ(child.signal(), signal.number);
    EXPECT_EQ(ListDirectory(scratch.path()), std::vector<std::string>{});
}

// Outputs that keep the renderer writing for a while: thousands of raw
// frames, one frame enlarged sixteen times (some twenty million pixels to
// compress), a second of video, the contact sheet (it plays to the middle
// of each entry).
const Output kStartedOutputs[] = {
    {"raw_file", {"--frames", "3000", "--format", "rgb565", "--out", "@/f.rgb565"}},
    {"png_file", {"--scale", "16", "--out", "@/shot.png"}},
    {"video", {"--frames", "60", "--out", "@/demo.mp4"}, true},
    {"contact_sheet", {"--contact-sheet", "@/effects.png"}},
};

std::string CaseName(const testing::TestParamInfo<std::tuple<Output, Signal>>& info) {
    return std::string(std::get<0>(info.param).why) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Table, RenderInterrupted,
                         testing::Combine(testing::ValuesIn(kStartedOutputs), testing::ValuesIn(kEndings)), CaseName);

// Where /proc does not name the program's descriptors (here its
// /proc/PID/fd is hidden under an empty tmpfs), nothing could name a
// nameless temporary for the link that completes it, so the temporary is
// made under a hidden name beside the output, and renamed onto it at the
// end.
bool HideDescriptorNames() {
    const std::string descriptors = "/proc/" + std::to_string(getpid()) + "/fd";
    return EnterPrivateMountNamespace() && mount("none", descriptors.c_str(), "tmpfs", 0, nullptr) == 0;
}

TEST(RenderNamedTemporary, IsRenamedOntoTheOutput) {
    ScratchDirectory scratch;
    ChildOptions options;
    options.setup = HideDescriptorNames;
    const Finished run = RunToEnd({kRenderProgram, "--out", scratch / "shot.png"}, options);
    if (run.exit_code == kSetupUnavailable) GTEST_SKIP() << kNoMountNamespace;

    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(ListDirectory(scratch.path()), std::vector<std::string>{"shot.png"});
    Image565 frame;
    std::vector<std::uint8_t> alpha;
    EXPECT_EQ(ReadPng565(scratch / "shot.png", frame, alpha), "");
}

class RenderInterruptedWithANamedTemporary : public testing::TestWithParam<Signal> {};

TEST_P(RenderInterruptedWithANamedTemporary, LeavesNothingBehind) {
    ScratchDirectory scratch;
    ChildOptions options;
    options.setup = HideDescriptorNames;
    ChildProcess child({kRenderProgram, "--scale", "16", "--out", scratch / "shot.png"}, options);
    WaitUntil(child, [&] { return !ListDirectory(scratch.path()).empty(); });
    if (!child.Running() && child.exit_code() == kSetupUnavailable) GTEST_SKIP() << kNoMountNamespace;
    ASSERT_TRUE(child.Running()) << "the renderer ended before its temporary appeared: " << child.standard_error();
    const std::vector<std::string> named = ListDirectory(scratch.path());
    ASSERT_EQ(named.size(), 1u);
    EXPECT_TRUE(named[0].starts_with(".shot.png.")) << named[0];
    child.Send(GetParam().number);
    ASSERT_TRUE(child.Wait(std::chrono::seconds(60)));

    EXPECT_EQ(child.signal(), GetParam().number);
    EXPECT_EQ(ListDirectory(scratch.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, RenderInterruptedWithANamedTemporary, testing::ValuesIn(kInterrupts),
                         [](const testing::TestParamInfo<Signal>& info) { return std::string(info.param.name); });

// frame-nnnnnn.png
bool IsFrameName(const std::string& name) {
    return name.size() == 16 && name.starts_with("frame-") && name.ends_with(".png") &&
           std::all_of(name.begin() + 6, name.begin() + 12, [](unsigned char c) { return std::isdigit(c); });
}

class RenderInterruptedWritingPngFrames : public testing::TestWithParam<Signal> {};

// Interrupted while it writes a long run of PNG frames, most of the time
// in the middle of one, the renderer leaves whole frames only.
TEST_P(RenderInterruptedWritingPngFrames, LeavesWholeFramesOnly) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        ScratchDirectory scratch;
        ChildProcess child({kRenderProgram, "--frames", "100000", "--out", scratch / "frames"});
        WaitUntil(child, [&] { return ListDirectory(scratch / "frames").size() >= 4u + attempt; });
        ASSERT_TRUE(child.Running()) << child.standard_error();
        child.Send(GetParam().number);
        ASSERT_TRUE(child.Wait(std::chrono::seconds(60)));

        EXPECT_EQ(child.signal(), GetParam().number);
        for (const std::string& name : ListDirectory(scratch / "frames")) {
            ASSERT_TRUE(IsFrameName(name)) << "left behind: " << name;
            Image565 frame;
            std::vector<std::uint8_t> alpha;
            EXPECT_EQ(ReadPng565(scratch / ("frames/" + name), frame, alpha), "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RenderInterruptedWritingPngFrames, testing::ValuesIn(kInterrupts),
                         [](const testing::TestParamInfo<Signal>& info) { return std::string(info.param.name); });

class RenderSignalSetAside : public testing::TestWithParam<std::tuple<Output, Signal>> {};

// Started with the signal ignored, as nohup ignores SIGHUP and a shell
// SIGINT for a background job, the renderer and its encoder take the
// signal from the terminal (sent to the renderer's process group) and go
// on to the end.
TEST_P(RenderSignalSetAside, StaysSetAside) {
    const auto& [output, signal] = GetParam();
    if (output.needs_ffmpeg && FindOnPath("ffmpeg").empty()) GTEST_SKIP() << "ffmpeg is not installed";
    ScratchDirectory scratch;
    ChildOptions options;
    const int ignored = signal.number;
    options.setup = [ignored] { return ::signal(ignored, SIG_IGN) != SIG_ERR; };
    ChildProcess child(WithPath(output.arguments, scratch.path()), options);
    WaitUntil(child, [&] { return child.HoldsFileIn(scratch.path()); });
    ASSERT_TRUE(child.Running()) << "the renderer ended before its output appeared: " << child.standard_error();
    child.SendToGroup(signal.number);
    ASSERT_TRUE(child.Wait(std::chrono::seconds(120)));

    EXPECT_EQ(child.exit_code(), 0) << "signal " << child.signal() << ": " << child.standard_error();
    EXPECT_EQ(child.standard_error(), "");
    EXPECT_EQ(ListDirectory(scratch.path()).size(), 1u);
}

const Output kSetAsideOutputs[] = {
    {"png_file", {"--scale", "16", "--out", "@/shot.png"}},
    {"video", {"--frames", "60", "--out", "@/demo.mp4"}, true},
};

INSTANTIATE_TEST_SUITE_P(Table, RenderSignalSetAside,
                         testing::Combine(testing::ValuesIn(kSetAsideOutputs),
                                          testing::Values(Signal{SIGINT, "SIGINT"}, Signal{SIGHUP, "SIGHUP"})),
                         CaseName);

// Raw frames on standard output, a pipe whose reader has left.
TEST(RenderBrokenPipe, IsOneLineAndStatusOne) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ChildOptions options;
    options.setup = [ends] { return dup2(ends[1], STDOUT_FILENO) == STDOUT_FILENO && close(ends[0]) == 0; };
    ChildProcess child({kRenderProgram, "--frames", "100", "--out", "-"}, options);
    close(ends[0]);
    close(ends[1]);
    ASSERT_TRUE(child.Wait(std::chrono::seconds(60)));

    EXPECT_EQ(child.exit_code(), 1) << "signal " << child.signal();
    EXPECT_EQ(child.standard_error(), "playfield-render: cannot write to standard output: Broken pipe\n");
}

}  // namespace
