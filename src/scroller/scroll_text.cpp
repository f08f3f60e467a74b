// The scroll strip and the three scroller steps.
//
// A step of N pixels looks the current glyph up once, shifts each of the 32
// strip rows left by N with the block shifter of that speed, copies the
// next N glyph columns into the right end of each row, then moves the
// cursor on. The cursor moves to the next character only once the column
// passes 31, and returns to the start of the message after the last one.
//
// The cursor's skips follow from that rule: whatever the column, a step
// of N pixels reaches the next character once the column passes 31 and
// then begins it at column 0, so every later character takes the same
// number of steps; and the message ends where a step finds its end.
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

// The index at which a step from character `p` finds the message's end:
// the first NUL after it, or the end of the array.
int MessageEndAfter(int p) {
    int end = p + 1;
    while (end < kTextBytes && text[end] != 0) ++end;
    return end;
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

std::int64_t SkipScrollSteps(std::int64_t steps, int pixels) {
    const std::int64_t to_next_character = (kGlyphWidth - 1 - charsubposition) / pixels + 1;
    if (steps < to_next_character) {
        charsubposition += static_cast<std::int32_t>(steps) * pixels;
        return 0;
    }
    const std::int64_t per_character = (kGlyphWidth - 1) / pixels + 1;
    const std::int64_t after = steps - to_next_character;
    const std::int64_t characters = 1 + after / per_character;
    charsubposition = static_cast<std::int32_t>(after % per_character) * pixels;
    SkipScrollCharacters(characters);
    return characters;
}

void SkipScrollCharacters(std::int64_t characters) {
    const int to_end = MessageEndAfter(textposition) - textposition;
    if (characters < to_end) {
        textposition += static_cast<std::int32_t>(characters);
        return;
    }
    // From the end the cursor starts again at 0 and runs round the message.
    textposition = static_cast<std::int32_t>((characters - to_end) % MessageEndAfter(0));
}

void RestartScroller() {
    for (std::uint16_t& pixel : scrollbuffer) pixel = 0;
    textposition = 0;
    charsubposition = 0;
}
