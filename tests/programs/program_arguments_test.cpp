// Every host program that takes arguments, and playfield-fb, the device
// program that does, read them one way: a fault is
// the program's name, the reason in the same words everywhere, and one
// line pointing to --help, with status 2 and nothing written; --help,
// after other arguments too, prints the usage. (The viewer, which needs a
// display for anything else, is tested in tests/view.)
#include "tests/programs/programs.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Runs each program as a child process and compares its exit status and both output streams with
// what a table row or the usage rule expects. A Program value picks the program; FactsOf turns it
// into the name expected in messages and the path to run, and both fixtures go through it.
// ProgramArguments takes one row of bad arguments at a time and also checks that a fresh scratch
// directory stays empty. ProgramHelp crosses the programs with the ways of asking for help. Either
// test is skipped where the program's path is empty.
enum class Program { render, asset_compiler, art, asset_sheet, fb };

struct ProgramFacts {
    const char* name;
    // A reference, so it must be bound to a string that outlives the struct; FactsOf binds it to
    // the constants of programs.h, never to a temporary.
    const std::string& path;
};

// The asset sheet's case leaves the switch for the final return, which gives the function a value
// on every path. An enumerator without a case would end there too and be taken for
// playfield-asset-sheet, so a new program needs its own case.
ProgramFacts FactsOf(Program program) {
    switch (program) {
    case Program::render:
        return {"playfield-render", kRenderProgram};
    case Program::asset_compiler:
        return {"playfield-asset-compiler", kAssetCompiler};
    case Program::art:
        return {"playfield-art", kArtProgram};
    case Program::fb:
        return {"playfield-fb", kFbProgram};
    case Program::asset_sheet:
        break;
    }
    return {"playfield-asset-sheet", kAssetSheetProgram};
}

struct BadArguments {
    Program program;
    std::vector<std::string> arguments;  // "@" stands for scratch/out, "@.gif" for scratch/out.gif
    const char* reason;  // "@" as in the arguments
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of
// BadArguments. The quotes keep an empty argument visible, as ''; "@" is printed unexpanded.
void PrintTo(const BadArguments& bad, std::ostream* os) {
    *os << FactsOf(bad.program).name;
    for (const std::string& argument : bad.arguments) *os << " '" << argument << "'";
}

class ProgramArguments : public testing::TestWithParam<BadArguments> {};

TEST_P(ProgramArguments, SayTheFaultInTheSameWordsAndPointToHelp) {
    const ProgramFacts program = FactsOf(GetParam().program);
    if (program.path.empty()) GTEST_SKIP() << "this build has no host tools";
    ScratchDirectory scratch;
    std::vector<std::string> argv = {program.path};
    // Only a leading "@" is expanded, and what follows it is kept: "@.gif" becomes
    // scratch/out.gif. An argument such as "--out=@" would reach the program as it stands.
    for (const std::string& argument : GetParam().arguments)
        argv.push_back(argument.starts_with("@") ? scratch / ("out" + argument.substr(1)) : argument);
    const Finished run = RunToEnd(argv);

    EXPECT_EQ(run.exit_code, 2);
    std::string reason = GetParam().reason;
    // Replaces the first "@" alone, so a reason can name one scratch path. The text after it
    // stays: "@.gif is named" becomes "scratch/out.gif is named", matching the expanded argument.
    if (const std::size_t at = reason.find('@'); at != std::string::npos) reason.replace(at, 1, scratch / "out");
    // The whole of standard error is compared, so an extra line or a missing newline fails. For a
    // lone "--out" the first line is "playfield-render: --out needs a value".
    EXPECT_EQ(run.err, std::string(program.name) + ": " + reason + "\n" + program.name + ": '" +
                           program.name + " --help' shows the usage\n");
    EXPECT_EQ(run.out, "");
    // Holds for rows that name a usable output as well: with "@" and "bogus", the art program must
    // reject the image name before it creates its directory.
    EXPECT_EQ(ListDirectory(scratch.path()), std::vector<std::string>{});
}

// Rows have no name generator, so GoogleTest numbers them, and a row inserted in the middle
// renumbers those after it. An empty operand counts as given: "" for the source yields "an empty
// SOURCE.png", not "SOURCE.png is needed". "+0" is refused for its sign, since 0 itself is in
// range.
INSTANTIATE_TEST_SUITE_P(
    Table, ProgramArguments,
    testing::Values(
        BadArguments{Program::render, {"--out", "@", "--speed=2"}, "unknown argument '--speed=2'"},
        BadArguments{Program::asset_compiler, {"--speed=2"}, "unknown argument '--speed=2'"},
        BadArguments{Program::art, {"@", "--speed=2"}, "unknown argument '--speed=2'"},
        BadArguments{Program::asset_sheet, {"@", "--speed=2"}, "unknown argument '--speed=2'"},
        BadArguments{Program::render, {"--out", "@", "extra"}, "unknown argument 'extra'"},
        BadArguments{Program::asset_sheet, {"@", "b.png"}, "one OUTPUT.png expected, not also 'b.png'"},
        BadArguments{Program::render, {"--contact-sheet", "@.gif"},
                     "--contact-sheet writes a PNG: @.gif is named for another kind of file"},
        BadArguments{Program::render, {"--out", "@.jpg"},
                     "--out @.jpg is named for a kind of file the renderer does not write: it writes PNG (a .png "
                     "file, or a directory of frames), raw RGB565 (--format rgb565) and video (.mp4, .webm or .gif)"},
        BadArguments{Program::render, {"--out"}, "--out needs a value"},
        BadArguments{Program::render, {"--out="}, "--out needs a path"},
        BadArguments{Program::render, {"--scale=-0", "--out", "@"},
                     "--scale needs a whole number from 1 to 16, not '-0'"},
        BadArguments{Program::render, {"--start", "+0", "--out", "@"},
                     "--start needs a whole number from 0 to 9007199254740991, not '+0'"},
        BadArguments{Program::asset_compiler, {"sinus", "a.png", "@", "extra"},
                     "3 operands expected (NAME SOURCE.png OUTPUT.cpp), not also 'extra'"},
        BadArguments{Program::asset_compiler, {}, "NAME is needed"},
        BadArguments{Program::asset_compiler, {"sinus"}, "SOURCE.png is needed"},
        BadArguments{Program::asset_compiler, {"sinus", "a.png"}, "OUTPUT.cpp is needed"},
        BadArguments{Program::asset_compiler, {"sinus", "", "@"}, "an empty SOURCE.png"},
        BadArguments{Program::art, {}, "OUTDIR is needed"},
        BadArguments{Program::art, {"", "sinus"}, "an empty OUTDIR"},
        BadArguments{Program::art, {"@", "bogus"}, "no image named bogus"},
        BadArguments{Program::asset_sheet, {}, "OUTPUT.png is needed"},
        BadArguments{Program::asset_sheet, {""}, "an empty OUTPUT.png"},
        BadArguments{Program::fb, {"extra"}, "unknown argument 'extra'"},
        BadArguments{Program::fb, {"--device="}, "--device needs a path"},
        BadArguments{Program::fb, {"--device", "a", "--device", "b"}, "--device given twice"},
        BadArguments{Program::fb, {"--scale", "0"}, "--scale needs a whole number from 1 to 32, not '0'"},
        BadArguments{Program::fb, {"--fps=1001"}, "--fps needs a whole number from 0 to 1000, not '1001'"}));

class ProgramHelp : public testing::TestWithParam<std::tuple<Program, std::vector<std::string>>> {};

TEST_P(ProgramHelp, PrintsTheUsageAfterOtherArgumentsToo) {
    const ProgramFacts program = FactsOf(std::get<0>(GetParam()));
    if (program.path.empty()) GTEST_SKIP() << "this build has no host tools";
    // "OTHER" stands for an argument the program takes: an option of the
    // renderer's or playfield-fb's, an operand of a tool's.
    std::vector<std::string> argv = {program.path};
    // For the asset compiler "x" fills only the first of three operands, so help has to win over
    // the complaint about the missing ones.
    for (const std::string& argument : std::get<1>(GetParam()))
        argv.push_back(argument != "OTHER"                               ? argument
                       : std::get<0>(GetParam()) == Program::render ? "--scale=2"
                       : std::get<0>(GetParam()) == Program::fb     ? "--fps=30"
                                                                    : "x");
    const Finished run = RunToEnd(argv);

    EXPECT_EQ(run.exit_code, 0) << run.err;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; the rest of the usage text is left free.
    EXPECT_EQ(run.out.rfind(std::string("usage: ") + program.name, 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
}

// Five programs by three argument lists make 15 cases. The vector type is spelt out because Values
// cannot deduce a type from a bare braced list.
INSTANTIATE_TEST_SUITE_P(Table, ProgramHelp,
                         testing::Combine(testing::Values(Program::render, Program::asset_compiler, Program::art,
                                                          Program::asset_sheet, Program::fb),
                                          testing::Values(std::vector<std::string>{"--help"},
                                                          std::vector<std::string>{"-h"},
                                                          std::vector<std::string>{"OTHER", "--help"})));

}  // namespace
