// What playfield-fb finds on a DRM card, over stand-in cards: which card
// plays where none is named (a node that is no card, a card without dumb
// buffers, with nothing connected, held by another program or with no CRTC
// free is passed over, and closed again); the connector, its name, the
// CRTC and what is kept of it to be put back; the pixel format chosen from
// the primary plane's; the mode asked for, kept or preferred, and the
// listing of the modes.
#include "driver/linux/kms_card.h"
#include "driver/linux/kms_formats.h"
#include "tests/linux/stand_in_card.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

// The tests below count on how these three differ: only k1024 is marked as preferred, and
// k1024At75 shares its size but not its rate, so a request without a refresh fits both of them.
const drm_mode_modeinfo k640 = StandInMode(640, 480, 60);
const drm_mode_modeinfo k1024 = StandInMode(1024, 768, 60, true);
const drm_mode_modeinfo k1024At75 = StandInMode(1024, 768, 75);

// The second argument of Lit is the index of the mode the CRTC is showing, here k1024; -1 stands
// for a CRTC that is off.
StandInCard Plain() { return StandInCard::Lit({k1024, k640}, 0); }

// The change is made to a new card each time, so a row of a table can spoil one property and leave
// the other rows as they were.
StandInCard Changed(std::function<void(StandInCard&)> change) {
    StandInCard card = Plain();
    change(card);
    return card;
}

struct SearchCase {
    const char* why;
    // The cards at /dev/dri/card0 onward; nullopt: a node that is no card.
    std::vector<std::optional<StandInCard>> cards;
    // The path FirstCard should give when asked for a card to play on, and when asked only to list
    // modes; nullopt where it should find none. The two differ where a display can be read but not
    // taken.
    std::optional<std::string> played, listed;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.why; }

class CardSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(CardSearch, TakesTheFirstCardWhoseDisplayCanBeHadAndClosesTheOthers) {
    std::vector<std::optional<StandInCard>> cards = GetParam().cards;
    for (const bool listing : {false, true}) {
        SCOPED_TRACE(listing ? "listing" : "playing");
        // Emptied for each pass, or the cards closed while playing would be counted again while
        // listing.
        stand_in_system = {};
        for (std::size_t n = 0; n < cards.size(); ++n)
            stand_in_system.cards.push_back(
                {"/dev/dri/card" + std::to_string(n), cards[n] ? &*cards[n] : nullptr});
        CardDisplay display;
        const std::optional<std::string> found = FirstCard(kStandInKmsCalls, listing, display);
        EXPECT_EQ(found, listing ? GetParam().listed : GetParam().played);
        // Where no card was found this holds for each path, since an empty optional equals no
        // string; the count below is then what checks the closing.
        for (const std::string& closed : stand_in_system.closed) EXPECT_NE(found, closed);
        for (std::size_t n = 0; n < cards.size(); ++n) {
            const std::string path = "/dev/dri/card" + std::to_string(n);
            // A card must be closed exactly once if it was opened and passed over: it comes before
            // the one found, or none was found. With card1 found, card0 is closed and card1 stays
            // open. A node that is no card must not show up as closed at all. The paths are
            // compared as text, which keeps the order of the numbers only up to card9.
            const bool tried = cards[n] && (!found || path < *found);
            const bool closed = std::count(stand_in_system.closed.begin(), stand_in_system.closed.end(), path) == 1;
            EXPECT_EQ(closed, tried) << path;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CardSearch,
    testing::Values(
        SearchCase{"no card", {}, std::nullopt, std::nullopt},
        SearchCase{"one card", {Plain()}, "/dev/dri/card0", "/dev/dri/card0"},
        SearchCase{"a node that is no card first", {std::nullopt, Plain()}, "/dev/dri/card1", "/dev/dri/card1"},
        SearchCase{"a render-only card first", {Changed([](StandInCard& c) { c.makes_dumb_buffers = false; }), Plain()},
                   "/dev/dri/card1", "/dev/dri/card1"},
        SearchCase{"nothing connected to the first",
                   {Changed([](StandInCard& c) { c.connectors[0].connected = false; }), Plain()}, "/dev/dri/card1",
                   "/dev/dri/card1"},
        SearchCase{"a desktop holds the first",
                   {Changed([](StandInCard& c) { c.master_answer = -EBUSY; }), Plain()}, "/dev/dri/card1",
                   "/dev/dri/card0"},
        SearchCase{"a desktop holds the only one, for a user without the right to take it",
                   {Changed([](StandInCard& c) { c.master_answer = -EACCES; })}, std::nullopt, "/dev/dri/card0"},
        SearchCase{"the only CRTC drives another connector", {Changed([](StandInCard& c) {
                       // The connected connector loses its encoder, and encoder 21 ties CRTC 10,
                       // the only one, to a connector with nothing plugged in. A CRTC in use there
                       // is not free even so, which leaves none to play on, while listing the
                       // modes needs no CRTC.
                       c.connectors[0].encoder = 0;
                       c.connectors.push_back({31, DRM_MODE_CONNECTOR_HDMIA, 1, false, {}, 21, {21}});
                       c.encoders.push_back({21, 10, 1});
                   })},
                   std::nullopt, "/dev/dri/card0"}));

TEST(HeldDisplay, IsSaidInOneLineNamingTheViewer) {
    StandInCard card = Changed([](StandInCard& c) { c.master_answer = -EBUSY; });
    stand_in_system = {{{"/dev/dri/card0", &card}}, {}};
    CardDisplay display;
    std::string reason;
    // Held is an answer of its own, apart from unusable: the card works and its modes are known,
    // but another program is its master.
    EXPECT_EQ(OpenCard(kStandInKmsCalls, "/dev/dri/card0", display, reason), CardAnswer::held);
    EXPECT_EQ(display.modes.size(), 2u) << "the modes of a held card are read, for --list-modes";
    EXPECT_NE(HeldLine().find("playfield-view"), std::string::npos);
    EXPECT_EQ(HeldLine().find('\n'), std::string::npos);
}

struct UnusableCase {
    const char* why;
    StandInCard card;
    const char* reason;
};

void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.why; }

class UnusableCard : public testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableCard, SaysWhyInOneLine) {
    StandInCard card = GetParam().card;
    stand_in_system = {{{"/dev/dri/card0", &card}}, {}};
    CardDisplay display;
    std::string reason;
    EXPECT_EQ(OpenCard(kStandInKmsCalls, "/dev/dri/card0", display, reason), CardAnswer::unusable);
    EXPECT_EQ(reason, GetParam().reason);
    // Comparing the whole list shows that OpenCard closed the node itself, and once only, so a
    // caller told that a card is unusable has nothing left to close.
    EXPECT_EQ(stand_in_system.closed, std::vector<std::string>{"/dev/dri/card0"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnusableCard,
    testing::Values(UnusableCase{"no dumb buffers", Changed([](StandInCard& c) { c.makes_dumb_buffers = false; }),
                                 "not a display card: it makes no dumb buffers"},
                    UnusableCase{"nothing connected", Changed([](StandInCard& c) { c.connectors[0].connected = false; }),
                                 "no display is connected to it"},
                    UnusableCase{"connected without modes", Changed([](StandInCard& c) { c.connectors[0].modes = {}; }),
                                 "no display is connected to it"}));

TEST(CardDisplays, AreTheConnectorOnALitCrtcAndTheCrtcAsFound) {
    // An HDMI connector with nothing on it, a DisplayPort one that is off,
    // and the eDP panel, lit.
    StandInCard card = Plain();
    // The lit panel stands last on purpose: taking the first connector, or the first connected
    // one, would give 31 or 32. Only connector 33 has a current encoder, 20, which leads to the
    // CRTC.
    card.connectors = {{31, DRM_MODE_CONNECTOR_HDMIA, 1, false, {k640}, 0, {21}},
                       {32, DRM_MODE_CONNECTOR_DisplayPort, 2, true, {k640}, 0, {21}},
                       {33, DRM_MODE_CONNECTOR_eDP, 1, true, {k1024}, 20, {20}}};
    // An origin other than zero, so that the check of found.x below fails if the offset is not
    // read from the CRTC.
    card.crtcs[0].x = 4;
    card.encoders.push_back({21, 0, 1});
    stand_in_system = {{{"/dev/dri/card0", &card}}, {}};
    CardDisplay display;
    std::string reason;
    ASSERT_EQ(OpenCard(kStandInKmsCalls, "/dev/dri/card0", display, reason), CardAnswer::taken) << reason;
    EXPECT_EQ(display.connector, 33u);
    EXPECT_EQ(display.connector_name, "eDP-1");
    EXPECT_EQ(display.crtc, 10u);
    EXPECT_TRUE(Lit(display));
    // The framebuffer, the origin, the mode and the connectors are what DRM's call to set a CRTC
    // takes, so all of them have to be read before the first change for the display to be put back
    // later.
    EXPECT_EQ(display.found.fb_id, 5u);
    EXPECT_EQ(display.found.x, 4u);
    EXPECT_EQ(display.found.mode.hdisplay, 1024);
    EXPECT_EQ(display.found_connectors, std::vector<std::uint32_t>{33});
    EXPECT_TRUE(display.master);
}

TEST(CardDisplays, OfAConnectorThatIsOffTakeTheFirstFreeCrtcItsEncoderReaches) {
    StandInCard card = StandInCard::Lit({k640}, -1);
    card.crtcs = {{10}, {11}, {12}};
    // The last number is a mask over positions in the card's list of CRTCs, not over their ids:
    // 0b110 reaches the second and third, 11 and 12. CRTC 10 is free but out of reach, and 11 is
    // in use through encoder 21, which leaves 12.
    card.encoders = {{20, 0, 0b110}, {21, 11, 0b111}};
    card.connectors = {{30, DRM_MODE_CONNECTOR_HDMIA, 2, true, {k640}, 0, {20}},
                       {31, DRM_MODE_CONNECTOR_VGA, 1, false, {}, 21, {21}}};
    stand_in_system = {{{"/dev/dri/card0", &card}}, {}};
    CardDisplay display;
    std::string reason;
    ASSERT_EQ(OpenCard(kStandInKmsCalls, "/dev/dri/card0", display, reason), CardAnswer::taken) << reason;
    // The number in the name counts connectors of one type, so it is the 2 given beside the type
    // above and not the connector's id, 30.
    EXPECT_EQ(display.connector_name, "HDMI-A-2");
    EXPECT_EQ(display.crtc, 12u) << "11 drives the VGA connector";
    EXPECT_FALSE(Lit(display));
    // The CRTC chosen was driving nothing, so there is no connector to give back to it.
    EXPECT_TRUE(display.found_connectors.empty());
}

struct FormatCase {
    const char* why;
    std::vector<std::uint32_t> listed;
    std::uint32_t chosen;  // 0: none
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.why; }

class FormatChoice : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatChoice, IsTheFewestBytesThatShowSixteenBitsExactly) {
    const KmsFormat* chosen =
        ChosenKmsFormat(GetParam().listed.data(), static_cast<unsigned>(GetParam().listed.size()));
    // No choice becomes 0, which the table uses for none, so a null pointer is compared like any
    // other result and never read.
    EXPECT_EQ(chosen != nullptr ? chosen->fourcc : 0u, GetParam().chosen);
}

// The rows fix an order of preference that does not depend on the order of the card's list: two
// bytes a pixel if green keeps its six bits, then three, then four without opacity, and opacity
// last. XRGB1555 has five bits of green and is passed over even where it is the smallest. The
// big-endian flag is a bit of the code itself, so a format that carries it must not match the
// plain one.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatChoice,
    testing::Values(
        FormatCase{"RGB565 among others", {DRM_FORMAT_XRGB8888, DRM_FORMAT_ARGB8888, DRM_FORMAT_RGB565},
                   DRM_FORMAT_RGB565},
        FormatCase{"BGR565 before 24 bits", {DRM_FORMAT_RGB888, DRM_FORMAT_BGR565}, DRM_FORMAT_BGR565},
        FormatCase{"XRGB1555 loses green's low bit", {DRM_FORMAT_XRGB1555, DRM_FORMAT_XRGB8888}, DRM_FORMAT_XRGB8888},
        FormatCase{"three bytes before four", {DRM_FORMAT_XRGB8888, DRM_FORMAT_BGR888}, DRM_FORMAT_BGR888},
        FormatCase{"no opacity before opacity", {DRM_FORMAT_ARGB8888, DRM_FORMAT_XBGR8888}, DRM_FORMAT_XBGR8888},
        FormatCase{"ten bits a channel", {DRM_FORMAT_ARGB8888, DRM_FORMAT_XRGB2101010}, DRM_FORMAT_XRGB2101010},
        FormatCase{"opacity alone", {DRM_FORMAT_ARGB8888}, DRM_FORMAT_ARGB8888},
        FormatCase{"nothing that shows the demo", {DRM_FORMAT_C8, DRM_FORMAT_XRGB4444, DRM_FORMAT_XRGB1555}, 0},
        FormatCase{"a big-endian one is another format", {DRM_FORMAT_RGB565 | DRM_FORMAT_BIG_ENDIAN}, 0}));

TEST(PlaneFormats, AreThePrimaryPlanesOrXrgb8888WhereTheCardShowsNone) {
    // The same card is opened with and without its planes to be seen. BGR888 is known only from
    // the primary plane, so without planes it must be gone from the list and XRGB8888 alone
    // remain.
    for (const bool shows_planes : {true, false}) {
        StandInCard card = StandInCard::Lit({k640}, 0, {DRM_FORMAT_XRGB8888, DRM_FORMAT_BGR888});
        card.shows_planes = shows_planes;
        stand_in_system = {{{"/dev/dri/card0", &card}}, {}};
        CardDisplay display;
        std::string reason;
        ASSERT_EQ(OpenCard(kStandInKmsCalls, "/dev/dri/card0", display, reason), CardAnswer::taken) << reason;
        // The overlay plane's RGB565 is not the primary plane's.
        const std::vector<std::uint32_t> primary = {DRM_FORMAT_XRGB8888, DRM_FORMAT_BGR888};
        const std::vector<std::uint32_t> assumed = {DRM_FORMAT_XRGB8888};
        EXPECT_EQ(display.formats, shows_planes ? primary : assumed);
    }
}

TEST(ModeRequests, AreWidthByHeightAndMaybeARefresh) {
    // A refresh of 0 in an accepted request means that none was asked for. The refused texts show
    // that the whole text has to be used up, as a trailing space or "Hz" spoils it, that the "x"
    // must be small, and that a width of zero or one too large is turned down.
    const struct {
        const char* text;
        bool read;
        ModeRequest request;
    } cases[] = {
        {"1920x1080", true, {1920, 1080, 0}}, {"640x480@75", true, {640, 480, 75}}, {"1x1@1", true, {1, 1, 1}},
        {"1920x", false, {}},                 {"x1080", false, {}},                 {"1920X1080", false, {}},
        {"0x480", false, {}},                 {"640x480@", false, {}},              {"640x480@60Hz", false, {}},
        {"640x480 ", false, {}},              {"99999999x1", false, {}},            {"", false, {}},
    };
    for (const auto& c : cases) {
        ModeRequest request;
        EXPECT_EQ(ReadModeRequest(c.text, request), c.read) << c.text;
        // After a refusal only the answer is checked; these cases promise nothing about what the
        // request then holds.
        if (!c.read) continue;
        EXPECT_EQ(request.width, c.request.width) << c.text;
        EXPECT_EQ(request.height, c.request.height) << c.text;
        EXPECT_EQ(request.hz, c.request.hz) << c.text;
    }
}

TEST(ChosenModes, AreTheOneAskedForElseTheCrtcsElseThePreferred) {
    // The card ends with this function, so the display it returns has to hold the modes itself for
    // ChosenMode to read them afterwards.
    const auto display_of = [](int current, std::vector<drm_mode_modeinfo> modes) {
        StandInCard card = StandInCard::Lit(modes, current);
        stand_in_system = {{{"/dev/dri/card0", &card}}, {}};
        CardDisplay display;
        std::string reason;
        OpenCard(kStandInKmsCalls, "/dev/dri/card0", display, reason);
        return display;
    };
    // In the first row the CRTC shows index 1 while index 0 is preferred, so the mode in use must
    // win over the preference. A request wins over both: 1024x768 without a rate takes the first
    // of that size, index 0, and with 75 it takes index 2. A request that cannot be met gives the
    // reason and does not fall back on another mode.
    const struct {
        const char* why;
        int current;
        std::vector<drm_mode_modeinfo> modes;
        std::optional<ModeRequest> request;
        const char* chosen;  // "WxH@HZ", or the reason none is
    } cases[] = {
        {"the CRTC's, kept", 1, {k1024, k640}, std::nullopt, "640x480@60"},
        {"the preferred where the CRTC is off", -1, {k640, k1024}, std::nullopt, "1024x768@60"},
        {"the first where none is preferred", -1, {k640, k1024At75}, std::nullopt, "640x480@60"},
        {"the first of the size asked for", 1, {k1024, k640, k1024At75}, ModeRequest{1024, 768, 0}, "1024x768@60"},
        {"the size and rate asked for", 0, {k1024, k640, k1024At75}, ModeRequest{1024, 768, 75}, "1024x768@75"},
        {"a size that is not there", 0, {k1024, k640}, ModeRequest{800, 600, 0},
         "no mode 800x600 on Virtual-1 (--list-modes lists its modes)"},
        {"a rate that is not there", 0, {k1024, k640}, ModeRequest{640, 480, 75},
         "no mode 640x480@75 on Virtual-1 (--list-modes lists its modes)"},
    };
    for (const auto& c : cases) {
        const CardDisplay display = display_of(c.current, c.modes);
        std::string reason;
        const drm_mode_modeinfo* mode = ChosenMode(display, c.request, reason);
        // Mode and reason are brought into one string, so a mode found where a reason was
        // expected, or the other way round, fails and shows what came instead.
        EXPECT_EQ(mode != nullptr ? std::to_string(mode->hdisplay) + "x" + std::to_string(mode->vdisplay) + "@" +
                                        std::to_string(mode->vrefresh)
                                  : reason,
                  c.chosen)
            << c.why;
    }
}

TEST(ModeLines, ListEachSizeAndRateOnceMarkingThePreferredAndTheCurrent) {
    drm_mode_modeinfo other_1024 = k1024;  // another timing of 1024x768@60
    // A different total width makes this another timing, though its size and rate read the same as
    // k1024's. It is the one being shown, at index 2, while the preferred mark is on index 0.
    other_1024.htotal = 1004;
    other_1024.type = DRM_MODE_TYPE_DRIVER;
    drm_mode_modeinfo interlaced = StandInMode(1920, 1080, 60);
    interlaced.flags = DRM_MODE_FLAG_INTERLACE;
    StandInCard card = StandInCard::Lit({k1024, k1024At75, other_1024, k640, interlaced}, 2);
    stand_in_system = {{{"/dev/dri/card0", &card}}, {}};
    CardDisplay display;
    std::string reason;
    ASSERT_EQ(OpenCard(kStandInKmsCalls, "/dev/dri/card0", display, reason), CardAnswer::taken);
    // The two timings of 1024x768@60 share one line, at the place of the first, and that line
    // carries the marks of both: preferred from index 0 and current from index 2. Otherwise the
    // card's order is kept.
    EXPECT_EQ(ModeLines(display), (std::vector<std::string>{"1024x768@60 preferred current", "1024x768@75",
                                                             "640x480@60", "1920x1080@60 interlaced"}));
}

TEST(ModesInWords, GiveTheRefreshToTheHundredth) {
    drm_mode_modeinfo ntsc{};  // CEA 720x480 at 59.94 Hz
    // The clock is in kHz, and the refresh is the clock over the totals, blanking included:
    // 27,000,000 / (858 x 525) = 59.94 Hz. One blank therefore takes 450,450 / 27,000,000 s, or
    // 16,683,333 ns with the fraction dropped. The mode's vrefresh stays 0 here, so neither result
    // can come from it.
    ntsc.clock = 27000;
    ntsc.hdisplay = 720;
    ntsc.htotal = 858;
    ntsc.vdisplay = 480;
    ntsc.vtotal = 525;
    EXPECT_EQ(ModeInWords(ntsc), "720x480 59.94 Hz");
    EXPECT_EQ(BlankPeriod(ntsc), 16'683'333);
    EXPECT_EQ(ModeInWords(StandInMode(1920, 1080, 144)), "1920x1080 144 Hz");
    EXPECT_EQ(BlankPeriod(StandInMode(1920, 1080, 144)), 1'000'000'000 / 144);
    // Each frame of an interlaced mode is sent as two fields, so 30 frames a second give 60
    // blanks, 16,666,666 ns apart. Pacing by the frame rate would wait twice as long as the
    // display does.
    drm_mode_modeinfo interlaced = StandInMode(1920, 1080, 30);
    interlaced.flags = DRM_MODE_FLAG_INTERLACE;
    EXPECT_EQ(ModeInWords(interlaced), "1920x1080i 60 Hz") << "a blank after each field";
    EXPECT_EQ(BlankPeriod(interlaced), 1'000'000'000 / 60);
}

}  // namespace
