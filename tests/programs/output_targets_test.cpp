// Every program that writes a file, against every kind of thing that can
// stand at the path it writes: what it exits with, the one line it says
// when it cannot write, and what it leaves on disk. A file is written
// complete under its name or not at all, a link is replaced and never
// written through, a FIFO or a device is written in place, and whatever
// else stands there is refused and left as it was. A name of one of the
// writer's own descriptors (/dev/stdout and the like) is that descriptor,
// written in place; a terminal is refused however it is named; and a
// writer started with a standard stream closed writes as if it were open.
#include "tests/support/output_targets.h"
#include "tests/programs/programs.h"
#include "tests/support/child_process.h"
#include "tests/support/mount_namespace.h"

#include "assets/images.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The writer's command, writing to `path` or into `directory`.
std::vector<std::string> Command(const Writer& writer, const std::string& directory, const std::string& path) {
    std::vector<std::string> argv = {*writer.program};
    for (const std::string& a : writer.arguments) argv.push_back(a == "@" ? path : a == "#" ? directory : a);
    return argv;
}

std::vector<std::string> Command(const Writer& writer, const std::string& directory) {
    return Command(writer, directory, directory + "/" + writer.target_name);
}

// The writers whose output may have any name, not one an extension or a
// directory decides.
std::vector<Writer> AnyNameWriters() {
    std::vector<Writer> writers;
    for (const Writer& writer : kWriters)
        for (const std::string name : {"raw_frames", "contact_sheet", "asset_compiler"})
            if (writer.name == name) writers.push_back(writer);
    return writers;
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
    {TargetKind::private_file, Outcome::written},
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

struct stat StatusOf(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) status.st_mode = 0;
    return status;
}

mode_t KindAt(const std::string& path) { return StatusOf(path).st_mode & S_IFMT; }

mode_t Umask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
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
    const struct stat before = StatusOf(target.path());
    const mode_t kind_before = before.st_mode & S_IFMT;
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
    case Outcome::written: {
        const struct stat after = StatusOf(target.path());
        ASSERT_EQ(after.st_mode & S_IFMT, S_IFREG);
        EXPECT_TRUE(ReadFile(target.path()) == reference) << "the file holds what the writer writes";
        if (kind_before == S_IFREG) {
            EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777) << "the mode of the file replaced";
            EXPECT_EQ(after.st_uid, before.st_uid) << "the owner of the file replaced";
            EXPECT_EQ(after.st_gid, before.st_gid) << "the group of the file replaced";
        } else if (kind_before == 0) {
            EXPECT_EQ(after.st_mode & 07777, 0666 & ~Umask()) << "a new file's mode";
        }
        break;
    }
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

namespace {

// Whether the case can run here; else why not.
std::string Unavailable(const Writer& writer) {
    if (writer.program->empty()) return "this build has no asset compiler";
    if (writer.needs_ffmpeg && FindOnPath("ffmpeg").empty()) return "ffmpeg is not installed";
    return {};
}

// A name of standard output: "@" is a link in the writer's directory to
// /dev/stdout.
struct DescriptorName {
    const char* what;
    const char* path;
};

void PrintTo(const DescriptorName& d, std::ostream* os) { *os << d.what; }

const DescriptorName kDescriptorNames[] = {
    {"dev_stdout", "/dev/stdout"},
    {"dev_fd_1", "/dev/fd/1"},
    {"proc_self_fd_1", "/proc/self/fd/1"},
    {"spelt_with_slashes_and_dots", "//dev/./stdout"},
    {"link_to_dev_stdout", "@"},
};

class DescriptorNames : public testing::TestWithParam<std::tuple<Writer, DescriptorName>> {};

// Standard output is a regular file, as with "> o.raw": the output goes
// into it, and the stand-in /dev of the writer's namespace, where a
// temporary would once have been renamed over the link, stays as it was.
TEST_P(DescriptorNames, AreThatDescriptorWrittenInPlace) {
    const auto& [writer, name] = GetParam();
    if (const std::string why = Unavailable(writer); !why.empty()) GTEST_SKIP() << why;
    const std::string& reference = ReferenceOutput(writer);
    ASSERT_FALSE(reference.empty());

    ScratchDirectory scratch;
    const std::string dev = scratch / "dev", place = scratch / "place";
    mkdir(place.c_str(), 0755);
    const std::vector<BindMount> binds = DevReplica(dev);
    ChildOptions options;
    options.setup = [binds] { return EnterMountNamespace(binds); };
    const bool through_link = std::string(name.path) == "@";
    const std::string path = through_link ? place + "/out" : name.path;
    if (through_link) {
        ASSERT_EQ(symlink("/dev/stdout", path.c_str()), 0);
    }
    const std::vector<std::string> dev_before = ListDirectory(dev);
    const Finished run = RunToEnd(Command(writer, place, path), options);
    if (run.exit_code == kSetupUnavailable) GTEST_SKIP() << kNoMountNamespace;

    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out == reference) << run.out.size() << " bytes on standard output";
    EXPECT_EQ(ListDirectory(dev), dev_before);
    for (const char* link : {"stdout", "fd"}) EXPECT_EQ(KindAt(dev + "/" + link), S_IFLNK) << "/dev/" << link;
    EXPECT_EQ(ListDirectory(place), through_link ? std::vector<std::string>{"out"} : std::vector<std::string>{});
    if (through_link) {
        EXPECT_EQ(KindAt(path), S_IFLNK);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DescriptorNames,
                         testing::Combine(testing::ValuesIn(AnyNameWriters()), testing::ValuesIn(kDescriptorNames)),
                         [](const testing::TestParamInfo<std::tuple<Writer, DescriptorName>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_to_" + std::get<1>(info.param).what;
                         });

// The test's own pseudo-terminal, read by nobody: a writer that wrote to
// it would fill it and stall.
class PseudoTerminal {
public:
    PseudoTerminal() : master_(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) path_ = ptsname(master_);
    }
    ~PseudoTerminal() {
        if (master_ >= 0) close(master_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Empty where no pseudo-terminal could be had.
    const std::string& path() const { return path_; }
    // Whether anything was written to the terminal.
    bool Written() const {
        pollfd ready{master_, POLLIN, 0};
        return poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN) != 0;
    }

private:
    int master_;
    std::string path_;
};

enum class TerminalName { path, link, dev_stdout };

const char* TerminalNameText(TerminalName name) {
    switch (name) {
    case TerminalName::path: return "its_path";
    case TerminalName::link: return "a_link_to_it";
    case TerminalName::dev_stdout: return "dev_stdout";
    }
    return "unknown";
}

void PrintTo(TerminalName name, std::ostream* os) { *os << TerminalNameText(name); }

class TerminalOutput : public testing::TestWithParam<std::tuple<Writer, TerminalName>> {};

TEST_P(TerminalOutput, IsRefusedInOneLineHoweverItIsNamed) {
    const auto& [writer, name] = GetParam();
    if (const std::string why = Unavailable(writer); !why.empty()) GTEST_SKIP() << why;
    PseudoTerminal terminal;
    if (terminal.path().empty()) GTEST_SKIP() << "no pseudo-terminal to be had here";
    ScratchDirectory scratch;
    const std::string place = scratch / "place";
    mkdir(place.c_str(), 0755);
    std::string path = terminal.path();
    ChildOptions options;
    if (name == TerminalName::link) {
        path = place + "/out";
        ASSERT_EQ(symlink(terminal.path().c_str(), path.c_str()), 0);
    } else if (name == TerminalName::dev_stdout) {
        path = "/dev/stdout";
        const std::vector<BindMount> binds = DevReplica(scratch / "dev");
        const std::string tty = terminal.path();
        options.setup = [binds, tty] {
            const int fd = open(tty.c_str(), O_WRONLY | O_NOCTTY);
            return fd >= 0 && dup2(fd, STDOUT_FILENO) == STDOUT_FILENO && close(fd) == 0 && EnterMountNamespace(binds);
        };
    }
    const Finished run = RunToEnd(Command(writer, place, path), options, std::chrono::seconds(30));
    if (run.exit_code == kSetupUnavailable) GTEST_SKIP() << kNoMountNamespace;

    EXPECT_EQ(run.exit_code, 1) << "a writer that ran out of time has been stalled by the terminal";
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find(path + ": it is a terminal"), std::string::npos) << lines[0];
    EXPECT_FALSE(terminal.Written());
    EXPECT_EQ(ListDirectory(place), name == TerminalName::link ? std::vector<std::string>{"out"}
                                                                : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, TerminalOutput,
                         testing::Combine(testing::ValuesIn(AnyNameWriters()),
                                          testing::Values(TerminalName::path, TerminalName::link,
                                                          TerminalName::dev_stdout)),
                         [](const testing::TestParamInfo<std::tuple<Writer, TerminalName>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_to_" +
                                    TerminalNameText(std::get<1>(info.param));
                         });

class ClosedStandardStream : public testing::TestWithParam<std::tuple<Writer, int>> {};

constexpr const char* kStandardStreams[] = {"input", "output", "error"};

// No file the writer makes may take the closed stream's number: once one
// did, and ffmpeg was given its own messages file as its output.
TEST_P(ClosedStandardStream, LeavesTheOutputAsIfItWereOpen) {
    const auto& [writer, descriptor] = GetParam();
    if (const std::string why = Unavailable(writer); !why.empty()) GTEST_SKIP() << why;
    const std::string& reference = ReferenceOutput(writer);
    ASSERT_FALSE(reference.empty());
    ScratchDirectory scratch;
    ChildOptions options;
    const int closed = descriptor;
    options.setup = [closed] { return close(closed) == 0; };
    const Finished run = RunToEnd(Command(writer, scratch.path()), options);

    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(ReadFile(scratch / writer.target_name) == reference) << "the file holds what the writer writes";
    std::vector<std::string> written = WrittenNames(writer);
    std::sort(written.begin(), written.end());
    EXPECT_EQ(ListDirectory(scratch.path()), written);
}

INSTANTIATE_TEST_SUITE_P(Table, ClosedStandardStream,
                         testing::Combine(testing::ValuesIn(kWriters), testing::Values(0, 1, 2)),
                         [](const testing::TestParamInfo<std::tuple<Writer, int>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_without_standard_" +
                                    kStandardStreams[std::get<1>(info.param)];
                         });

}  // namespace
