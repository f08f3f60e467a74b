// playfield-profile.gpe, run under the target's emulator with a bad K: one
// line in the words the host programs use for a number's fault, the usage,
// status 2, and no frame.
#include "tests/static_programs/emulated_device.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

namespace {

// The arguments that follow the program's name, and the part of the error line that comes after
// that name and its colon.
struct BadCount {
    std::vector<std::string> arguments;
    const char* reason;
};

// Quotes each argument, so that an empty one shows as '' and can be told from no argument at all.
void PrintTo(const BadCount& bad, std::ostream* os) {
    *os << "playfield-profile.gpe";
    for (const std::string& argument : bad.arguments) *os << " '" << argument << "'";
}

class Gp2xProfileArguments : public testing::TestWithParam<BadCount> {};

TEST_P(Gp2xProfileArguments, SayWhyWithTheUsageAndExitTwo) {
    // The row's arguments go at the end, behind the program in the command.
    std::vector<std::string> command = EmulatedDeviceCommand(PLAYFIELD_PROFILE_PROGRAM);
    command.insert(command.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const Finished run = RunToEnd(command);

    EXPECT_EQ(run.exit_code, 2);
    // Compared as a whole, so anything further on standard error, before or after these two lines,
    // fails the case.
    EXPECT_EQ(run.err,
              std::string("playfield-profile.gpe: ") + GetParam().reason + "\nusage: playfield-profile.gpe K\n");
    EXPECT_EQ(run.out, "");
}


// The first two rows have the wrong number of arguments. 0 and 751 lie just outside the range, and
// the twenty nines exceed 64 bits, so they must be refused rather than wrapped into range. +1 and
// 2x would pass with a lenient parser that takes a sign or stops at the first letter.
INSTANTIATE_TEST_SUITE_P(
    Table, Gp2xProfileArguments,
    testing::Values(BadCount{{}, "one argument, K, is needed"},
                    BadCount{{"1", "2"}, "one argument, K, is needed"},
                    BadCount{{"0"}, "K needs a whole number from 1 to 750, not '0'"},
                    BadCount{{"751"}, "K needs a whole number from 1 to 750, not '751'"},
                    BadCount{{"99999999999999999999"},
                             "K needs a whole number from 1 to 750, not '99999999999999999999'"},
                    BadCount{{"-0"}, "K needs a whole number from 1 to 750, not '-0'"},
                    BadCount{{"+1"}, "K needs a whole number from 1 to 750, not '+1'"},
                    BadCount{{""}, "K needs a whole number from 1 to 750, not ''"},
                    BadCount{{"2x"}, "K needs a whole number from 1 to 750, not '2x'"}));

}  // namespace
