// playfield-fb on DRM's fbdev emulation of a real kernel: Debian 12's
// kernel of the build's architecture on the machine PLAYFIELD_KERNEL_MACHINE
// (guest.h), its virtio-gpu module's /dev/fb0, with one page and, where
// drm_kms_helper is given drm_fbdev_overalloc=200, two. On each display
// mode of the table, in one boot, the program is started twice on tty1
// with --device /dev/fb0, and stopped once by a q pressed on the machine's
// keyboard (QMP) and once by SIGTERM. Each time:
//   - its start line names the device, the mode, the format and the scale,
//     and it does not pan, which the emulation shows as black pages;
//   - grabs of the display, each taken with the machine stopped, hold the
//     host renderer's frames scaled and widened between black borders,
//     later grabs later frames: one frame, or each pixel of one of two
//     consecutive ones, since the emulation copies the program's drawing
//     to the display at its own pace and the copy and the drawing overtake
//     each other (on two busy cores a grab held frame n above and below a
//     band of frame n + 1, and another a row that went from frame n + 1 to
//     n, back and to n again);
//   - tty1 is in graphics mode while it plays and in text mode once it has
//     stopped (status 0 after q, 143 after SIGTERM), and the display shows
//     the console again, not the last frame.
// The cases of kKnownDefects assert the same of what today's program does
// not yet do; their tests are labelled known-defect and run apart.
#include "tests/kernel/display_grabs.h"
#include "tests/kernel/guest.h"

#include "driver/playlist.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

namespace {

using namespace std::chrono_literals;

const std::string kProgram = "/playfield-fb";
constexpr auto kStartUpLimit = 20s;
constexpr auto kConsoleRedrawn = 500ms;
constexpr int kGrabs = 4;
// An emulated PC on two busy cores may leave the display on one frame for
// half a second (the emulation's flushes of its shadow wait for the
// processor): a second apart, grabs show later frames.
constexpr auto kBetweenGrabs = 1s;
// The guest plays at most 60 frames a second: far fewer than a cycle in
// the time.
constexpr long long kFramesCompared = playlist_cycle_frames;

struct Emulation {
    const char* machine;
    DisplaySize size;
    int pages;
    int scale, left, top;  // of the picture the program should draw
};

std::string Name(const Emulation& emulation) {
    std::string name = std::string(emulation.machine) + "_" + std::to_string(emulation.size.width) + "x" +
                       std::to_string(emulation.size.height) + "_" + std::to_string(emulation.pages) + "_page";
    for (char& c : name)
        if (c == '-') c = '_';
    return name + (emulation.pages > 1 ? "s" : "");
}

void PrintTo(const Emulation& emulation, std::ostream* os) { *os << Name(emulation); }

const std::vector<Emulation> kPassing = {
    {"armhf-virt", {1024, 600}, 1, 2, 192, 60},
    {"armhf-virt", {800, 600}, 1, 2, 80, 60},
    {"armhf-virt", {1024, 600}, 2, 2, 192, 60},
    {"arm64-virt", {1024, 600}, 1, 2, 192, 60},
    {"amd64-pc", {1024, 600}, 1, 2, 192, 60},
};
// The cases the program does not pass yet, run apart (none now: the
// program once panned the emulation's two pages, and the display showed
// page 1 black).
const std::vector<Emulation> kKnownDefects = {};

std::vector<Emulation> OnThisMachine(const std::vector<Emulation>& cases) {
    std::vector<Emulation> here;
    for (const Emulation& emulation : cases)
        if (emulation.machine == std::string(PLAYFIELD_KERNEL_MACHINE)) here.push_back(emulation);
    return here;
}

ScreenView ViewOf(const Emulation& emulation) {
    return ViewOfDisplay(emulation.size, emulation.scale, emulation.left, emulation.top);
}

class FbdevEmulation : public testing::TestWithParam<Emulation> {
protected:
    void SetUp() override { PrepareGuestForTest(); }
};

TEST_P(FbdevEmulation, PlaysTheHostRenderersFramesAndGivesTheConsoleBack) {
    const Emulation& emulation = GetParam();
    GuestSession guest(MachineNamed(emulation.machine), emulation.size,
                       emulation.pages == 2 ? "drm_kms_helper.drm_fbdev_overalloc=200" : "");
    ASSERT_EQ(guest.ready(), "") << guest.Console();
    std::vector<std::string> name;
    ASSERT_EQ(guest.Call({"cat", "/sys/class/graphics/fb0/name"}, name), 0) << guest.Console();
    ASSERT_EQ(name, std::vector<std::string>{"virtio_gpudrmfb"}) << "not DRM's emulation";

    const std::string size = std::to_string(emulation.size.width) + "x" + std::to_string(emulation.size.height);
    for (const std::string stop : {"q", "SIGTERM"}) {
        SCOPED_TRACE("stopped by " + stop);
        ASSERT_EQ(guest.Run({kProgram, "--device", "/dev/fb0"}), "") << guest.Console();
        const std::optional<std::string> start = guest.StartLine(kProgram, kStartUpLimit);
        ASSERT_TRUE(start) << guest.Console();
        EXPECT_TRUE(std::regex_search(*start, std::regex("^playfield-fb: /dev/fb0 " + size +
                                                         " 32 bpp XRGB8888, scale " +
                                                         std::to_string(emulation.scale) + ", ")))
            << *start;
        EXPECT_EQ(start->find("panning"), std::string::npos) << *start;

        std::this_thread::sleep_for(kStartSettling);
        std::vector<ScreenGrab> grabs;
        ASSERT_EQ(GrabDisplay(guest.qmp(), guest.scratch(), ViewOf(emulation), kGrabs, kBetweenGrabs, grabs), "");
        EXPECT_EQ(guest.TerminalMode(), "graphics");

        if (stop == "q") {
            ASSERT_TRUE(guest.qmp().PressKeys({"q"})) << guest.qmp().problem();
        } else {
            ASSERT_EQ(guest.Signal("TERM"), "");
        }
        EXPECT_EQ(guest.AwaitExit(kProgram, kStartUpLimit), stop == "q" ? 0 : 143) << guest.Console();
        EXPECT_EQ(guest.TerminalMode(), "text");
        std::this_thread::sleep_for(kConsoleRedrawn);
        Picture after;
        ASSERT_TRUE(guest.qmp().Grab(guest.scratch() + "/after.ppm", after)) << guest.qmp().problem();
        EXPECT_EQ(NotTheConsole(after), "") << "the display after the stop";

        ExpectGrabsExplained(grabs, guest.scratch(), Name(emulation) + "-" + stop, kFramesCompared,
                             FramesShown::copied);
    }
}

std::string TestName(const testing::TestParamInfo<Emulation>& info) { return Name(info.param); }

INSTANTIATE_TEST_SUITE_P(Pages, FbdevEmulation, testing::ValuesIn(OnThisMachine(kPassing)), TestName);
INSTANTIATE_TEST_SUITE_P(KnownDefect, FbdevEmulation, testing::ValuesIn(OnThisMachine(kKnownDefects)), TestName);

}  // namespace
