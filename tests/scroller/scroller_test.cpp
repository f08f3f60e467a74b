// The scroller steps on a stand-in font whose every pixel names its slot,
// column and row, so the strip shows exactly which glyph column landed
// where.
#include "scroller/scroller.h"
#include "assets/images.h"
#include "tests/effects/engine_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Pixel of slot g, glyph column c, row y: never 0, so a copied column is
// always visible; blank where the slot is 0, as in the real font.
std::uint16_t FontPixel(int g, int c, int y) {
    return g == 0 ? 0 : static_cast<std::uint16_t>(0x0800 | (g << 10 & 0xF000) | (g & 3) << 9 | c << 4 | (y & 15));
}

// Each case puts its own message in place of the compiled-in one, which
// comes back when the case ends.
class ScrollerTest : public EngineTest {
protected:
    ScrollerTest() : font_(font1_width * font1_height) {
        std::memcpy(compiled_in_message_, text, kTextBytes);
        for (int y = 0; y < font1_height; ++y)
            for (int x = 0; x < font1_width; ++x) font_[y * font1_width + x] = FontPixel(x / 32, x % 32, y);
        // 'A'.. map to their ASCII slots; everything else blank.
        for (int c = 33; c < 91; ++c) table_[c] = static_cast<std::uint8_t>(c - 32);
    }
    ~ScrollerTest() override { std::memcpy(text, compiled_in_message_, kTextBytes); }

    void SetMessage(const std::string& message) {
        std::memset(text, 0, kTextBytes);
        std::memcpy(text, message.data(), message.size());
    }

    void Step(int n) {
        if (n == 1) ScrollText(scrollbuffer, font_.data(), table_);
        if (n == 2) ScrollText2x(scrollbuffer, font_.data(), table_);
        if (n == 4) ScrollText4x(scrollbuffer, font_.data(), table_);
    }

    // What strip column x shows once `pixels` message columns have been fed
    // at a steady speed: message column pixels - kStripWidth + x, if it exists.
    std::uint16_t Expected(const std::string& message, long pixels, int x, int y) const {
        const long m = pixels - kStripWidth + x;
        if (m < 0 || message.empty()) return 0;
        const unsigned char c = static_cast<unsigned char>(message[(m / 32) % message.size()]);
        return FontPixel(table_[c], static_cast<int>(m % 32), y);
    }

    std::vector<std::uint16_t> font_;
    std::uint8_t table_[256] = {};
    std::uint8_t compiled_in_message_[kTextBytes];
};

// At every speed the strip is the message laid out at 32 pixels a glyph,
// wrapping at its end, and the cursor stays in range between steps.
TEST_F(ScrollerTest, FeedsTheMessageColumnByColumnAtEverySpeed) {
    const std::string message = "AB!,Z  Q";
    for (int n : {1, 2, 4}) {
        SetMessage(message);
        std::fill(std::begin(scrollbuffer), std::end(scrollbuffer), std::uint16_t{0});
        textposition = charsubposition = 0;
        for (int step = 1; step <= 600 / n; ++step) {
            Step(n);
            ASSERT_GE(charsubposition, 0);
            ASSERT_LE(charsubposition, 31);
            ASSERT_GE(textposition, 0);
            ASSERT_LT(textposition, static_cast<int>(message.size()));
            if (step % 7 != 0) continue;
            for (int y = 0; y < kStripRows; ++y)
                for (int x = 0; x < kStripWidth; ++x)
                    ASSERT_EQ(scrollbuffer[y * kStripWidth + x], Expected(message, long{step} * n, x, y))
                        << "speed " << n << ", step " << step << ", column " << x << ", row " << y;
        }
    }
}

TEST_F(ScrollerTest, AnEmptyMessageFeedsBlanksForever) {
    SetMessage("");
    std::fill(std::begin(scrollbuffer), std::end(scrollbuffer), std::uint16_t{0x0FFF});
    for (int step = 0; step < 160; ++step) {
        Step(2);
        ASSERT_EQ(textposition, 0);
    }
    EXPECT_TRUE(std::all_of(std::begin(scrollbuffer), std::end(scrollbuffer), [](std::uint16_t p) { return p == 0; }));
}

TEST_F(ScrollerTest, AOneCharacterMessageRepeatsEveryThirtyTwoPixels) {
    SetMessage("Q");
    for (int step = 0; step < 200; ++step) Step(2);
    for (int x = 0; x < kStripWidth; ++x) EXPECT_EQ(scrollbuffer[5 * kStripWidth + x], FontPixel('Q' - 32, (x + 16) % 32, 5)) << x;
}

TEST_F(ScrollerTest, TheLongestMessageWrapsAfterItsLastCharacter) {
    SetMessage(std::string(4095, 'M'));
    textposition = 4094;
    for (int step = 0; step < 15; ++step) Step(2);
    EXPECT_EQ(textposition, 4094);
    Step(2);
    EXPECT_EQ(textposition, 0);
    EXPECT_EQ(charsubposition, 0);
}

// Characters without a glyph scroll through as blank, and ten of them push
// everything else out of the strip.
TEST_F(ScrollerTest, BlankCharactersClearTheStrip) {
    SetMessage(std::string("a~{") + static_cast<char>(200) + "b" + "     " + "A");
    std::fill(std::begin(scrollbuffer), std::end(scrollbuffer), std::uint16_t{0x0FFF});
    for (int step = 0; step < kStripWidth / 4; ++step) Step(4);
    EXPECT_TRUE(std::all_of(std::begin(scrollbuffer), std::end(scrollbuffer), [](std::uint16_t p) { return p == 0; }));
    EXPECT_EQ(textposition, 10);
}

// A four-pixel step from column 30 copies columns 30 and 31 of the glyph
// and columns 0 and 1 of the slot after it; the next character then starts
// at its own column 0.
TEST_F(ScrollerTest, AStepPastTheGlyphsEdgeReadsTheNextSlot) {
    SetMessage("KX");
    charsubposition = 30;
    Step(4);
    EXPECT_EQ(charsubposition, 0);
    EXPECT_EQ(textposition, 1);
    const int k = 'K' - 32;
    for (int y : {0, 17, 31}) {
        EXPECT_EQ(scrollbuffer[y * kStripWidth + 316], FontPixel(k, 30, y));
        EXPECT_EQ(scrollbuffer[y * kStripWidth + 317], FontPixel(k, 31, y));
        EXPECT_EQ(scrollbuffer[y * kStripWidth + 318], FontPixel(k + 1, 0, y));
        EXPECT_EQ(scrollbuffer[y * kStripWidth + 319], FontPixel(k + 1, 1, y));
    }
    Step(4);
    EXPECT_EQ(scrollbuffer[319], FontPixel('X' - 32, 3, 0));
}

// A change of speed at a column that is a multiple of the new step keeps
// the message continuous, as the playlist's switches do.
TEST_F(ScrollerTest, SpeedChangesKeepTheMessageContinuous) {
    const std::string message = "SPEED";
    SetMessage(message);
    long pixels = 0;
    for (int n : {2, 4, 2, 1, 4}) {
        for (int step = 0; step < 24; ++step, pixels += n) Step(n);
        for (int x = 0; x < kStripWidth; ++x) ASSERT_EQ(scrollbuffer[9 * kStripWidth + x], Expected(message, pixels, x, 9)) << x;
    }
}

struct CursorSkip {
    const char* why;
    std::string message;
    int textposition, charsubposition;  // where the cursor starts
    int pixels;                         // the width of the steps
    int steps;
};

void PrintTo(const CursorSkip& c, std::ostream* os) { *os << c.why; }

class ScrollerCursorSkip : public ScrollerTest, public testing::WithParamInterface<CursorSkip> {};

// Skipped steps leave the cursor where the steps leave it, the strip as it
// was, and count the characters the steps pass.
TEST_P(ScrollerCursorSkip, MovesTheCursorAsTheStepsDo) {
    const CursorSkip& c = GetParam();
    SetMessage(c.message);
    textposition = c.textposition;
    charsubposition = c.charsubposition;
    int passed = 0;
    for (int step = 0; step < c.steps; ++step) {
        Step(c.pixels);
        // A step leaves the column at 0 only when it moves to the next character.
        if (charsubposition == 0) ++passed;
    }
    const int stepped_textposition = textposition, stepped_charsubposition = charsubposition;

    std::fill(std::begin(scrollbuffer), std::end(scrollbuffer), std::uint16_t{0x0FFF});
    textposition = c.textposition;
    charsubposition = c.charsubposition;
    EXPECT_EQ(SkipScrollSteps(c.steps, c.pixels), passed);
    EXPECT_EQ(textposition, stepped_textposition);
    EXPECT_EQ(charsubposition, stepped_charsubposition);
    EXPECT_TRUE(std::all_of(std::begin(scrollbuffer), std::end(scrollbuffer), [](std::uint16_t p) { return p == 0x0FFF; }));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollerCursorSkip,
    testing::Values(CursorSkip{"no step", "AB!,Z  Q", 3, 6, 2, 0}, CursorSkip{"one step", "AB!,Z  Q", 0, 0, 2, 1},
                    CursorSkip{"to a glyph's last step", "AB!,Z  Q", 0, 0, 2, 15},
                    CursorSkip{"to the next glyph", "AB!,Z  Q", 0, 0, 2, 16},
                    CursorSkip{"round the message many times, one pixel a step", "AB!,Z  Q", 5, 7, 1, 1001},
                    CursorSkip{"round the message many times, two pixels a step", "AB!,Z  Q", 6, 10, 2, 999},
                    CursorSkip{"round the message many times, four pixels a step", "AB!,Z  Q", 7, 28, 4, 503},
                    CursorSkip{"two pixels a step from an odd column", "AB!,Z  Q", 2, 31, 2, 41},
                    CursorSkip{"four pixels a step from column 30", "KX", 0, 30, 4, 9},
                    CursorSkip{"an empty message", "", 0, 0, 2, 100},
                    CursorSkip{"a one-character message", "Q", 0, 12, 4, 300},
                    CursorSkip{"the longest message, from its last character", std::string(4095, 'M'), 4094, 0, 2, 50},
                    CursorSkip{"a message without its NUL, ended by the array", std::string(kTextBytes, 'M'), 4094, 0, 2, 50},
                    CursorSkip{"a cursor beyond the end of a message put in its place", "AB", 10, 0, 2, 40}),
    [](const testing::TestParamInfo<CursorSkip>& info) { return "Case" + std::to_string(info.index); });

}  // namespace
