// playfield-fb on tty1 of a real kernel (Debian 12's kernel of the build's
// architecture on PLAYFIELD_KERNEL_MACHINE, guest.h, DRM's fbdev emulation
// /dev/fb0): the console a person can always get back. One boot a test:
//   - every other signal whose default action ends a program (SIGUSR1,
//     SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ, SIGSYS, SIGTRAP, SIGPWR,
//     SIGVTALRM, SIGPROF, SIGSTKFLT, SIGPOLL) ends it with tty1 in text
//     mode and the console on the display;
//   - under a shell with job control, SIGTSTP gives the console back until
//     SIGCONT, after which it plays on in the background; SIGSTOP and
//     SIGCONT there leave it playing, and SIGTERM still ends it;
//   - its shell killed (SIGHUP, SIGKILL), the terminal hung up, tty1 is in
//     text mode again, and nothing was left unrestored;
//   - chvt 2 while it plays, on the framebuffer or through the card,
//     switches away, nothing drawn until chvt 1, when it plays on; after
//     kill -9, chvt 2 switches too, tty1 is in text mode again, and
//     playfield-fb once more brings the console's text back: the docs'
//     recovery advice holds;
//   - a second playfield-fb on tty1 is refused in one line naming the
//     first's process; a gamepad plugged in while it plays stops it with
//     Start and Select;
//   - the display's driver unbound while it plays unpaced, asking the
//     driver nothing, ends it in one line, status 1.
#include "tests/kernel/display_grabs.h"
#include "tests/kernel/guest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <thread>

namespace {

using namespace std::chrono_literals;

const std::string kProgram = "/playfield-fb";
const std::vector<std::string> kPlay = {kProgram, "--device", "/dev/fb0"};
// The same, as a shell's command: ${IFS} splits it at run time.
const std::string kPlayCommand = "/playfield-fb${IFS}--device${IFS}/dev/fb0";
constexpr auto kStartUpLimit = 20s;
constexpr auto kSettling = 1s;
constexpr auto kRedrawn = 500ms;
// Once the demo plays, a gamepad plugged in is taken up within a second.
constexpr auto kTakenUp = 1500ms;
constexpr long long kFramesCompared = 7250;

ScreenView View() { return ViewOfDisplay({1024, 600}, 2, 192, 60); }

class ConsoleRecovery : public testing::Test {
protected:
    void SetUp() override {
        PrepareGuestForTest();
        guest_ = std::make_unique<GuestSession>(MachineNamed(PLAYFIELD_KERNEL_MACHINE), DisplaySize{});
        ASSERT_EQ(guest_->ready(), "") << guest_->Console();
    }

    GuestSession& guest() { return *guest_; }

    // Starts `argv` on tty1, and waits for playfield-fb's start line and
    // graphics mode.
    void Play(const std::vector<std::string>& argv = kPlay) {
        ASSERT_EQ(guest().Run(argv), "") << guest().Console();
        ASSERT_TRUE(guest().StartLine(kProgram, kStartUpLimit)) << guest().Console();
        std::this_thread::sleep_for(kStartSettling);
        ASSERT_EQ(guest().TerminalMode(), "graphics") << guest().Console();
    }

    // Expects the display to show the demo playing on, its frames reaching
    // it as `shown` (by default, DRM's fbdev emulation's copy).
    void ExpectPlaying(const std::string& name, FramesShown shown = FramesShown::copied) {
        std::vector<ScreenGrab> grabs;
        ASSERT_EQ(GrabDisplay(guest().qmp(), guest().scratch(), View(), 2, 400ms, grabs), "");
        ExpectGrabsExplained(grabs, guest().scratch(), name, kFramesCompared, shown);
    }

    // Expects tty1 in text mode, its console on the display.
    void ExpectTheConsole(const std::string& when) {
        EXPECT_EQ(guest().TerminalMode(), "text") << when;
        std::this_thread::sleep_for(kRedrawn);
        Picture shown;
        ASSERT_TRUE(guest().qmp().Grab(guest().scratch() + "/console.ppm", shown)) << guest().qmp().problem();
        EXPECT_EQ(NotTheConsole(shown), "") << when;
    }

    void SwitchAwayAndBack(const std::vector<std::string>& argv);

    // What `argv` said and its status, where it ended.
    std::optional<int> Call(const std::vector<std::string>& argv) {
        std::vector<std::string> output;
        return guest().Call(argv, output);
    }

    // Whether no playfield-fb runs, or only one that has ended and that
    // its shell has not waited for yet.
    bool Ended() {
        std::vector<std::string> pids;
        if (guest().Call({"pidof", "playfield-fb"}, pids) == 1) return true;
        std::vector<std::string> states;
        return pids.size() == 1 && guest().Call({"grep", "^State:", "/proc/" + pids[0] + "/status"}, states) == 0 &&
               states.size() == 1 && states[0].find("zombie") != std::string::npos;
    }

    std::unique_ptr<GuestSession> guest_;
};

TEST_F(ConsoleRecovery, EverySignalThatEndsItPutsTheConsoleBackFirst) {
    for (const int signal_number : {SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ, SIGSYS, SIGTRAP, SIGPWR,
                                    SIGVTALRM, SIGPROF, SIGSTKFLT, SIGPOLL}) {
        SCOPED_TRACE("signal " + std::to_string(signal_number));
        ASSERT_NO_FATAL_FAILURE(Play());
        ASSERT_EQ(guest().Signal(std::to_string(signal_number)), "");
        EXPECT_EQ(guest().AwaitExit(kProgram, kStartUpLimit), 128 + signal_number) << guest().Console();
        ExpectTheConsole("after signal " + std::to_string(signal_number));
    }
}

TEST_F(ConsoleRecovery, AStopGivesTheConsoleBackAndTheBackgroundNeverStopsIt) {
    // The shell's job: its own process group, the terminal's foreground
    // until it stops, when the shell takes the terminal back for its next
    // command, as at a prompt.
    ASSERT_NO_FATAL_FAILURE(Play({"/bin/sh", "-mc", kPlayCommand + ";sleep${IFS}1000"}));
    ASSERT_EQ(Call({"killall", "-TSTP", "playfield-fb"}), 0);
    std::this_thread::sleep_for(kSettling);
    ExpectTheConsole("stopped by SIGTSTP");

    // Continued in the background, as bg does.
    ASSERT_EQ(Call({"killall", "-CONT", "playfield-fb"}), 0);
    std::this_thread::sleep_for(kSettling);
    EXPECT_EQ(guest().TerminalMode(), "graphics");
    ExpectPlaying("continued");

    ASSERT_EQ(Call({"killall", "-STOP", "playfield-fb"}), 0);
    ASSERT_EQ(Call({"killall", "-CONT", "playfield-fb"}), 0);
    std::this_thread::sleep_for(kSettling);
    ExpectPlaying("stopped and continued in the background");

    ASSERT_EQ(Call({"killall", "-TERM", "playfield-fb"}), 0);
    std::this_thread::sleep_for(kSettling);
    EXPECT_TRUE(Ended()) << "SIGTERM did not end it";
    ExpectTheConsole("after SIGTERM");
}

TEST_F(ConsoleRecovery, ItsShellKilledTheTerminalIsPutBack) {
    for (const std::string signal : {"HUP", "KILL"}) {
        SCOPED_TRACE("its shell killed by SIG" + signal);
        ASSERT_NO_FATAL_FAILURE(Play({"/bin/sh", "-c", kPlayCommand + ";sleep${IFS}1000"}));
        ASSERT_EQ(guest().Signal(signal), "");
        ASSERT_TRUE(guest().AwaitExit("/bin/sh", kStartUpLimit)) << guest().Console();
        std::this_thread::sleep_for(kSettling);
        EXPECT_TRUE(Ended()) << "the hang-up did not end it";
        ExpectTheConsole("after the hang-up");
        EXPECT_FALSE(guest().Await("playfield-fb: /dev/tty1: cannot", 100ms)) << guest().Console();
    }
}

// chvt 2 while it plays with `argv`: the switch is made, tty2 shows and
// nothing of the demo is drawn; chvt 1: it plays on; SIGTERM ends it.
void ConsoleRecovery::SwitchAwayAndBack(const std::vector<std::string>& argv) {
    ASSERT_NO_FATAL_FAILURE(Play(argv));
    ASSERT_EQ(Call({"chvt", "2"}), 0) << "the switch away hangs";
    std::this_thread::sleep_for(kSettling);
    Picture away, later;
    ASSERT_TRUE(guest().qmp().Grab(guest().scratch() + "/away.ppm", away)) << guest().qmp().problem();
    std::this_thread::sleep_for(kSettling);
    ASSERT_TRUE(guest().qmp().Grab(guest().scratch() + "/later.ppm", later)) << guest().qmp().problem();
    // Below the console's text rows, where tty2's cursor blinks.
    for (const Picture* picture : {&away, &later})
        EXPECT_EQ(picture->rgb.find_first_not_of('\0', 3 * 1024 * kConsoleTextRows), std::string::npos)
            << "drawn while switched away, or tty2 does not show";
    ASSERT_EQ(Call({"chvt", "1"}), 0);
    std::this_thread::sleep_for(kSettling);
    EXPECT_EQ(guest().TerminalMode(), "graphics");
    ExpectPlaying("switched back", argv == kPlay ? FramesShown::copied : FramesShown::drawn_in_place);
    ASSERT_EQ(guest().Signal("TERM"), "");
    EXPECT_EQ(guest().AwaitExit(kProgram, kStartUpLimit), 128 + SIGTERM);
    ExpectTheConsole("after SIGTERM");
}

TEST_F(ConsoleRecovery, AConsoleSwitchGivesTheFramebufferBackAndAfterKill9ResetsTheTerminal) {
    ASSERT_NO_FATAL_FAILURE(SwitchAwayAndBack(kPlay));

    // The advice after kill -9. The kernel, finding no program to ask,
    // puts tty1 in text mode and switches; the framebuffer console still
    // draws nothing there (it was left in graphics, and no change of mode
    // has told it otherwise) until a program takes a terminal and gives it
    // back: playfield-fb once more, and q.
    ASSERT_NO_FATAL_FAILURE(Play());
    ASSERT_EQ(guest().Signal("KILL"), "");
    EXPECT_EQ(guest().AwaitExit(kProgram, kStartUpLimit), 128 + SIGKILL);
    EXPECT_EQ(guest().TerminalMode(), "graphics");
    ASSERT_EQ(Call({"chvt", "2"}), 0) << "the switch away hangs";
    EXPECT_EQ(guest().TerminalMode(), "text") << "the kernel did not reset tty1";
    ASSERT_EQ(Call({"chvt", "1"}), 0);
    ASSERT_NO_FATAL_FAILURE(Play());
    ASSERT_TRUE(guest().qmp().PressKeys({"q"})) << guest().qmp().problem();
    EXPECT_EQ(guest().AwaitExit(kProgram, kStartUpLimit), 0);
    ExpectTheConsole("after kill -9, a switch away and back, and playfield-fb once more");
}

TEST_F(ConsoleRecovery, AConsoleSwitchGivesTheCardBack) { ASSERT_NO_FATAL_FAILURE(SwitchAwayAndBack({kProgram})); }

TEST_F(ConsoleRecovery, ASecondProgramIsRefusedAndAGamepadPluggedInStopsTheFirst) {
    ASSERT_NO_FATAL_FAILURE(Play());
    std::smatch first;
    const std::string console = guest().Console();
    ASSERT_TRUE(std::regex_search(console, first, std::regex("guest: started /playfield-fb as ([0-9]+)")));

    ASSERT_EQ(guest().Run(kPlay), "") << guest().Console();
    const std::optional<std::string> refusal = guest().StartLine(kProgram, kStartUpLimit);
    ASSERT_TRUE(refusal) << guest().Console();
    EXPECT_EQ(*refusal, "playfield-fb: /dev/fb0: /dev/tty1 is taken by process " + first[1].str() +
                            ", which plays there already");
    EXPECT_EQ(guest().AwaitExit(kProgram, kStartUpLimit), 1) << guest().Console();
    EXPECT_EQ(guest().TerminalMode(), "graphics") << "the second gave the terminal back under the first";
    ExpectPlaying("under a second");

    std::string problem;
    ASSERT_NE(guest().MakeGamepad(problem), "") << problem << guest().Console();
    std::this_thread::sleep_for(kTakenUp);
    ASSERT_EQ(guest().Press("start+select"), "") << guest().Console();
    EXPECT_EQ(guest().AwaitExit(kProgram, kStartUpLimit), 0) << guest().Console();
    ExpectTheConsole("after Start and Select");
}

TEST_F(ConsoleRecovery, ADisplayWhoseDriverIsUnboundEndsItInOneLine) {
    std::vector<std::string> devices;
    ASSERT_EQ(guest().Call({"ls", "/sys/bus/virtio/drivers/virtio_gpu"}, devices), 0);
    std::string gpu;
    for (const std::string& line : devices)
        for (std::size_t at = line.find("virtio"); at != std::string::npos; at = line.find("virtio", at + 1))
            if (at + 6 < line.size() && std::isdigit(static_cast<unsigned char>(line[at + 6])))
                gpu = line.substr(at, line.find_first_of(" \t", at) - at);
    ASSERT_NE(gpu, "") << guest().Console();
    // Unpaced, it asks the driver nothing while it plays: only its look at
    // the device can find it gone.
    ASSERT_NO_FATAL_FAILURE(Play({kProgram, "--device", "/dev/fb0", "--fps", "0"}));
    ASSERT_EQ(Call({"sh", "-c", "echo${IFS}" + gpu + ">/sys/bus/virtio/drivers/virtio_gpu/unbind"}), 0)
        << guest().Console();
    const std::optional<std::string> said = guest().StartLine(kProgram, 5s);
    ASSERT_TRUE(said) << "it plays on, saying nothing\n" << guest().Console();
    EXPECT_EQ(*said, "playfield-fb: /dev/fb0: the display went away");
    EXPECT_EQ(guest().AwaitExit(kProgram, 5s), 1) << guest().Console();
}

}  // namespace
