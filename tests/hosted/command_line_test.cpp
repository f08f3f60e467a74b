// The one way the host programs read their command lines: both spellings
// of a value, what ends the reading, and every fault in its words, over a
// small command line with an option of each kind.
#include "hosted/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Receives the values that Sample's options read. The optional members tell an option that was not
// given from one that was, while level starts at a default of 5 that stands when --level is
// absent.
struct Given {
    bool flag = false;
    std::optional<long long> count;
    int level = 5;
    std::optional<std::string> path, format;
};

// The line keeps references to the members of given and writes them during Read, so given must
// outlive the returned line. Both ends of a number's range are allowed: --count takes 1 and 1000,
// and the fault table has 0 and 1001 refused.
CommandLine Sample(Given& given, CommandLine::Repeats repeats = CommandLine::Repeats::refused) {
    CommandLine line("sample", "usage: sample\n", repeats);
    line.Flag("--flag", given.flag);
    line.Number("--count", 1, 1000, given.count);
    line.Number("--level", 0, 9, given.level);
    line.Text("--out", "path", given.path);
    line.Choice("--format", {"png", "rgb565", "gif"}, given.format);
    return line;
}

// Puts a program name in front, as in a real argv, so the reader's first argument is the one after
// it. The vector is taken by value because of that insertion, and it has no null pointer after the
// last argument, so the count alone marks the end. The result is the fault's words, empty when
// there is none.
std::string Read(CommandLine& line, std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "sample");
    return line.Read(static_cast<int>(arguments.size()), arguments.data());
}

TEST(CommandLine, TakesAValueAfterTheNameOrAfterAnEqualsSign) {
    // Both lists must give the same values. In --out=a=b only the first equals sign separates name
    // from value, so the path is a=b.
    for (const std::vector<const char*>& arguments :
         {std::vector<const char*>{"--count", "12", "--level", "0", "--out", "a=b", "--format", "gif", "--flag"},
          std::vector<const char*>{"--count=12", "--level=0", "--out=a=b", "--format=gif", "--flag"}}) {
        // A fresh Given for each spelling, so values left by the first cannot satisfy the checks
        // of the second.
        Given given;
        CommandLine line = Sample(given);
        EXPECT_EQ(Read(line, arguments), "");
        EXPECT_TRUE(given.flag);
        EXPECT_EQ(given.count, 12);
        EXPECT_EQ(given.level, 0);
        EXPECT_EQ(given.path, "a=b");
        EXPECT_EQ(given.format, "gif");
        EXPECT_FALSE(line.requested());
    }
}

// The next argument is the value, whatever it looks like.
TEST(CommandLine, TakesTheNextArgumentAsTheValueWhateverItHolds) {
    Given given;
    CommandLine line = Sample(given);
    // Here --help is the path of --out and is not taken as a request, so requested() stays false.
    EXPECT_EQ(Read(line, {"--out", "--help"}), "");
    EXPECT_EQ(given.path, "--help");
    EXPECT_FALSE(line.requested());
}

TEST(CommandLine, EndsAtAStandingRequestWhateverFollows) {
    // Nothing after the request is judged: --bogus is unknown, and the second --count is both a
    // repeat and not a number, yet neither is reported.
    for (const std::vector<const char*>& arguments :
         {std::vector<const char*>{"--help"}, std::vector<const char*>{"-h", "--bogus"},
          std::vector<const char*>{"--count=2", "--help", "--count", "x"}}) {
        Given given;
        CommandLine line = Sample(given);
        EXPECT_EQ(Read(line, arguments), "");
        EXPECT_TRUE(line.requested());
    }
    // In the opposite order the fault comes first and ends the reading, so the --help behind it is
    // never reached.
    Given given;
    CommandLine line = Sample(given);
    EXPECT_EQ(Read(line, {"--bogus", "--help"}), "unknown argument '--bogus'");
    EXPECT_FALSE(line.requested());
}

TEST(CommandLine, LetsTheLastValueStandWhereTheProgramSaysSo) {
    Given given;
    CommandLine line = Sample(given, CommandLine::Repeats::last_stands);
    // The repeat mixes the two spellings, which still count as the same option; 7 replaces 2 where
    // the default mode would report --level as given twice.
    EXPECT_EQ(Read(line, {"--level", "2", "--level=7"}), "");
    EXPECT_EQ(given.level, 7);
}

TEST(CommandLine, TakesOperandsBetweenOptionsUpToItsMostAndNoFewerThanItsLeast) {
    // Builds a line of its own because Sample declares no operands. From one to three are accepted
    // here, and the words land in the caller's vector, which is cleared between cases so that each
    // starts empty.
    const auto read = [](std::vector<const char*> arguments, std::vector<std::string>& words) {
        bool flag = false;
        CommandLine line("sample", "usage: sample\n");
        line.Flag("--flag", flag);
        line.Operands({"DIR", "NAME"}, 1, 3, words);
        arguments.insert(arguments.begin(), "sample");
        return line.Read(static_cast<int>(arguments.size()), arguments.data());
    };
    std::vector<std::string> words;
    // A lone dash counts as an operand once operands are declared; in Sample, which has none, the
    // fault table expects it to be an unknown argument.
    EXPECT_EQ(read({"a", "--flag", "-", "c"}, words), "");
    EXPECT_EQ(words, (std::vector<std::string>{"a", "-", "c"}));
    words.clear();
    EXPECT_EQ(read({"--flag"}, words), "DIR is needed");
    words.clear();
    // The last operand name is repeated to fill the maximum of three, hence DIR NAME NAME; the
    // third operand is likewise called NAME when it is empty.
    EXPECT_EQ(read({"a", "b", "c", "d"}, words), "at most 3 operands expected (DIR NAME NAME), not also 'd'");
    words.clear();
    EXPECT_EQ(read({""}, words), "an empty DIR");
    words.clear();
    EXPECT_EQ(read({"a", "b", ""}, words), "an empty NAME");
    words.clear();
    // A dash with more behind it is still read as an option, so -x is not taken as DIR.
    EXPECT_EQ(read({"-x"}, words), "unknown argument '-x'");
}

// One faulty command line and the exact message expected for it.
struct Fault {
    std::vector<const char*> arguments;
    const char* words;
};

// GoogleTest finds this overload by the argument's type and shows the arguments themselves in a
// failing case's description.
void PrintTo(const Fault& fault, std::ostream* os) {
    for (const char* argument : fault.arguments) *os << argument << " ";
}

class CommandLineFault : public testing::TestWithParam<Fault> {};

// Runs with repeats refused, Sample's default, which the "given twice" cases rely on. Numbers are
// judged by their spelling as well as their value: -0 and +0 are refused for --level although zero
// is in its range. An argument holding control characters is quoted with double quotes and
// escapes, so a newline in it cannot split the message.
TEST_P(CommandLineFault, IsOneLineInTheSameWords) {
    Given given;
    CommandLine line = Sample(given);
    EXPECT_EQ(Read(line, GetParam().arguments), GetParam().words);
}

// Every sign, space or point oddity is refused by each number option.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineFault,
    testing::Values(Fault{{"extra"}, "unknown argument 'extra'"},
                    Fault{{"--speed=2"}, "unknown argument '--speed=2'"},
                    Fault{{"-"}, "unknown argument '-'"},
                    Fault{{"--count"}, "--count needs a value"},
                    Fault{{"--flag=yes"}, "--flag takes no value"},
                    Fault{{"--count", "2", "--count=2"}, "--count given twice"},
                    Fault{{"--flag", "--flag"}, "--flag given twice"},
                    Fault{{"--out", ""}, "--out needs a path"},
                    Fault{{"--out="}, "--out needs a path"},
                    Fault{{"--format", "jpeg"}, "--format is png, rgb565 or gif, not 'jpeg'"},
                    Fault{{"--count", "0"}, "--count needs a whole number from 1 to 1000, not '0'"},
                    Fault{{"--count", "1001"}, "--count needs a whole number from 1 to 1000, not '1001'"},
                    Fault{{"--count", "99999999999999999999999"},
                          "--count needs a whole number from 1 to 1000, not '99999999999999999999999'"},
                    Fault{{"--count="}, "--count needs a whole number from 1 to 1000, not ''"},
                    Fault{{"--count", "+5"}, "--count needs a whole number from 1 to 1000, not '+5'"},
                    Fault{{"--count", "-5"}, "--count needs a whole number from 1 to 1000, not '-5'"},
                    Fault{{"--count", " 5"}, "--count needs a whole number from 1 to 1000, not ' 5'"},
                    Fault{{"--count", "5 "}, "--count needs a whole number from 1 to 1000, not '5 '"},
                    Fault{{"--count", "5.0"}, "--count needs a whole number from 1 to 1000, not '5.0'"},
                    Fault{{"--count", "0x10"}, "--count needs a whole number from 1 to 1000, not '0x10'"},
                    Fault{{"--level=-0"}, "--level needs a whole number from 0 to 9, not '-0'"},
                    Fault{{"--level", "+0"}, "--level needs a whole number from 0 to 9, not '+0'"},
                    Fault{{"--level", "-1"}, "--level needs a whole number from 0 to 9, not '-1'"},
                    Fault{{"--level", "\n3"}, "--level needs a whole number from 0 to 9, not \"\\n3\""},
                    Fault{{"--oops\x1b[2J"}, "unknown argument \"--oops\\e[2J\""}));

}  // namespace
