// Writing into a shared directory, sticky and world-writable as /tmp is,
// where anybody may have planted a file or a link at the name a program
// writes, run as root and as nobody: a link owned by neither the writer nor
// the directory's owner is never followed (the program refuses in one
// line, whatever the link leads to, its own standard output too); a file
// that replaces another never carries set-user-ID, set-group-ID or sticky
// bits; and a replaced link never passes the owner of what it led to on.
// The same holds for a link in the middle of the path, a directory link
// through which every program would write into a private folder.
#include "tests/programs/programs.h"
#include "tests/support/child_process.h"

#include "assets/images.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

namespace {

// The user and group ids of nobody and nogroup on Debian, and of a user
// who is neither the writer nor root.
constexpr uid_t kNobody = 65534;
constexpr uid_t kSomeoneElse = 4242;

enum class Writer { root, nobody };
// What stands at the name the writer writes, planted there by `planter`.
enum class Plant { file, link_to_a_file, link_to_standard_output };
enum class Outcome { written, streamed, refused };

struct SharedCase {
    const char* what;
    Writer writer;
    Plant plant;
    uid_t planter;
    mode_t mode;  // of the planted file, or of the file a link leads to (owned by nobody)
    Outcome outcome;
    uid_t owner = 0;     // of the written file
    bool sticky = true;  // a directory with the sticky bit, or only world-writable
};

void PrintTo(const SharedCase& c, std::ostream* os) { *os << c.what; }

const SharedCase kCases[] = {
    {"root_refuses_a_link_of_nobodys", Writer::root, Plant::link_to_a_file, kNobody, 06777, Outcome::refused},
    {"root_refuses_a_link_of_nobodys_to_its_own_standard_output", Writer::root, Plant::link_to_standard_output,
     kNobody, 0, Outcome::refused},
    {"root_replaces_its_own_link_without_the_targets_owner_or_set_id_bits", Writer::root, Plant::link_to_a_file, 0,
     06750, Outcome::written, 0},
    {"root_replaces_a_set_id_file_of_nobodys_without_the_bits", Writer::root, Plant::file, kNobody, 06777,
     Outcome::written, kNobody},
    {"root_replaces_a_link_of_nobodys_in_a_directory_that_is_not_sticky", Writer::root, Plant::link_to_a_file,
     kNobody, 06777, Outcome::written, 0, false},
    {"nobody_refuses_a_link_of_another_users", Writer::nobody, Plant::link_to_a_file, kSomeoneElse, 0644,
     Outcome::refused},
    {"nobody_follows_a_link_of_the_directorys_owner_to_its_standard_output", Writer::nobody,
     Plant::link_to_standard_output, 0, 0, Outcome::streamed},
    {"nobody_replaces_its_own_link_without_set_id_bits", Writer::nobody, Plant::link_to_a_file, kNobody, 04755,
     Outcome::written, kNobody},
};

constexpr char kPngSignature[] = "\x89PNG";

struct stat StatusOf(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) status.st_mode = 0;
    return status;
}

class SharedDirectory : public testing::TestWithParam<SharedCase> {};

TEST_P(SharedDirectory, FollowsNoPlantedLinkAndPassesNoSetIdBitsOn) {
    const SharedCase& c = GetParam();
    if (geteuid() != 0) GTEST_SKIP() << "planting files of other users needs root";
    // Everything here may be reached by nobody: the renderer too is copied in.
    ScratchDirectory scratch;
    chmod(scratch.path().c_str(), 0755);
    const std::string program = scratch / "playfield-render", shared = scratch / "shared",
                      elsewhere = scratch / "elsewhere", out = shared + "/out.png", target = elsewhere + "/target";
    std::filesystem::copy_file(kRenderProgram, program);
    mkdir(shared.c_str(), 0755);
    chmod(shared.c_str(), c.sticky ? 01777 : 0777);
    mkdir(elsewhere.c_str(), 0755);
    const std::string planted_at = c.plant == Plant::file ? out : target;
    if (c.plant != Plant::link_to_standard_output) {
        WriteFile(planted_at, "planted");
        ASSERT_EQ(chown(planted_at.c_str(), c.plant == Plant::file ? c.planter : kNobody, kNobody), 0);
        ASSERT_EQ(chmod(planted_at.c_str(), c.mode), 0);
    }
    if (c.plant != Plant::file) {
        ASSERT_EQ(symlink(c.plant == Plant::link_to_a_file ? target.c_str() : "/proc/self/fd/1", out.c_str()), 0);
        ASSERT_EQ(lchown(out.c_str(), c.planter, c.planter), 0);
    }
    const struct stat target_before = StatusOf(target);

    ChildOptions options;
    if (c.writer == Writer::nobody)
        options.setup = [] { return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0; };
    const Finished run = RunToEnd({program, "--out", out}, options);

    switch (c.outcome) {
    case Outcome::refused:
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.err, "playfield-render: cannot write " + out +
                               ": it leads through a link of another user's in a shared directory, "
                               "which is not followed\n");
        EXPECT_EQ(run.out, "") << "the link was followed to standard output";
        EXPECT_EQ(StatusOf(out).st_mode & S_IFMT, S_IFLNK) << "the link is left as it was";
        break;
    case Outcome::streamed:
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_TRUE(run.out.starts_with(kPngSignature)) << run.out.size() << " bytes on standard output";
        EXPECT_EQ(StatusOf(out).st_mode & S_IFMT, S_IFLNK) << "the link is left as it was";
        break;
    case Outcome::written: {
        EXPECT_EQ(run.exit_code, 0) << run.err;
        const struct stat written = StatusOf(out);
        ASSERT_EQ(written.st_mode & S_IFMT, S_IFREG);
        EXPECT_TRUE(ReadFile(out).starts_with(kPngSignature));
        EXPECT_EQ(written.st_mode & 07777, c.mode & 0777) << "the permissions, without set-ID or sticky bits";
        EXPECT_EQ(written.st_uid, c.owner);
        break;
    }
    }
    if (c.plant != Plant::file) {
        const struct stat target_after = StatusOf(target);
        EXPECT_EQ(ReadFile(target), c.plant == Plant::link_to_a_file ? "planted" : "");
        EXPECT_EQ(target_after.st_mode, target_before.st_mode);
        EXPECT_EQ(target_after.st_uid, target_before.st_uid);
    }
    EXPECT_EQ(ListDirectory(shared), std::vector<std::string>{"out.png"}) << "nothing else is left there";
}

INSTANTIATE_TEST_SUITE_P(Table, SharedDirectory, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SharedCase>& info) { return std::string(info.param.what); });

// A program that writes through the link shared/evil, which leads to a
// private folder: "%" stands for the link in its arguments.
struct LinkWriter {
    const char* name;
    const std::string* program;
    std::vector<std::string> arguments;
    std::vector<std::string> written;  // the names it puts in the folder
    bool needs_ffmpeg = false;
};

void PrintTo(const LinkWriter& w, std::ostream* os) { *os << w.name; }

std::vector<std::string> ExportedNames() {
    std::vector<std::string> names = {"text.bin", "TransTable1.bin"};
    for (const ImageInfo& image : asset_images) names.push_back(std::string(image.name) + ".rgb565");
    return names;
}

const LinkWriter kLinkWriters[] = {
    {"png_file", &kRenderProgram, {"--out", "%/shot.png"}, {"shot.png"}},
    {"png_frames", &kRenderProgram, {"--frames", "2", "--out", "%/frames"}, {"frames"}},
    {"raw_frames", &kRenderProgram, {"--format", "rgb565", "--out", "%/frames.rgb565"}, {"frames.rgb565"}},
    {"video", &kRenderProgram, {"--frames", "2", "--scale", "1", "--out", "%/clip.gif"}, {"clip.gif"}, true},
    {"contact_sheet", &kRenderProgram, {"--contact-sheet", "%/sheet.png"}, {"sheet.png"}},
    {"exported_assets", &kRenderProgram, {"--export-assets", "%"}, ExportedNames()},
    {"asset_sheet", &kAssetSheetProgram, {"%/assets.png"}, {"assets.png"}},
    {"art", &kArtProgram, {"%", "sinus"}, {"sinus.png"}},
    {"asset_compiler", &kAssetCompiler, {"font1", "font1.png", "%/font1.cpp"}, {"font1.cpp"}},
};

// The link shared/evil, owned by `link_owner`, in a directory of
// `shared_owner`'s, leads to `folder_owner`'s folder of mode 0700, which
// holds one file, "kept".
struct LinkCase {
    const char* what;
    Writer writer;
    uid_t link_owner;
    uid_t shared_owner;
    uid_t folder_owner;
    bool followed;
    bool sticky = true;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.what; }

const LinkCase kLinkCases[] = {
    {"root_refuses_nobodys_link_to_its_private_folder", Writer::root, kNobody, 0, 0, false},
    {"nobody_refuses_another_users_link_to_its_private_folder", Writer::nobody, kSomeoneElse, 0, kNobody, false},
    {"root_follows_its_own_link", Writer::root, 0, 0, 0, true},
    {"nobody_follows_its_own_link", Writer::nobody, kNobody, 0, kNobody, true},
    {"root_follows_the_shared_directory_owners_link", Writer::root, kSomeoneElse, kSomeoneElse, 0, true},
    {"root_follows_nobodys_link_in_a_directory_that_is_not_sticky", Writer::root, kNobody, 0, 0, true, false},
};

class LinkInThePath : public testing::TestWithParam<std::tuple<LinkWriter, LinkCase>> {};

TEST_P(LinkInThePath, IsFollowedOnlyWhereItsOwnerIsTrusted) {
    const auto& [writer, c] = GetParam();
    if (geteuid() != 0) GTEST_SKIP() << "planting links of other users needs root";
    if (writer.program->empty()) GTEST_SKIP() << "this build has no host tools";
    if (writer.needs_ffmpeg && FindOnPath("ffmpeg").empty()) GTEST_SKIP() << "ffmpeg is not installed";
    // Everything here may be reached by nobody: the program and the asset
    // compiler's source too are copied in. The paths are relative to the
    // scratch directory, the writer's working directory.
    ScratchDirectory scratch;
    chmod(scratch.path().c_str(), 0755);
    const std::string program_name = writer.program->substr(writer.program->rfind('/') + 1);
    const std::string program = scratch / program_name, shared = scratch / "shared", folder = scratch / "folder";
    std::filesystem::copy_file(*writer.program, program);
    std::filesystem::copy_file(PLAYFIELD_ASSETS_DIR "/font1.png", scratch / "font1.png");
    mkdir(shared.c_str(), 0755);
    ASSERT_EQ(chown(shared.c_str(), c.shared_owner, c.shared_owner), 0);
    chmod(shared.c_str(), c.sticky ? 01777 : 0777);
    mkdir(folder.c_str(), 0700);
    WriteFile(folder + "/kept", "kept");
    ASSERT_EQ(chown((folder + "/kept").c_str(), c.folder_owner, c.folder_owner), 0);
    ASSERT_EQ(chown(folder.c_str(), c.folder_owner, c.folder_owner), 0);
    ASSERT_EQ(symlink(folder.c_str(), (shared + "/evil").c_str()), 0);
    ASSERT_EQ(lchown((shared + "/evil").c_str(), c.link_owner, c.link_owner), 0);

    std::vector<std::string> argv = {program};
    for (const std::string& a : writer.arguments) argv.push_back(a.starts_with("%") ? "shared/evil" + a.substr(1) : a);
    ChildOptions options;
    options.directory = scratch.path();
    if (c.writer == Writer::nobody)
        options.setup = [] { return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0; };
    const Finished run = RunToEnd(argv, options);

    std::vector<std::string> left = {"kept"};
    if (c.followed) {
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        left.insert(left.end(), writer.written.begin(), writer.written.end());
    } else {
        EXPECT_EQ(run.exit_code, 1);
        const std::vector<std::string> lines = Lines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_TRUE(lines[0].starts_with(program_name + ": cannot ")) << lines[0];
        EXPECT_NE(lines[0].find(" shared/evil"), std::string::npos) << "names the path: " << lines[0];
        EXPECT_TRUE(
            lines[0].ends_with(": it leads through a link of another user's in a shared directory, "
                               "which is not followed"))
            << lines[0];
        EXPECT_EQ(run.out, "");
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(ListDirectory(folder), left);
    EXPECT_EQ(ReadFile(folder + "/kept"), "kept");
    EXPECT_EQ(ListDirectory(shared), std::vector<std::string>{"evil"}) << "nothing is left beside the link";
}

INSTANTIATE_TEST_SUITE_P(Table, LinkInThePath,
                         testing::Combine(testing::ValuesIn(kLinkWriters), testing::ValuesIn(kLinkCases)),
                         [](const testing::TestParamInfo<std::tuple<LinkWriter, LinkCase>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).what;
                         });

}  // namespace
