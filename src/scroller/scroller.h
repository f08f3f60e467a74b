// The text scroller: the scroll strip, the message, the character table and
// the step operations that feed the message in column by column.
//
// Each step shifts every strip row left by N pixels and paints the next N
// glyph columns at the right edge; the message and the cursor are shared by
// all three speeds and never reset while the demo plays.
#pragma once

#include "screen/screen.h"

#include <cstdint>

// The strip is as wide as the screen and as high as the text band.
inline constexpr int kStripWidth = kScreenWidth;
inline constexpr int kStripRows = kTextBandRows;
inline constexpr int kTextBytes = 4096;

extern "C" {
// kStripWidth x kStripRows pixels, row stride kStripWidth x 2 bytes, all 0
// at program load.
extern std::uint16_t scrollbuffer[kStripWidth * kStripRows];
// Slot of each character code in the font strip; 0 (blank) for codes
// without a glyph.
extern const std::uint8_t TransTable1[256];
// The message: one character per byte, ended by NUL, zero after the NUL.
extern std::uint8_t text[kTextBytes];
// The cursor: character being fed in, and its next glyph column (0-31).
extern std::int32_t textposition;
extern std::int32_t charsubposition;

int ScrollText(std::uint16_t* strip, const std::uint16_t* font, const std::uint8_t* table);
int ScrollText2x(std::uint16_t* strip, const std::uint16_t* font, const std::uint8_t* table);
int ScrollText4x(std::uint16_t* strip, const std::uint16_t* font, const std::uint8_t* table);
}

// A speed of the scroller: its step and the pixels one step moves.
struct ScrollSpeed {
    int (*step)(std::uint16_t* strip, const std::uint16_t* font, const std::uint8_t* table);
    int pixels;
};
inline constexpr ScrollSpeed kScrollBy2 = {ScrollText2x, 2};
inline constexpr ScrollSpeed kScrollBy4 = {ScrollText4x, 4};

// Moves the cursor on as `steps` steps of `pixels` each (1, 2 or 4) would,
// without touching the strip: in a time that does not grow with `steps`.
// Returns the characters the cursor passed.
std::int64_t SkipScrollSteps(std::int64_t steps, int pixels);

// Moves the cursor on by whole characters, as the steps that pass them
// would, its glyph column kept.
void SkipScrollCharacters(std::int64_t characters);

// Puts the strip and the cursor back as they are at program load. The
// message is left as it is: nothing in the engine writes it.
void RestartScroller();
