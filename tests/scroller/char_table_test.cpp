// The character table: each code range maps to its own glyph slot or to the
// blank slot, and the glyph characters are the only codes with a glyph.
#include "scroller/scroller.h"
#include "tests/scroller/glyph_characters.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct CodeRange {
    const char* what;
    int first, last;
    bool has_glyph;  // maps to slot code - 32, else to the blank slot 0
};

constexpr CodeRange kCodeRanges[] = {
    {"exclamation mark", '!', '!', true},
    {"apostrophe and parentheses", '\'', ')', true},
    {"comma, hyphen and full stop", ',', '.', true},
    {"digits", '0', '9', true},
    {"colon and semicolon", ':', ';', true},
    {"question mark", '?', '?', true},
    {"capital letters", 'A', 'Z', true},
    {"space", ' ', ' ', false},
    {"double quote", '"', '"', false},
    {"slash", '/', '/', false},
    {"lower-case letters", 'a', 'z', false},
    {"control codes", 0, 31, false},
    {"codes from 128", 128, 255, false},
};

TEST(CharacterTable, MapsEachRangeToItsSlots) {
    for (const CodeRange& range : kCodeRanges) {
        for (int code = range.first; code <= range.last; ++code) {
            SCOPED_TRACE(testing::Message() << range.what << ", code " << code);
            EXPECT_EQ(TransTable1[code], range.has_glyph ? code - 32 : 0);
        }
    }
}

TEST(CharacterTable, OnlyTheGlyphCharactersHaveASlot) {
    for (int code = 0; code < 256; ++code) {
        const bool has_glyph =
            code != 0 && std::find(kGlyphCharacters, kGlyphCharacters + kGlyphCharacterCount,
                                   static_cast<char>(code)) != kGlyphCharacters + kGlyphCharacterCount;
        SCOPED_TRACE(testing::Message() << "code " << code);
        EXPECT_EQ(TransTable1[code] != 0, has_glyph);
    }
    EXPECT_EQ(*std::max_element(TransTable1, TransTable1 + 256), 58) << "the slot after every selected one must exist";
}

}  // namespace
