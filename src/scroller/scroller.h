// The text scroller: the 320x32 scroll strip, the message, the character
// table and the step operations that feed the message in column by column.
//
// Each step shifts every strip row left by N pixels and paints the next N
// glyph columns at the right edge; the message and the cursor are shared by
// all three speeds and never reset.
#pragma once

#include <cstdint>

extern "C" {
// 320 x 32 pixels, row stride 640 bytes, all 0 at program load.
extern std::uint16_t scrollbuffer[320 * 32];
// Slot of each character code in the font strip; 0 (blank) for codes
// without a glyph.
extern const std::uint8_t TransTable1[256];
// The message: one character per byte, ended by NUL, zero after the NUL.
extern std::uint8_t text[4096];
// The cursor: character being fed in, and its next glyph column (0-31).
extern std::int32_t textposition;
extern std::int32_t charsubposition;

int ScrollText(std::uint16_t* strip, const std::uint16_t* font, const std::uint8_t* table);
int ScrollText2x(std::uint16_t* strip, const std::uint16_t* font, const std::uint8_t* table);
int ScrollText4x(std::uint16_t* strip, const std::uint16_t* font, const std::uint8_t* table);
}

inline constexpr int kStripRows = 32;
inline constexpr int kTextBytes = 4096;
