// playfield-fb through KMS on a real kernel: Debian 12's kernel of the
// build's architecture on the machine PLAYFIELD_KERNEL_MACHINE (guest.h),
// its virtio-gpu card /dev/dri/card0 with one connector, lit by DRM's fbdev
// emulation (the console) in the display's preferred mode. What the
// display shows is read from the kernel's own account of it (debugfs's
// dri/0/state): the connector a CRTC drives, the CRTC's mode and timing,
// the primary plane's framebuffer, who made it and its format. In one boot:
//   - --list-modes lists the connector's modes, one line marked preferred
//     (the display's size) and one current (the CRTC's mode), status 0;
//   - started with no device named, it takes the card and keeps its mode;
//     Page Down, pressed on the machine's keyboard (QMP), shows the next
//     playlist entry; paused with Space, each '.' shows the next frame; q
//     ends it, status 0;
//   - with --mode, it plays in that mode; a uinput gamepad's shoulder
//     buttons show the next and the previous entry, and Start+Select end
//     it; meanwhile a second playfield-fb given --device /dev/dri/card0 is
//     refused in one line naming playfield-view, status 1, and the first
//     plays on;
//   - started as a handheld's launcher starts it, with no terminal, the
//     launcher holding the card open (so that the kernel puts back nothing
//     when it ends), SIGTERM ends it.
// Each time its start line names the card, the connector, the mode and its
// refresh, the format and the scale the kernel shows while it plays, and
// says it flips pages at the vertical blank; every grab of the display,
// taken with the machine stopped, holds one whole frame of the host
// renderer's, scaled and widened between black borders, later grabs later
// frames; and after the stop tty1 is in text mode, the CRTC is back in the
// mode it was in showing the console's framebuffer, and the display shows
// the console, not the last frame.
#include "tests/kernel/display_grabs.h"
#include "tests/kernel/guest.h"

#include "driver/playlist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <thread>

namespace {

using namespace std::chrono_literals;

const std::string kProgram = "/playfield-fb";
const std::string kCard = "/dev/dri/card0";
constexpr auto kStartUpLimit = 20s;
constexpr auto kBetweenGrabs = 1s;
// From a key or a button pressed to its frame on the display.
constexpr auto kSeekShown = 700ms;
constexpr auto kRedrawn = 500ms;
constexpr int kGrabs = 3;
// Far enough for the shoulder buttons, which go as far as the third entry.
constexpr long long kFramesCompared = EntryStart(3);

// A mode it plays in, and where the picture lies in it.
struct PlayedMode {
    DisplaySize size;
    int scale, left, top;
};
// The display's size as qemu is given it, its preferred mode, in which the
// console lights it.
const PlayedMode kPreferred{{1024, 600}, 2, 192, 60};
// Another of the connector's modes.
const PlayedMode kAnother{{800, 600}, 2, 80, 60};

std::string SizeText(const DisplaySize& size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

ScreenView ViewOf(const PlayedMode& mode) { return ViewOfDisplay(mode.size, mode.scale, mode.left, mode.top); }

// The format the program picks of those virtio-gpu's primary plane offers:
// its four-character code as the kernel's state writes it, and its name in
// the start line.
struct FormatName {
    const char* code;
    const char* name;
};
constexpr FormatName kFormatNames[] = {{"XR24", "XRGB8888"}};

// What the kernel says the display shows.
struct ShownState {
    std::string connector;  // the one a CRTC drives
    std::string mode;       // the CRTC's mode, as the kernel writes it, whole
    DisplaySize size{0, 0};
    long long clock = 0, htotal = 0, vtotal = 0;  // kHz, pixels, lines
    std::string owner;                            // of the primary plane's framebuffer: "[fbcon]", "playfield-fb"
    std::string format;                           // its four-character code
    std::string framebuffer_size;

    // The mode's refresh, in blanks a second.
    double refresh() const { return htotal * vtotal == 0 ? 0 : clock * 1000.0 / static_cast<double>(htotal * vtotal); }
};

// The number that a match's group `index` holds.
long long Number(const std::smatch& match, int index) { return std::stoll(match[index].str()); }

// The kernel's account of the display from debugfs's state file.
ShownState StateOf(const std::vector<std::string>& lines) {
    enum class Part { none, plane, crtc, connector } part = Part::none;
    ShownState state;
    bool primary = false;  // in the first plane that is on a CRTC
    std::string connector;
    const std::regex plane("^plane\\["), crtc("^crtc\\["), connector_named("^connector\\[[0-9]+\\]: (\\S+)");
    const std::regex on_crtc("^\tcrtc=crtc-"), owner("^\t\tallocated by = (.+)$"), format("^\t\tformat=(\\S+)"),
        size("^\t\tsize=([0-9]+x[0-9]+)$"),
        mode(
            "^\tmode: (\"[^\"]*\": [0-9]+ ([0-9]+) ([0-9]+) [0-9]+ [0-9]+ ([0-9]+) ([0-9]+) [0-9]+ [0-9]+ ([0-9]+) "
            ".*)$");
    for (const std::string& line : lines) {
        std::smatch match;
        if (std::regex_search(line, plane)) {
            part = Part::plane;
            primary = false;
        } else if (std::regex_search(line, crtc)) {
            part = Part::crtc;
        } else if (std::regex_search(line, match, connector_named)) {
            part = Part::connector;
            connector = match[1];
        } else if (part == Part::plane && std::regex_search(line, on_crtc)) {
            primary = state.owner.empty();
        } else if (part == Part::plane && primary && std::regex_search(line, match, owner)) {
            state.owner = match[1];
        } else if (part == Part::plane && primary && std::regex_search(line, match, format)) {
            state.format = match[1];
        } else if (part == Part::plane && primary && state.framebuffer_size.empty() &&
                   std::regex_search(line, match, size)) {
            state.framebuffer_size = match[1];
        } else if (part == Part::crtc && std::regex_search(line, match, mode)) {
            state.mode = match[1];
            state.clock = Number(match, 2);
            state.size = {static_cast<int>(Number(match, 3)), static_cast<int>(Number(match, 5))};
            state.htotal = Number(match, 4);
            state.vtotal = Number(match, 6);
        } else if (part == Part::connector && std::regex_search(line, on_crtc)) {
            state.connector = connector;
        }
    }
    return state;
}

class KmsCard : public testing::Test {
protected:
    void SetUp() override {
        PrepareGuestForTest();
        guest_ = std::make_unique<GuestSession>(MachineNamed(PLAYFIELD_KERNEL_MACHINE), kPreferred.size);
        ASSERT_EQ(guest_->ready(), "") << guest_->Console();
        std::vector<std::string> output;
        ASSERT_EQ(guest().Call({"mount", "-t", "debugfs", "debugfs", "/sys/kernel/debug"}, output), 0)
            << guest().Console();
    }

    GuestSession& guest() { return *guest_; }

    ShownState State() {
        std::vector<std::string> lines;
        EXPECT_EQ(guest().Call({"cat", "/sys/kernel/debug/dri/0/state"}, lines), 0) << guest().Console();
        return StateOf(lines);
    }

    // The start line `start` against what the kernel shows while it plays
    // in `mode`: the card, the connector, the mode and its refresh to the
    // hundredth, the format, the scale, page flips.
    void ExpectStartLineOfWhatIsShown(const std::string& start, const PlayedMode& mode) {
        const ShownState shown = State();
        EXPECT_EQ(shown.owner, "playfield-fb") << "the CRTC does not show the program's framebuffer";
        EXPECT_EQ(shown.size.width, mode.size.width);
        EXPECT_EQ(shown.size.height, mode.size.height);
        EXPECT_EQ(shown.framebuffer_size, SizeText(mode.size));
        std::string format;
        for (const FormatName& known : kFormatNames)
            if (shown.format == known.code) format = known.name;
        ASSERT_NE(format, "") << "a format of the kernel's not in the table: " << shown.format;
        std::smatch said;
        ASSERT_TRUE(std::regex_match(start, said,
                                     std::regex("playfield-fb: " + kCard +
                                                " (\\S+) ([0-9]+x[0-9]+) ([0-9.]+) Hz (\\S+), "
                                                "scale ([0-9]+), page-flipped at vertical blank")))
            << start;
        EXPECT_EQ(said[1], shown.connector) << start;
        EXPECT_EQ(said[2], SizeText(shown.size)) << start;
        EXPECT_NEAR(std::stod(said[3]), shown.refresh(), 0.005) << start << "; the kernel's mode: " << shown.mode;
        EXPECT_EQ(said[4], format) << start;
        EXPECT_EQ(said[5], std::to_string(mode.scale)) << start;
    }

    // Waits for the start line, and once the demo plays, holds it against
    // what is shown.
    void AwaitPlaying(const PlayedMode& mode) {
        const std::optional<std::string> start = guest().StartLine(kProgram, kStartUpLimit);
        ASSERT_TRUE(start) << guest().Console();
        std::this_thread::sleep_for(kStartSettling);
        ExpectStartLineOfWhatIsShown(*start, mode);
    }

    // Starts `argv` on tty1; the demo then plays in `mode`.
    void Play(const std::vector<std::string>& argv, const PlayedMode& mode) {
        ASSERT_EQ(guest().Run(argv), "") << guest().Console();
        AwaitPlaying(mode);
    }

    // kGrabs grabs of the demo playing in `mode`, whole frames: their matches.
    std::vector<HostFrameMatch> GrabPlaying(const PlayedMode& mode, const std::string& name) {
        std::vector<ScreenGrab> grabs;
        EXPECT_EQ(GrabDisplay(guest().qmp(), guest().scratch(), ViewOf(mode), kGrabs, kBetweenGrabs, grabs), "");
        if (grabs.size() != kGrabs) return {};
        return ExpectGrabsExplained(grabs, guest().scratch(), name, kFramesCompared, FramesShown::whole);
    }

    // One grab, a moment after a key or a button: the frame it shows
    // whole, -1 if none.
    long long FrameShown(const PlayedMode& mode, const std::string& name) {
        std::vector<ScreenGrab> grabs;
        EXPECT_EQ(GrabDisplay(guest().qmp(), guest().scratch(), ViewOf(mode), 1, kSeekShown, grabs), "");
        if (grabs.empty()) return -1;
        const HostFrameMatch match =
            ExpectGrabsExplained(grabs, guest().scratch(), name, kFramesCompared, FramesShown::whole)[0];
        return match.found && match.newer_rows == 0 ? match.frame : -1;
    }

    // Expects tty1 in text mode, the CRTC in the mode `found` with the
    // framebuffer of its owner then, and the console on the display.
    void ExpectTheConsoleBack(const ShownState& found, const std::string& when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(guest().TerminalMode(), "text");
        const ShownState back = State();
        EXPECT_EQ(back.mode, found.mode) << "the CRTC is not in the mode it was in";
        EXPECT_EQ(back.owner, found.owner) << "the CRTC does not show the console's framebuffer";
        std::this_thread::sleep_for(kRedrawn);
        Picture shown;
        ASSERT_TRUE(guest().qmp().Grab(guest().scratch() + "/console.ppm", shown)) << guest().qmp().problem();
        EXPECT_EQ(shown.width, found.size.width);
        EXPECT_EQ(shown.height, found.size.height);
        EXPECT_EQ(NotTheConsole(shown), "");
    }

    std::unique_ptr<GuestSession> guest_;
};

// The playlist entry that plays `frame`, -1 for none.
int EntryOf(long long frame) {
    if (frame < 0) return -1;
    return PlaceOf(frame).position.entry;
}

TEST_F(KmsCard, PlaysInTheModeFoundAndInOneAskedForAndPutsTheDisplayBackEveryTime) {
    const ShownState found = State();
    ASSERT_EQ(found.owner, "[fbcon]") << "the console does not light the display";
    ASSERT_EQ(SizeText(found.size), SizeText(kPreferred.size));

    {
        SCOPED_TRACE("--list-modes");
        std::vector<std::string> modes;
        EXPECT_EQ(guest().Call({kProgram, "--list-modes"}, modes), 0) << guest().Console();
        std::vector<std::string> preferred, current;
        bool another = false;
        const std::regex listed("([0-9]+x[0-9]+)@[0-9]+( preferred)?( current)?");
        for (const std::string& mode : modes) {
            std::smatch match;
            EXPECT_TRUE(std::regex_match(mode, match, listed)) << mode;
            if (match[2].matched) preferred.push_back(mode);
            if (match[3].matched) current.push_back(mode);
            another = another || match[1] == SizeText(kAnother.size);
        }
        const std::string found_mode = SizeText(found.size) + "@" + std::to_string(std::lround(found.refresh()));
        EXPECT_EQ(preferred, std::vector<std::string>{found_mode + " preferred current"});
        EXPECT_EQ(current, preferred);
        EXPECT_TRUE(another) << SizeText(kAnother.size) << " is not listed";
    }

    {
        SCOPED_TRACE("the mode found, the keyboard");
        ASSERT_NO_FATAL_FAILURE(Play({kProgram}, kPreferred));
        EXPECT_EQ(State().mode, found.mode) << "it did not keep the mode";
        EXPECT_EQ(guest().TerminalMode(), "graphics");
        const std::vector<HostFrameMatch> playing = GrabPlaying(kPreferred, "found");
        ASSERT_FALSE(playing.empty());

        ASSERT_TRUE(guest().qmp().PressKeys({"pgdn"})) << guest().qmp().problem();
        EXPECT_EQ(EntryOf(FrameShown(kPreferred, "page-down")), EntryOf(playing.back().frame) + 1)
            << "Page Down did not show the next playlist entry";

        ASSERT_TRUE(guest().qmp().PressKeys({"spc"})) << guest().qmp().problem();
        const long long paused = FrameShown(kPreferred, "paused");
        for (int step = 1; step <= 3; ++step) {
            ASSERT_TRUE(guest().qmp().PressKeys({"dot"})) << guest().qmp().problem();
            EXPECT_EQ(FrameShown(kPreferred, "step-" + std::to_string(step)), paused + step)
                << "step " << step << " did not show the next frame";
        }

        ASSERT_TRUE(guest().qmp().PressKeys({"q"})) << guest().qmp().problem();
        EXPECT_EQ(guest().AwaitExit(kProgram, kStartUpLimit), 0) << guest().Console();
        ExpectTheConsoleBack(found, "after q");
    }

    {
        SCOPED_TRACE("--mode " + SizeText(kAnother.size) + ", a gamepad, a second program");
        std::string problem;
        ASSERT_NE(guest().MakeGamepad(problem), "") << problem << guest().Console();
        ASSERT_NO_FATAL_FAILURE(Play({kProgram, "--mode", SizeText(kAnother.size)}, kAnother));
        const std::vector<HostFrameMatch> playing = GrabPlaying(kAnother, "another");
        ASSERT_FALSE(playing.empty());

        ASSERT_EQ(guest().Run({kProgram, "--device", kCard}), "") << guest().Console();
        EXPECT_EQ(guest().StartLine(kProgram, kStartUpLimit),
                  "playfield-fb: " + kCard +
                      ": another program (a desktop) holds this display: play the demo in a window there, with "
                      "playfield-view");
        EXPECT_EQ(guest().AwaitExit(kProgram, kStartUpLimit), 1) << guest().Console();
        EXPECT_EQ(guest().TerminalMode(), "graphics") << "the second gave the terminal back under the first";

        const int entry = EntryOf(playing.back().frame);
        ASSERT_EQ(guest().Press("tr"), "") << guest().Console();
        EXPECT_EQ(EntryOf(FrameShown(kAnother, "tr")), entry + 1) << "the right shoulder button";
        ASSERT_EQ(guest().Press("tr"), "") << guest().Console();
        EXPECT_EQ(EntryOf(FrameShown(kAnother, "tr-tr")), entry + 2) << "the right shoulder button again";
        ASSERT_EQ(guest().Press("tl"), "") << guest().Console();
        EXPECT_EQ(EntryOf(FrameShown(kAnother, "tr-tr-tl")), entry + 1) << "the left shoulder button";

        ASSERT_EQ(guest().Press("start+select"), "") << guest().Console();
        EXPECT_EQ(guest().AwaitExit(kProgram, kStartUpLimit), 0) << guest().Console();
        ExpectTheConsoleBack(found, "after Start and Select");
    }

    {
        SCOPED_TRACE("from a launcher that holds the card, SIGTERM");
        std::vector<std::string> output;
        // (${IFS} splits the shell's command at run time, blanks being
        // words' ends.)
        ASSERT_EQ(
            guest().Call({"sh", "-c", "(" + kProgram + "</dev/null>/dev/null;echo${IFS}launcher:${IFS}$?)&"}, output),
            0);
        ASSERT_NO_FATAL_FAILURE(AwaitPlaying(kPreferred));
        // Opened once the program has the display, the launcher's hold does
        // not take it.
        ASSERT_EQ(guest().Call({"sh", "-c", "sleep${IFS}1000<" + kCard + "&"}, output), 0);
        GrabPlaying(kPreferred, "launched");
        ASSERT_EQ(guest().Call({"killall", "-TERM", "playfield-fb"}, output), 0);
        EXPECT_EQ(guest().Await("launcher: ", kStartUpLimit), "launcher: 143") << guest().Console();
        ExpectTheConsoleBack(found, "after SIGTERM");
        EXPECT_EQ(guest().Call({"killall", "sleep"}, output), 0);
    }
}

}  // namespace
