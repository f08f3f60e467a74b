// The compiled-in font strip: which slots hold art and which are blank,
// where each glyph sits inside its slot, how much of the strip is opaque
// and that every pixel obeys the foreground rule.
#include "assets/images.h"
#include "scroller/scroller.h"
#include "tests/scroller/glyph_characters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <string_view>

namespace {

constexpr int kStripWidth = font1_width;
constexpr int kSlotSize = 32;
// Whole slots only: the integer division drops a remainder narrower than 32 columns.
constexpr int kSlotCount = kStripWidth / kSlotSize;
constexpr int kAny = -1;

// The strip is stored row by row across its full width, so one row down within a slot is
// kStripWidth elements on: slot 2, x 5, y 1 is element kStripWidth + 69. Nothing checks the
// ranges; an x of 32 would read the next slot.
std::uint16_t SlotPixel(int slot, int x, int y) { return font1[y * kStripWidth + slot * kSlotSize + x]; }

// The smallest rectangle holding every opaque pixel of a slot (inclusive);
// `empty` when the slot is blank.
struct Box {
    // The edges start inside out, so the first opaque pixel sets all four through min and max. A
    // blank slot keeps right at -1, which is what empty() tests.
    int left = kSlotSize, right = -1, top = kSlotSize, bottom = -1;
    bool empty() const { return right < 0; }
};

Box OpaqueBox(int slot) {
    Box box;
    for (int y = 0; y < kSlotSize; ++y) {
        for (int x = 0; x < kSlotSize; ++x) {
            if (SlotPixel(slot, x, y) == 0) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

// These lie between the slots of '!' (33 - 32 = 1) and '\'' (39 - 32 = 7).
bool IsOrnamentSlot(int slot) { return slot >= 2 && slot <= 6; }

// Searches the table backwards, from slot to character code. Slot 0 never counts as selected, even
// though codes map to it, because it stands for blank.
bool IsSelectedSlot(int slot) {
    for (int code = 0; code < 256; ++code)
        if (TransTable1[code] == slot) return slot != 0;
    return false;
}

TEST(FontStrip, EveryPixelIsTransparentZeroOrCarriesTheMaskBit) {
    for (int i = 0; i < kStripWidth * kSlotSize; ++i)
        ASSERT_TRUE(font1[i] == 0 || (font1[i] & 0x0800) != 0)
            << "pixel " << i % kStripWidth << "," << i / kStripWidth << " is " << font1[i];
}

TEST(FontStrip, HoldsArtOnlyInSelectedAndOrnamentSlots) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        SCOPED_TRACE(testing::Message() << "slot " << slot);
        // Comparing for equality catches both faults: art in a slot nothing selects, and a
        // selected slot left blank.
        EXPECT_EQ(!OpaqueBox(slot).empty(), IsSelectedSlot(slot) || IsOrnamentSlot(slot));
    }
    EXPECT_TRUE(OpaqueBox(0).empty()) << "the blank slot shows every character without a glyph";
}

TEST(FontStrip, LettersAndDigitsFillTheirSlotBarTheLastColumn) {
    for (const char c : std::string_view(kGlyphCharacters)) {
        // 'I' and '1' are narrower and have their own rows in kPlacements.
        if (!std::isalnum(static_cast<unsigned char>(c)) || c == 'I' || c == '1') continue;
        SCOPED_TRACE(testing::Message() << "character " << c);
        // Slots follow ASCII from the space on, so 'A' (65) is slot 33.
        const Box box = OpaqueBox(c - 32);
        EXPECT_EQ(box.left, 0);
        // Column 31 stays blank, which keeps a gap between neighbouring letters.
        EXPECT_EQ(box.right, 30);
        EXPECT_EQ(box.top, 0);
        EXPECT_EQ(box.bottom, 31);
    }
}

struct Placement {
    char c;
    int left, right, top, bottom;  // left and right kAny where any columns will do
};

constexpr Placement kPlacements[] = {
    {'I', 10, 20, 0, 31},     {'1', 4, 20, 0, 31},      {'.', 9, 19, 21, 31}, {',', 9, 19, 18, 31},
    {'-', 2, 25, 10, 20},     {'!', 11, 20, 0, 29},     {':', 10, 20, 4, 26}, {'\'', 16, 26, 0, 13},
    {'(', kAny, kAny, 0, 31}, {')', kAny, kAny, 0, 31},
};

TEST(FontStrip, PlacesNarrowGlyphsAndPunctuationWhereAReaderExpectsThem) {
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(testing::Message() << "character " << p.c);
        const Box box = OpaqueBox(p.c - 32);
        // Only left is tested, so a row must set kAny for both columns or for neither.
        if (p.left != kAny) {
            EXPECT_EQ(box.left, p.left);
            EXPECT_EQ(box.right, p.right);
        }
        EXPECT_EQ(box.top, p.top);
        EXPECT_EQ(box.bottom, p.bottom);
    }
}

TEST(FontStrip, IsAboutFortySixPercentOpaqueInAboutFifteenColours) {
    int opaque = 0;
    std::set<std::uint16_t> colours;
    for (const std::uint16_t pixel : font1) {
        if (pixel == 0) continue;
        ++opaque;
        colours.insert(pixel);
    }
    // The 100.0 keeps the division out of integers; shares from 44.5 to 47.5 percent pass.
    EXPECT_NEAR(100.0 * opaque / (kStripWidth * kSlotSize), 46.0, 1.5);
    EXPECT_GE(colours.size(), 12u);
    EXPECT_LE(colours.size(), 18u);
}

}  // namespace
