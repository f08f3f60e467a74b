// The characters that have a glyph in the font strip, in code order.
#pragma once

inline constexpr char kGlyphCharacters[] = "!'(),-.0123456789:;?ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr int kGlyphCharacterCount = sizeof kGlyphCharacters - 1;
static_assert(kGlyphCharacterCount == 46);
