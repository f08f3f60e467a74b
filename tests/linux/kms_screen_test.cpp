// playfield-fb's screen on a DRM card, over a stand-in card whose flips
// show at its own vertical blanks: every buffer black but for the picture,
// none ever written while it is on the screen or queued to be, with two
// buffers and with three; each frame shown at the first blank at or after
// its due time, at 50, 60, 75, 120 and 144 Hz, on a 60 Hz mode that runs a
// little slow, and on a card that shows flips as it takes them; at 120 Hz
// each frame for exactly two blanks; frames due faster than the refresh
// passed over only where the frame before holds their blank; the CRTC put
// back as found and master dropped after play, after a failure and while
// the display is given away (Suspend), and taken again on Resume.
#include "driver/linux/kms_screen.h"
#include "driver/frame_pacer.h"
#include "tests/linux/stand_in_card.h"
#include "tests/support/replicated_bits.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

namespace {

constexpr std::int64_t kMillisecond = 1'000'000;
constexpr std::int64_t kDrawing = 4 * kMillisecond;

struct Layout {
    const char* name;
    unsigned width, height;
    std::uint32_t fourcc;
    unsigned scale;
};

// The demo's own layout, drawn straight into the buffers, and a widened
// one between black borders (30 columns left and right, 10 rows above and
// below), its rows wider than its pixels (the stand-in aligns them to 64
// bytes).
constexpr Layout kStraight = {"RGB565 320x240", 320, 240, DRM_FORMAT_RGB565, 1};
constexpr Layout kWidened = {"XRGB8888 700x500 x2", 700, 500, DRM_FORMAT_XRGB8888, 2};

const KmsFormat& FormatOf(std::uint32_t fourcc) { return *ChosenKmsFormat(&fourcc, 1); }

// The pixel of frame value `v` as the buffer holds it.
std::uint32_t Shown(const Layout& layout, std::uint16_t v) {
    if (layout.fourcc == DRM_FORMAT_RGB565) return v;
    return ReferenceReplicatedBits(v >> 11, 5, 8) << 16 | ReferenceReplicatedBits(v >> 5 & 63, 6, 8) << 8 |
           ReferenceReplicatedBits(v & 31, 5, 8);
}

std::uint16_t FrameValue(int k) { return static_cast<std::uint16_t>(0x0841 * (k % 31 + 1) + k / 31); }

// A stand-in card lit in `layout`'s size at `hz` (blanks `period` apart
// where given), with `buffers` dumb buffers to give, and the screen on it.
struct Bench {
    Bench(const Layout& layout, unsigned hz, unsigned buffers = 3, std::int64_t period = 0, bool timed = true)
        : layout(layout), card(StandInCard::Lit({StandInMode(layout.width, layout.height, hz, true)}, 0,
                                                {layout.fourcc, DRM_FORMAT_XRGB8888})) {
        card.dumb_buffers_it_can_make = buffers;
        card.times_blanks = timed;
        if (period != 0) card.blank_period = period;
        card.first_blank = 3'210'987;
        card.clock = 1'000'000;
        const unsigned bytes = layout.fourcc == DRM_FORMAT_RGB565 ? 2 : 4;
        const unsigned pitch = (layout.width * bytes + 63) / 64 * 64;
        const unsigned left = (layout.width - 320 * layout.scale) / 2, top = (layout.height - 240 * layout.scale) / 2;
        card.marker_offset = static_cast<std::uint64_t>(top) * pitch + left * bytes;
        card.marker_bytes = bytes;
        stand_in_system = {{{"/dev/dri/card0", &card}}, {}};
        std::string reason;
        EXPECT_EQ(OpenCard(kStandInKmsCalls, "/dev/dri/card0", display, reason), CardAnswer::taken) << reason;
        screen = std::make_unique<KmsScreen>(kStandInKmsCalls, display, display.modes[0], FormatOf(layout.fourcc),
                                             layout.scale);
        EXPECT_EQ(screen->Open(), "");
        card.asked.clear();
    }

    // Plays `frames` frames at `fps` as the paced loop does: the first at
    // once, each drawn (taking kDrawing) before the pacer's wake-up, then
    // shown with its due time. Stops at the first failure, which it
    // returns.
    std::string Play(int frames, int fps = 60, int first = 0) {
        FramePacer pacer(fps, screen->WaitsForBlank());
        std::vector<std::uint16_t> memory(320 * 240);
        for (int k = first; k < first + frames; ++k) {
            MessageLine failure;
            std::uint16_t* straight = nullptr;
            if (!screen->NextFrameMemory(straight, failure)) return failure.text();
            std::uint16_t* frame = straight != nullptr ? straight : memory.data();
            std::fill(frame, frame + 320 * 240, FrameValue(k));
            card.Advance(kDrawing);
            if (k == first) pacer.Restart();
            card.AdvanceTo(pacer.NextWakeUp(card.clock));
            due.push_back(pacer.due());
            if (!screen->Show(frame, pacer.due(), failure)) return failure.text();
        }
        card.Advance(100 * kMillisecond);  // the last flip shows
        card.CheckShown();
        return "";
    }

    // The landing of frame k, if it showed.
    const Landing* LandingOf(int k) const {
        for (const Landing& landing : card.landings)
            if (landing.marker == Shown(layout, FrameValue(k))) return &landing;
        return nullptr;
    }

    std::int64_t FirstBlankAtOrAfter(std::int64_t time) const {
        const std::int64_t n = (time - card.first_blank + card.blank_period - 1) / card.blank_period;
        return card.first_blank + n * card.blank_period;
    }

    const Layout& layout;
    StandInCard card;
    CardDisplay display;
    std::unique_ptr<KmsScreen> screen;
    std::vector<std::int64_t> due;
};

struct PaceCase {
    const char* why;
    const Layout* layout;
    unsigned hz;
    unsigned buffers = 3;
    std::int64_t period = 0;  // where the display's differs from the mode's
    bool timed = true;
};

void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.why << ", " << c.layout->name; }

class Pacing : public testing::TestWithParam<PaceCase> {};

TEST_P(Pacing, ShowsEachFrameAtTheFirstBlankAtOrAfterItsDueTime) {
    const PaceCase& c = GetParam();
    Bench bench(*c.layout, c.hz, c.buffers, c.period, c.timed);
    ASSERT_EQ(bench.screen->buffers(), c.buffers);
    ASSERT_EQ(bench.screen->Start(), "");
    constexpr int kFrames = 150;
    ASSERT_EQ(bench.Play(kFrames), "");
    EXPECT_EQ(bench.card.faults, std::vector<std::string>{});

    const Landing* before = nullptr;
    int shown = 0;
    for (int k = 0; k < kFrames; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        const std::int64_t due = bench.due[static_cast<std::size_t>(k)];
        const Landing* landing = bench.LandingOf(k);
        if (!c.timed) {
            // Shown as the card takes it: when it is due.
            ASSERT_NE(landing, nullptr);
            EXPECT_EQ(landing->time, due);
            continue;
        }
        if (landing == nullptr) {
            // Passed over: only where the frame before shows at its blank.
            ASSERT_NE(before, nullptr);
            EXPECT_EQ(before->time, bench.FirstBlankAtOrAfter(due));
            continue;
        }
        ++shown;
        EXPECT_GE(landing->time, due) << "shown early";
        if (k == 0) {
            // Due at once: the first blank the flip can still make.
            EXPECT_LE(landing->time, due + bench.card.blank_period * 5 / 4);
        } else {
            EXPECT_EQ(landing->time, bench.FirstBlankAtOrAfter(due)) << "not the nearest blank";
        }
        if (before != nullptr) {
            EXPECT_GT(landing->count, before->count);
            if (c.hz == 120 && c.period == 0) {
                EXPECT_EQ(landing->count - before->count, 2u) << "blanks a frame";
            }
        }
        before = landing;
    }
    // Every frame shows where the display is as fast as the pace.
    if (c.timed && bench.card.blank_period * 60 <= 1'000'000'000LL) {
        EXPECT_EQ(shown, kFrames);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Pacing,
    testing::Values(PaceCase{"50 Hz", &kWidened, 50}, PaceCase{"60 Hz", &kWidened, 60},
                    PaceCase{"75 Hz", &kWidened, 75}, PaceCase{"120 Hz", &kWidened, 120},
                    PaceCase{"144 Hz", &kWidened, 144}, PaceCase{"50 Hz", &kStraight, 50},
                    PaceCase{"60 Hz", &kStraight, 60}, PaceCase{"120 Hz", &kStraight, 120},
                    PaceCase{"144 Hz", &kStraight, 144},
                    PaceCase{"60 Hz with two buffers", &kWidened, 60, 2},
                    PaceCase{"144 Hz with two buffers", &kStraight, 144, 2},
                    PaceCase{"50 Hz with two buffers", &kStraight, 50, 2},
                    PaceCase{"a 60 Hz mode at 59.94 Hz", &kWidened, 60, 3, 1'000'000'000LL * 1001 / 60000},
                    PaceCase{"a 60 Hz mode at 60.5 Hz", &kStraight, 60, 3, 1'000'000'000LL * 2 / 121},
                    PaceCase{"a card that does not time its blanks", &kWidened, 60, 3, 0, false}));

TEST(KmsBuffers, AreBlackButForThePicture) {
    Bench bench(kWidened, 60);
    ASSERT_EQ(bench.screen->Start(), "");
    ASSERT_EQ(bench.Play(3), "");
    const std::uint32_t fb = bench.card.Shown();
    const std::uint64_t pitch = (700 * 4 + 63) / 64 * 64;
    const std::uint64_t picture = bench.card.marker_offset;
    EXPECT_EQ(bench.card.Pixel(fb, picture), Shown(kWidened, FrameValue(2)));
    EXPECT_EQ(bench.card.Pixel(fb, picture + 639 * 4 + 479 * pitch), Shown(kWidened, FrameValue(2)));
    const std::uint64_t borders[] = {0, picture - 4, picture + 640 * 4, picture - pitch, picture + 480 * pitch,
                                     499 * pitch + 699 * 4, 699 * 4};
    for (const std::uint64_t border : borders)
        EXPECT_EQ(bench.card.Pixel(fb, border), 0u) << "at byte " << border;
}

TEST(KmsStart, KeepsTheModeOnTheCrtcAndRestorePutsTheConsoleBack) {
    Bench bench(kWidened, 60);
    ASSERT_EQ(bench.screen->Start(), "");
    ASSERT_EQ(bench.Play(2), "");
    bench.screen->Restore();
    bench.screen->Restore();  // a second time (a crash after the stop) does nothing
    ASSERT_GE(bench.card.asked.size(), 4u);
    EXPECT_EQ(bench.card.asked.front(), "setcrtc 10 fb 101 700x500@60 at 0,0 on 30");
    EXPECT_EQ(std::vector<std::string>(bench.card.asked.end() - 2, bench.card.asked.end()),
              (std::vector<std::string>{"setcrtc 10 fb 5 700x500@60 at 0,0 on 30", "drop master"}));
    EXPECT_EQ(bench.card.Shown(), 5u);
}

TEST(KmsStart, OnACrtcThatWasOffTurnsItOffAgain) {
    StandInCard card = StandInCard::Lit({StandInMode(640, 480, 60), StandInMode(800, 600, 60, true)}, -1);
    stand_in_system = {{{"/dev/dri/card0", &card}}, {}};
    CardDisplay display;
    std::string reason;
    ASSERT_EQ(OpenCard(kStandInKmsCalls, "/dev/dri/card0", display, reason), CardAnswer::taken) << reason;
    const drm_mode_modeinfo* mode = ChosenMode(display, std::nullopt, reason);
    KmsScreen screen(kStandInKmsCalls, display, *mode, FormatOf(DRM_FORMAT_XRGB8888), 2);
    ASSERT_EQ(screen.Open(), "");
    card.asked.clear();
    ASSERT_EQ(screen.Start(), "");
    screen.Restore();
    EXPECT_EQ(card.asked, (std::vector<std::string>{"setcrtc 10 fb 101 800x600@60 at 0,0 on 30", "setcrtc 10 off",
                                                    "drop master"}));
}

TEST(KmsFailures, SayWhatFailedAndTheDisplayIsStillPutBack) {
    const struct {
        const char* why;
        void (*fail)(StandInCard&);
        const char* said;
    } cases[] = {
        {"a flip refused", [](StandInCard& c) { c.flip_answer = -EIO; },
         "cannot flip to the next frame: Input/output error"},
        {"flips that never show", [](StandInCard& c) { c.completes_flips = false; },
         "the display showed no frame for a second"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Bench bench(kStraight, 60);
        ASSERT_EQ(bench.screen->Start(), "");
        ASSERT_EQ(bench.Play(3), "");
        c.fail(bench.card);
        EXPECT_EQ(bench.Play(5, 60, 3), c.said);
        bench.screen->Restore();
        EXPECT_EQ(std::vector<std::string>(bench.card.asked.end() - 2, bench.card.asked.end()),
                  (std::vector<std::string>{"setcrtc 10 fb 5 320x240@60 at 0,0 on 30", "drop master"}));
    }
}

TEST(KmsStart, ThatCannotSetTheCrtcPutsItBack) {
    Bench bench(kStraight, 60);
    bench.card.master = false;  // another program took the display meanwhile
    EXPECT_EQ(bench.screen->Start(), "cannot show the mode on the connector: Permission denied");
}

TEST(KmsSuspend, GivesTheDisplayBackAndResumeTakesItAgain) {
    Bench bench(kWidened, 60);
    ASSERT_EQ(bench.screen->Start(), "");
    ASSERT_EQ(bench.Play(4), "");
    const std::uint32_t last = bench.card.Shown();
    bench.card.asked.clear();
    MessageLine failure;
    ASSERT_TRUE(bench.screen->Suspend(failure)) << failure.text();
    EXPECT_EQ(bench.card.asked,
              (std::vector<std::string>{"setcrtc 10 fb 5 700x500@60 at 0,0 on 30", "drop master"}));
    EXPECT_FALSE(bench.card.master);
    bench.card.Advance(500 * kMillisecond);

    bench.card.asked.clear();
    ASSERT_TRUE(bench.screen->Resume(failure)) << failure.text();
    EXPECT_EQ(bench.card.asked, (std::vector<std::string>{
                                    "set master", "setcrtc 10 fb " + std::to_string(last) + " 700x500@60 at 0,0 on 30"}));
    const std::size_t landed = bench.card.landings.size();
    ASSERT_EQ(bench.Play(4, 60, 4), "");
    EXPECT_EQ(bench.card.landings.size(), landed + 4);
    EXPECT_EQ(bench.card.faults, std::vector<std::string>{});
    bench.screen->Restore();
    EXPECT_EQ(bench.card.asked.back(), "drop master");

    // Taken meanwhile by another program.
    ASSERT_TRUE(bench.screen->Resume(failure));
    ASSERT_TRUE(bench.screen->Suspend(failure));
    bench.card.master_answer = -EBUSY;
    EXPECT_FALSE(bench.screen->Resume(failure));
    EXPECT_STREQ(failure.text(), "cannot take the display back: Device or resource busy");
}

}  // namespace
