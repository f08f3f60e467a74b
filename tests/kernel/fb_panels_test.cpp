// playfield-fb on a real ARM Linux kernel's framebuffer driver, the guest
// of guest.h with the panel of panel.dtsi made another size and depth:
// the PL111 driver starts in the mode the panel and the controller's
// bandwidth give, and the program draws in it. On the display's virtual
// terminal it says in one line what it plays on; grabs of the display,
// each taken with the machine stopped, hold the host renderer's frames
// scaled and widened between black borders, as a program stopped in the
// middle of a frame leaves them, later grabs later frames; the terminal is
// in graphics mode while it plays and in text mode once SIGTERM or a q
// typed there has stopped it, and the screen is black then. A panel
// smaller than the demo is refused in one line.
#include "tests/kernel/display_grabs.h"
#include "tests/kernel/guest.h"

#include "driver/playlist.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

namespace {

using namespace std::chrono_literals;

const std::string kTerminal = "/dev/tty1";
const std::string kStarting = "guest: starting /playfield-fb";
const std::string kExited = "guest: /playfield-fb exited with status ";
const std::string kMode = "guest: " + kTerminal + " is in ";

constexpr auto kSettling = 1s;
constexpr auto kStartUpLimit = 10s;
constexpr int kGrabs = 3;
constexpr auto kBetweenGrabs = 400ms;
// The guest plays 60 frames a second: far fewer than a cycle in the time.
constexpr long long kFramesCompared = playlist_cycle_frames;
// The console's cursor blinks in its first character cell once the
// terminal is back in text mode.
constexpr int kCursorCellWidth = 16, kCursorCellHeight = 32;

struct Panel {
    int width, height, bits_per_pixel;
    // What the program should say and draw.
    const char* format;
    int scale, left, top;
    const char* stop;  // SIGTERM, or q typed on the terminal
};

std::string Name(const Panel& panel) {
    return std::to_string(panel.width) + "x" + std::to_string(panel.height) + "_" +
           std::to_string(panel.bits_per_pixel) + "bpp";
}

void PrintTo(const Panel& panel, std::ostream* os) { *os << Name(panel); }

// The panel of panel.dtsi at `width` x `height`, as NAME.dtb of the guest
// directory; an empty string, or what failed. With a pixel clock of 12 MHz
// the controller's 54 MB/s are 36 bits a clock, and the driver starts in
// 32 bits a pixel; cut to 30 MB/s, 20 bits, it starts in 16.
std::string MakePanelTree(const Panel& panel) {
    const std::string guest = GuestDirectory();
    std::string source = ReadFile(guest + "/packaged.dts") + ReadFile(PLAYFIELD_PANEL_DTSI) +
                         "&{/panel/panel-timing} {\n\tclock-frequency = <12000000>;\n\thactive = <" +
                         std::to_string(panel.width) + ">;\n\tvactive = <" + std::to_string(panel.height) + ">;\n};\n";
    if (panel.bits_per_pixel == 16) source += "&clcd {\n\tmax-memory-bandwidth = <30000000>;\n};\n";
    const std::string dts = guest + "/" + Name(panel) + ".dts";
    WriteFile(dts, source);
    const Finished compiled =
        RunToEnd({"dtc", "-q", "-I", "dts", "-O", "dtb", "-o", guest + "/" + Name(panel) + ".dtb", dts});
    return compiled.exit_code == 0 ? "" : "dtc cannot compile " + dts + ": " + compiled.out + compiled.err;
}

// Writes one line to the guest's second serial port, whose FIFO the
// emulator holds open.
bool Command(const std::string& commands, const std::string& line) {
    const int fifo = open((commands + ".in").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    const std::string sent = line + "\n";
    const bool written = fifo >= 0 && write(fifo, sent.data(), sent.size()) == static_cast<ssize_t>(sent.size());
    if (fifo >= 0) close(fifo);
    return written;
}

ScreenView ViewOf(const Panel& panel) {
    ScreenView view;
    view.width = panel.width;
    view.height = panel.height;
    view.left = panel.left;
    view.top = panel.top;
    view.scale = panel.scale;
    if (panel.bits_per_pixel == 32) view.red_bits = view.green_bits = view.blue_bits = 8;
    return view;
}

// Where the picture is not black but for the cursor's cell: "" if nowhere.
std::string NotBlack(const Picture& picture) {
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            if (x < kCursorCellWidth && y < kCursorCellHeight) continue;
            const std::size_t at = 3 * (static_cast<std::size_t>(y) * picture.width + x);
            if (picture.rgb.compare(at, 3, std::string(3, '\0')) != 0)
                return std::to_string(x) + "," + std::to_string(y);
        }
    return "";
}

class FbPanel : public testing::TestWithParam<Panel> {
protected:
    void SetUp() override { PrepareGuestForTest(); }
};

TEST_P(FbPanel, PlaysTheHostRenderersFramesOnTheTerminalAndGivesItBack) {
    const Panel& panel = GetParam();
    ASSERT_EQ(MakePanelTree(panel), "");
    ScratchDirectory scratch;
    const std::string commands = scratch / "commands";
    ASSERT_EQ(mkfifo((commands + ".in").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((commands + ".out").c_str(), 0600), 0);
    ChildProcess guest(
        GuestCommand(Name(panel) + ".dtb", "demo=playfield-fb terminal=tty1", scratch / "qmp", commands));
    ASSERT_TRUE(AwaitLine(guest, kStarting + " on " + kTerminal, kBootLimit)) << Console(guest);
    ASSERT_TRUE(AwaitLine(guest, "playfield-fb: ", kStartUpLimit)) << Console(guest);
    const std::string size = std::to_string(panel.width) + "x" + std::to_string(panel.height);
    EXPECT_EQ(LineStartingWith(guest, "playfield-fb: "),
              "playfield-fb: /dev/fb0 " + size + " " + std::to_string(panel.bits_per_pixel) + " bpp " + panel.format +
                  ", scale " + std::to_string(panel.scale) + ", drawn in place");

    std::this_thread::sleep_for(kSettling);
    QmpDisplay display(scratch / "qmp", 10s);
    ASSERT_EQ(display.problem(), "");
    std::vector<ScreenGrab> grabs;
    ASSERT_EQ(GrabDisplay(display, scratch.path(), ViewOf(panel), kGrabs, kBetweenGrabs, grabs), "");
    EXPECT_FALSE(Said(guest, kExited)) << Console(guest);

    ASSERT_TRUE(Command(commands, panel.stop));
    ASSERT_TRUE(AwaitLine(guest, kExited, kStartUpLimit)) << Console(guest);
    ASSERT_TRUE(AwaitLine(guest, kMode + "text", kStartUpLimit)) << Console(guest);
    const std::vector<std::string> stopping =
        LinesBetween(guest, LineStartingWith(guest, "playfield-fb: "), kMode + "text");
    const std::string status = std::string(panel.stop) == "q" ? "0" : "143";  // SIGTERM ended it
    EXPECT_EQ(stopping, (std::vector<std::string>{kMode + "graphics mode", kExited + status})) << Console(guest);
    Picture after;
    ASSERT_TRUE(display.Grab(scratch / "after.ppm", after)) << display.problem();
    EXPECT_EQ(NotBlack(after), "") << "the screen after the last frame is not black there";
    guest.Kill();

    ExpectGrabsExplained(grabs, scratch.path(), Name(panel), kFramesCompared);
}

INSTANTIATE_TEST_SUITE_P(Panels, FbPanel,
                         testing::Values(Panel{640, 480, 32, "XRGB8888", 2, 0, 0, "SIGTERM"},
                                         Panel{640, 480, 16, "RGB565", 2, 0, 0, "q"},
                                         Panel{1024, 768, 32, "XRGB8888", 3, 32, 24, "SIGTERM"},
                                         Panel{320, 240, 32, "XRGB8888", 1, 0, 0, "q"},
                                         // The demo's own mode: the engine's rows straight into the mapping.
                                         Panel{320, 240, 16, "RGB565", 1, 0, 0, "SIGTERM"}),
                         [](const testing::TestParamInfo<Panel>& info) { return Name(info.param); });

TEST_F(FbPanel, APanelSmallerThanTheDemoIsRefusedInOneLine) {
    const Panel small = {256, 192, 32, "", 0, 0, 0, ""};
    ASSERT_EQ(MakePanelTree(small), "");
    ChildProcess guest(GuestCommand(Name(small) + ".dtb", "demo=playfield-fb"));
    ASSERT_TRUE(AwaitLine(guest, kStarting, kBootLimit)) << Console(guest);
    ASSERT_TRUE(AwaitLine(guest, kExited, kStartUpLimit)) << "the program did not end; " << Console(guest);
    EXPECT_EQ(LineStartingWith(guest, kExited), kExited + "1") << Console(guest);
    EXPECT_EQ(LinesBetween(guest, kStarting, kExited),
              (std::vector<std::string>{
                  "playfield-fb: /dev/fb0: the visible area is 256x192; the demo needs 320x240 at least"}))
        << Console(guest);
}

}  // namespace
