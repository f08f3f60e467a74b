// playfield-fb playing on stand-ins of its devices (stand_in_devices.cpp,
// preloaded): a framebuffer file, and a virtual terminal whose graphics
// mode and switching the stand-in keeps in a file. What a person needs to
// get the console back:
//   - every signal whose default action ends a process leaves the display
//     black and the terminal in text mode, its switching automatic, and
//     the program dies of the signal;
//   - an interrupted wait for the vertical blank is no failure;
//   - a display that goes away ends it in one line, status 1;
//   - a stop (SIGTSTP) gives the display and the console back until it is
//     continued; after SIGSTOP and SIGCONT it plays on;
//   - the virtual terminal switched away gets the display back, nothing
//     drawn, until it is switched back;
//   - a second program on the same virtual terminal is refused in one
//     line naming the first's process;
//   - after a hang-up the terminal is put back through its device opened
//     afresh, and what cannot be put back is said, a line for each;
//   - on a terminal of its own, keys typed steer it at once, and the
//     terminal's settings are put back as found.
#include "tests/support/child_process.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kFrameBytes = 320 * 240 * 2;
constexpr auto kLimit = 10s;
constexpr auto kStillFor = 300ms;

bool Black(const std::string& bytes) {
    return bytes.size() == kFrameBytes && bytes.find_first_not_of('\0') == std::string::npos;
}

// Whether `condition` holds within `limit`.
template <class Condition> bool Within(std::chrono::milliseconds limit, Condition condition) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(10ms);
    }
}

class StandInDevices : public testing::Test {
protected:
    void SetUp() override {
        WriteFile(framebuffer(), std::string(kFrameBytes, '\0'));
        WriteFile(console(), "text auto\n");
        mkdir((scratch_ / "input").c_str(), 0755);
    }

    std::string framebuffer() const { return scratch_ / "fb"; }
    std::string console() const { return scratch_ / "console"; }
    // The stand-in empties its file before it writes the new state, so a
    // read between the two is tried again.
    std::string Console() const {
        std::string state;
        Within(kLimit, [&] { return !(state = ReadFile(console())).empty(); });
        return state;
    }
    bool Drawn() const {
        const std::string bytes = ReadFile(framebuffer());
        return bytes.size() == kFrameBytes && !Black(bytes);
    }

    // playfield-fb on the stand-ins, in a process group of its own below
    // the test's, as a shell starts a job: on the stand-in's virtual
    // terminal where `on_console`, else with no terminal.
    std::unique_ptr<ChildProcess> Start(bool on_console = true) {
        ChildOptions options;
        options.environment = {{"LD_PRELOAD", PLAYFIELD_STAND_IN_DEVICES},
                               {"PLAYFIELD_STAND_IN_FRAMEBUFFER", framebuffer()},
                               {"PLAYFIELD_STAND_IN_INPUT", scratch_ / "input"},
                               {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
        if (on_console) options.environment["PLAYFIELD_STAND_IN_CONSOLE"] = console();
        // Without the stand-in, no terminal of the test's.
        if (!on_console) options.setup = [] { return setpgid(0, getpgid(getppid())) == 0 && setsid() >= 0; };
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{PLAYFIELD_FB_PROGRAM, "--device", framebuffer()}, options);
    }

    // Started, and drawing frames on its virtual terminal in graphics mode.
    std::unique_ptr<ChildProcess> Playing(bool on_console = true) {
        auto program = Start(on_console);
        EXPECT_TRUE(Within(kLimit, [&] { return Drawn(); })) << program->standard_error();
        if (on_console) {
            EXPECT_EQ(Console(), "graphics process\n");
        }
        return program;
    }

    // Whether the display is black and stays so a while: nothing drawn.
    bool StaysBlack() const {
        if (!Within(kLimit, [&] { return Black(ReadFile(framebuffer())); })) return false;
        std::this_thread::sleep_for(kStillFor);
        return Black(ReadFile(framebuffer()));
    }

    ScratchDirectory scratch_;
};

void ExpectDiedOf(ChildProcess& program, int signal_number) {
    ASSERT_TRUE(program.Wait(kLimit)) << program.standard_error();
    EXPECT_FALSE(program.exit_code()) << program.standard_error();
    EXPECT_EQ(program.signal(), signal_number) << program.standard_error();
}

class EndingSignals : public StandInDevices, public testing::WithParamInterface<int> {};

TEST_P(EndingSignals, PutTheDisplayAndTheConsoleBackFirst) {
    auto program = Playing();
    program->Send(GetParam());
    ExpectDiedOf(*program, GetParam());
    EXPECT_TRUE(Black(ReadFile(framebuffer())));
    EXPECT_EQ(Console(), "text auto\n");
    EXPECT_EQ(Lines(program->standard_error()).size(), 1u) << program->standard_error();
}

// The requests (read between frames), the crashes (put back in the
// handler), and a real-time signal that the switching does not use.
INSTANTIATE_TEST_SUITE_P(Table, EndingSignals,
                         testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU,
                                         SIGXFSZ, SIGVTALRM, SIGPROF, SIGSTKFLT, SIGIO, SIGPWR, SIGTRAP, SIGSYS,
                                         SIGSEGV, SIGABRT, SIGRTMIN + 5, SIGRTMAX),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param) ? sigabbrev_np(info.param) : "RT") +
                                    std::to_string(info.param);
                         });

TEST_F(StandInDevices, AnInterruptedWaitForTheBlankIsNoFailure) {
    auto program = Playing(false);
    // Caught, and asking nothing but to take the console again.
    for (int i = 0; i < 20; ++i) {
        program->Send(SIGCONT);
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(program->Running()) << program->standard_error();
    program->Send(SIGTERM);
    ExpectDiedOf(*program, SIGTERM);
    EXPECT_NE(ReadFile(framebuffer() + ".log"), "") << "no wait was interrupted";
    EXPECT_EQ(Lines(program->standard_error()).size(), 1u) << program->standard_error();
}

TEST_F(StandInDevices, ADisplayThatGoesAwayEndsItInOneLine) {
    auto program = Playing(false);
    ASSERT_EQ(unlink(framebuffer().c_str()), 0);
    ASSERT_TRUE(program->Wait(kLimit)) << "plays on";
    EXPECT_EQ(program->exit_code(), 1);
    const std::vector<std::string> lines = Lines(program->standard_error());
    ASSERT_EQ(lines.size(), 2u) << program->standard_error();
    EXPECT_EQ(lines[1], "playfield-fb: " + framebuffer() + ": the display went away");
}

TEST_F(StandInDevices, AStopGivesTheConsoleBackAndAContinueTakesItAgain) {
    auto program = Playing();
    program->Send(SIGTSTP);
    EXPECT_TRUE(StaysBlack()) << "still drawn while stopped";
    EXPECT_EQ(Console(), "text auto\n");
    program->Send(SIGCONT);
    EXPECT_TRUE(Within(kLimit, [&] { return Drawn(); })) << program->standard_error();
    EXPECT_EQ(Console(), "graphics process\n") << program->standard_error();

    // A stop it cannot see, then a continue: it plays on.
    program->Send(SIGSTOP);
    std::this_thread::sleep_for(kStillFor);
    program->Send(SIGCONT);
    WriteFile(framebuffer(), std::string(kFrameBytes, '\0'));
    EXPECT_TRUE(Within(kLimit, [&] { return Drawn(); })) << "no frame after SIGCONT";
    EXPECT_TRUE(program->Running());
    program->Send(SIGTERM);
    ExpectDiedOf(*program, SIGTERM);
    EXPECT_EQ(Console(), "text auto\n");
}

TEST_F(StandInDevices, ASwitchAwayGivesTheDisplayBackUntilTheSwitchBack) {
    auto program = Playing();
    program->Send(SIGRTMIN);
    EXPECT_TRUE(StaysBlack()) << "drawn while switched away";
    EXPECT_EQ(Console(), "graphics process released\n");
    program->Send(SIGRTMIN + 1);
    EXPECT_TRUE(Within(kLimit, [&] { return Drawn(); })) << program->standard_error();
    EXPECT_EQ(Console(), "graphics process\n");
    program->Send(SIGTERM);
    ExpectDiedOf(*program, SIGTERM);
    EXPECT_EQ(Console(), "text auto\n");
}

TEST_F(StandInDevices, ASecondProgramOnTheVirtualTerminalIsRefused) {
    auto first = Playing();
    auto second = Start();
    ASSERT_TRUE(second->Wait(kLimit));
    EXPECT_EQ(second->exit_code(), 1);
    const std::vector<std::string> lines = Lines(second->standard_error());
    ASSERT_EQ(lines.size(), 1u) << second->standard_error();
    const std::string taken = "playfield-fb: " + framebuffer() + ": /dev/tty7 is taken by process ";
    const std::string plays = ", which plays there already";
    ASSERT_EQ(lines[0].rfind(taken, 0), 0u) << lines[0];
    ASSERT_GT(lines[0].size(), taken.size() + plays.size()) << lines[0];
    ASSERT_EQ(lines[0].substr(lines[0].size() - plays.size()), plays) << lines[0];
    const std::string process = lines[0].substr(taken.size(), lines[0].size() - taken.size() - plays.size());
    ASSERT_EQ(process.find_first_not_of("0123456789"), std::string::npos) << lines[0];
    char first_program[PATH_MAX] = {}, fb_program[PATH_MAX] = {};
    ASSERT_GT(readlink(("/proc/" + process + "/exe").c_str(), first_program, sizeof first_program - 1), 0);
    ASSERT_NE(realpath(PLAYFIELD_FB_PROGRAM, fb_program), nullptr);
    EXPECT_STREQ(first_program, fb_program) << "not the first program's process";

    EXPECT_EQ(Console(), "graphics process\n") << "the second gave the console back under the first";
    WriteFile(framebuffer(), std::string(kFrameBytes, '\0'));
    EXPECT_TRUE(Within(kLimit, [&] { return Drawn(); })) << "the first no longer plays";
    first->Send(SIGTERM);
    ExpectDiedOf(*first, SIGTERM);
}

TEST_F(StandInDevices, AfterAHangUpTheConsoleIsPutBackThroughItsOwnDevice) {
    auto program = Playing();
    WriteFile(console() + ".hung-up", "");
    program->Send(SIGHUP);
    ExpectDiedOf(*program, SIGHUP);
    EXPECT_EQ(Console(), "text auto\n");
    EXPECT_EQ(Lines(program->standard_error()).size(), 1u) << program->standard_error();
}

TEST_F(StandInDevices, WhatCannotBePutBackIsSaidALineEach) {
    auto program = Playing();
    WriteFile(console() + ".hung-up", "");
    WriteFile(console() + ".gone", "");
    program->Send(SIGTERM);
    ExpectDiedOf(*program, SIGTERM);
    const std::vector<std::string> lines = Lines(program->standard_error());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         lines.empty() ? "" : lines[0],
                         "playfield-fb: /dev/tty7: cannot give the terminal's switching back: Input/output error",
                         "playfield-fb: /dev/tty7: cannot put the terminal back in text mode: Input/output error",
                     }));
}

// playfield-fb in a session of its own on a pseudo-terminal (`master` its
// other end), its standard error there too.
pid_t StartOnATerminal(const std::string& framebuffer, const std::string& input, int& master) {
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid != 0) return pid;
    setenv("LD_PRELOAD", PLAYFIELD_STAND_IN_DEVICES, 1);
    setenv("PLAYFIELD_STAND_IN_FRAMEBUFFER", framebuffer.c_str(), 1);
    setenv("PLAYFIELD_STAND_IN_INPUT", input.c_str(), 1);
    setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
    execl(PLAYFIELD_FB_PROGRAM, PLAYFIELD_FB_PROGRAM, "--device", framebuffer.c_str(), nullptr);
    _exit(kExecFailed);
}

// Its exit status once it has ended within `limit`, else -1.
int ExitStatus(pid_t pid, std::chrono::milliseconds limit) {
    int status = 0;
    if (!Within(limit, [&] { return waitpid(pid, &status, WNOHANG) == pid; })) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(StandInDevices, TheTerminalsKeysAreReadRawAndItsSettingsPutBack) {
    int master = -1;
    const pid_t pid = StartOnATerminal(framebuffer(), scratch_ / "input", master);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(Within(kLimit, [&] { return Drawn(); }));
    termios playing{};
    ASSERT_EQ(tcgetattr(master, &playing), 0);
    EXPECT_EQ(playing.c_lflag & (ICANON | ECHO), 0u) << "not raw while it plays";
    // Keys of no command, then Page Down, then q: no Enter is needed.
    const std::string typed = "a\x1b[2~\x1b[6~q";
    ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    const int status = ExitStatus(pid, kLimit);
    if (status < 0) kill(pid, SIGKILL);
    EXPECT_EQ(status, 0) << "q did not stop it";
    termios after{};
    ASSERT_EQ(tcgetattr(master, &after), 0);
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO)) << "the settings not put back";
    close(master);
}

}  // namespace
