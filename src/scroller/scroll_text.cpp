// The scroll strip and the three scroller steps.
//
// A step of N pixels looks the current glyph up once, shifts each of the 32
// strip rows left by N with the block shifter of that speed, copies the
// next N glyph columns into the right end of each row, then moves the
// cursor on. The cursor moves to the next character only once the column
// passes 31, and returns to the start of the message after the last one.
#include "assets/images.h"
#include "line/line.h"
#include "scroller/scroller.h"

extern "C" {
alignas(16) std::uint16_t scrollbuffer[kStripWidth * kStripRows] = {};
std::int32_t textposition = 0;
std::int32_t charsubposition = 0;
}

namespace {

constexpr int kGlyphWidth = 32;
static_assert(font1_height == kStripRows, "a glyph is as high as the strip");

template <int N>
int ScrollStep(std::uint16_t* strip, const std::uint16_t* font, const std::uint8_t* table,
               int (*shift_line)(std::uint16_t*, const std::uint16_t*), std::int32_t fontbitmapwitdh) {
    const int slot = table[text[textposition]];
    const std::uint16_t* columns = font + kGlyphWidth * slot + charsubposition;
    for (int y = 0; y < kStripRows; ++y) {
        std::uint16_t* row = strip + y * kStripWidth;
        shift_line(row, row);
        const std::uint16_t* font_row = columns + y * fontbitmapwitdh;
        for (int i = 0; i < N; ++i) row[kStripWidth - N + i] = font_row[i];
    }
    charsubposition += N;
    if (charsubposition > kGlyphWidth - 1) {
        charsubposition = 0;
        ++textposition;
        // A message fills at most all but the last byte, so the end of the
        // array counts as its end too.
        if (textposition >= kTextBytes || text[textposition] == 0) textposition = 0;
    }
    return 0;
}

}  // namespace

extern "C" {

int ScrollText(std::uint16_t* strip, const std::uint16_t* font, const std::uint8_t* table) {
    static constexpr std::int32_t fontbitmapwitdh = font1_width;
    return ScrollStep<1>(strip, font, table, ShiftLineLeft, fontbitmapwitdh);
}

int ScrollText2x(std::uint16_t* strip, const std::uint16_t* font, const std::uint8_t* table) {
    static constexpr std::int32_t fontbitmapwitdh = font1_width;
    return ScrollStep<2>(strip, font, table, ShiftLineLeft2x, fontbitmapwitdh);
}

int ScrollText4x(std::uint16_t* strip, const std::uint16_t* font, const std::uint8_t* table) {
    static constexpr std::int32_t fontbitmapwitdh = font1_width;
    return ScrollStep<4>(strip, font, table, ShiftLineLeft4x, fontbitmapwitdh);
}
}

void RestartScroller() {
    for (std::uint16_t& pixel : scrollbuffer) pixel = 0;
    textposition = 0;
    charsubposition = 0;
}
