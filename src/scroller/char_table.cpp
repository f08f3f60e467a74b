// The character table: the font-strip slot of every character code.
//
// A character with a glyph maps to slot code - 32, since the strip holds its
// glyphs in code order from the space onwards; every other code, the space
// among them, maps to the blank slot 0. The highest slot used is 58 (Z), so
// the slot after any selected one still lies inside the strip.
#include "scroller/scroller.h"

extern "C" const std::uint8_t TransTable1[256] = {
    // 0x00-0x1F: control codes
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    //  space !  "  #  $  %  &  '  (  )  *  +  ,   -   .   /
    0,     1, 0, 0, 0, 0, 0, 7, 8, 9, 0, 0, 12, 13, 14, 0,
    //  0   1   2   3   4   5   6   7   8   9   :   ;   <  =  >  ?
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 0, 0, 0, 31,
    //  @  A   B   C   D   E   F   G   H   I   J   K   L   M   N   O
    0, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
    //  P   Q   R   S   T   U   V   W   X   Y   Z   [  \  ]  ^  _
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 0, 0, 0, 0, 0,
    // 0x60-0x7F: ` and the lower-case letters, { | } ~ and DEL
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0x80-0xFF: no glyphs
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};
