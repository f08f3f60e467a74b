// The version of the build: each host program, and playfield-fb, answers
// --version, alone, with the version line on standard output (and with one line naming what failed
// where that cannot be written), and every program's binary holds the line.
#include "version/version.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <string>
#include <vector>

namespace {

// The programs that read a command line.
const std::vector<std::string> kHostPrograms = {PLAYFIELD_HOST_PROGRAMS};
const std::vector<std::string> kDevicePrograms = {PLAYFIELD_DEVICE_PROGRAMS};

TEST(Version, EveryHostProgramAnswersWithTheVersionLine) {
    for (const std::string& program : kHostPrograms) {
        SCOPED_TRACE(program);
        const Finished run = RunToEnd({program, "--version"});
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.out, std::string(kPlayfieldVersionLine) + "\n");
        EXPECT_EQ(run.err, "");
    }
}

TEST(Version, AnAnswerThatCannotBeWrittenFailsInOneLine) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    for (const std::string& program : kHostPrograms) {
        SCOPED_TRACE(program);
        const Finished run = RunToEnd({"sh", "-c", "exec \"$0\" --version >/dev/full", program});
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    }
}

TEST(Version, EveryProgramCarriesTheVersionLine) {
    std::vector<std::string> programs = kHostPrograms;
    programs.insert(programs.end(), kDevicePrograms.begin(), kDevicePrograms.end());
    const std::string line = std::string(kPlayfieldVersionLine) + '\0';  // as a C string in the binary
    for (const std::string& program : programs)
        EXPECT_NE(ReadFile(program).find(line), std::string::npos) << program;
}

}  // namespace
