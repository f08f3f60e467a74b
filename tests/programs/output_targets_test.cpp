// Every program that writes a file, against every kind of thing that can
// stand at the path it writes: what it exits with, the one line it says
// when it cannot write, and what it leaves on disk. A file is written
// complete under its name or not at all, a link is replaced and never
// written through, a FIFO or a device is written in place, and whatever
// else stands there is refused and left as it was.
#include "tests/support/child_process.h"
#include "tests/support/output_targets.h"
#include "programs.h"

#include "assets/images.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

struct Writer {
    const char* name;
    const std::string* program;
    std::vector<std::string> arguments;  // "@" stands for the target's path, "#" for its directory
    const char* target_name;             // what the writer names the target in its directory
    bool needs_ffmpeg = false;
};

std::vector<std::string> ExportedNames() {
    std::vector<std::string> names = {"text.bin", "TransTable1.bin"};
    for (const ImageInfo& image : asset_images) names.push_back(std::string(image.name) + ".rgb565");
    return names;
}

const Writer kWriters[] = {
    {"raw_frames", &kRenderProgram, {"--format", "rgb565", "--out", "@"}, "frames.rgb565"},
    {"png_file", &kRenderProgram, {"--out", "@"}, "shot.png"},
    {"png_frames_in_a_directory", &kRenderProgram, {"--out", "#"}, "frame-000000.png"},
    {"contact_sheet", &kRenderProgram, {"--contact-sheet", "@"}, "effects.png"},
    {"video", &kRenderProgram, {"--frames", "2", "--scale", "1", "--out", "@"}, "clip.gif", true},
    {"exported_assets", &kRenderProgram, {"--export-assets", "#"}, "text.bin"},
    {"asset_compiler", &kAssetCompiler, {"font1", PLAYFIELD_ASSETS_DIR "/font1.png", "@"}, "font1.cpp"},
};

// The names a writer puts in its directory.
std::vector<std::string> WrittenNames(const Writer& writer) {
    if (std::string(writer.name) == "exported_assets") return ExportedNames();
    return {writer.target_name};
}

std::vector<std::string> Command(const Writer& writer, const std::string& directory) {
    std::vector<std::string> argv = {*writer.program};
    for (const std::string& a : writer.arguments)
        argv.push_back(a == "@" ? directory + "/" + writer.target_name : a == "#" ? directory : a);
    return argv;
}

// What the writer writes to an absent target, made once per writer.
const std::string& ReferenceOutput(const Writer& writer) {
    static std::map<std::string, std::string> made;
    const auto found = made.find(writer.name);
    if (found != made.end()) return found->second;
    ScratchDirectory scratch;
    const Finished run = RunToEnd(Command(writer, scratch.path()));
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return made[writer.name] = ReadFile(scratch / writer.target_name);
}

void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }

enum class Outcome { written, streamed, refused };

struct TargetCase {
    TargetKind kind;
    Outcome outcome;
    const char* reason = "";  // in the one line of a refusal
};

const TargetCase kTargets[] = {
    {TargetKind::absent, Outcome::written},
    {TargetKind::regular_file, Outcome::written},
    {TargetKind::symbolic_link, Outcome::written},
    {TargetKind::dangling_link, Outcome::written},
    {TargetKind::planted_link, Outcome::written},
    {TargetKind::directory, Outcome::refused, "it is a directory"},
    {TargetKind::fifo, Outcome::streamed},
    {TargetKind::character_device, Outcome::streamed},
    {TargetKind::block_device, Outcome::refused, "it is a block device"},
    {TargetKind::socket, Outcome::refused, "it is a socket"},
    {TargetKind::read_only_directory, Outcome::refused, "Read-only file system"},
    {TargetKind::full_disk, Outcome::refused, "No space left on device"},
};

void PrintTo(const TargetCase& t, std::ostream* os) { *os << TargetKindName(t.kind); }

mode_t KindAt(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

class OutputTargets : public testing::TestWithParam<std::tuple<Writer, TargetCase>> {};

TEST_P(OutputTargets, StatusOneLineAndWhatIsLeft) {
    const auto& [writer, target_case] = GetParam();
    if (writer.program->empty()) GTEST_SKIP() << "this build has no asset compiler";
    if (writer.needs_ffmpeg && FindOnPath("ffmpeg").empty()) GTEST_SKIP() << "ffmpeg is not installed";
    const std::string& reference = ReferenceOutput(writer);
    ASSERT_FALSE(reference.empty());

    OutputTarget target(target_case.kind, writer.target_name);
    if (!target.unavailable().empty()) GTEST_SKIP() << target.unavailable();
    const mode_t kind_before = KindAt(target.path());
    const Finished run = RunToEnd(Command(writer, target.place()));
    const std::string streamed = target.TakeStream();

    if (target_case.outcome == Outcome::refused) {
        EXPECT_EQ(run.exit_code, 1);
        const std::vector<std::string> lines = Lines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_TRUE(lines[0].starts_with(writer.program->substr(writer.program->rfind('/') + 1) + ": ")) << lines[0];
        EXPECT_NE(lines[0].find(target.place()), std::string::npos) << "names the output: " << lines[0];
        EXPECT_NE(lines[0].find(target_case.reason), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find("/."), std::string::npos) << "names no temporary file: " << lines[0];
    } else {
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.err, "");
    }

    const std::vector<std::string> written = WrittenNames(writer);
    for (const std::string& name : ListDirectory(target.place())) {
        const bool expected = std::count(target.fixtures().begin(), target.fixtures().end(), name) > 0 ||
                              std::count(written.begin(), written.end(), name) > 0;
        EXPECT_TRUE(expected) << "left behind: " << name;
    }
    switch (target_case.outcome) {
    case Outcome::written:
        ASSERT_EQ(KindAt(target.path()), S_IFREG);
        EXPECT_TRUE(ReadFile(target.path()) == reference) << "the file holds what the writer writes";
        break;
    case Outcome::streamed:
        EXPECT_EQ(KindAt(target.path()), kind_before) << "still the FIFO or device it was";
        if (target_case.kind == TargetKind::fifo) {
            EXPECT_TRUE(streamed == reference) << streamed.size() << " bytes read";
        }
        break;
    case Outcome::refused:
        EXPECT_EQ(KindAt(target.path()), kind_before) << "left as it was";
        if (kind_before == S_IFDIR) {
            EXPECT_EQ(ListDirectory(target.path()), std::vector<std::string>{});
        }
        break;
    }
    EXPECT_TRUE(target.ElsewhereUnchanged()) << "nothing outside the directory changed";
}

INSTANTIATE_TEST_SUITE_P(Table, OutputTargets, testing::Combine(testing::ValuesIn(kWriters), testing::ValuesIn(kTargets)),
                         [](const testing::TestParamInfo<std::tuple<Writer, TargetCase>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_to_" +
                                    TargetKindName(std::get<1>(info.param).kind);
                         });

}  // namespace
