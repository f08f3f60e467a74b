// Writing into a shared directory, sticky and world-writable as /tmp is,
// where anybody may have planted a file or a link at the name a program
// writes, run as root and as nobody: a link owned by neither the writer nor
// the directory's owner is never followed (the program refuses in one
// line, whatever the link leads to, its own standard output too); a file
// that replaces another never carries set-user-ID, set-group-ID or sticky
// bits; and a replaced link never passes the owner of what it led to on.
#include "tests/support/child_process.h"
#include "tests/programs/programs.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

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

}  // namespace
