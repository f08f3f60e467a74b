// The compiled-in message: its length and the zeros after it, the blank
// runs that frame it, its word count and its character set.
#include "scroller/scroller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

std::string Message() { return std::string(reinterpret_cast<const char*>(text)); }

// Length of the run of `c` that starts at `from` and goes forwards (or,
// with step -1, backwards).
int RunLength(const std::string& s, int from, char c, int step) {
    int n = 0;
    for (int i = from; i >= 0 && i < static_cast<int>(s.size()) && s[i] == c; i += step) ++n;
    return n;
}

// A word is a maximal run of non-space characters holding at least one
// letter or digit, so "1.5" and "32-BIT" are one word each and a run of
// full stops is none.
int WordCount(const std::string& s) {
    int words = 0;
    bool in_token = false, token_has_alnum = false;
    for (const char c : s + ' ') {
        if (c == ' ') {
            words += in_token && token_has_alnum;
            in_token = token_has_alnum = false;
        } else {
            in_token = true;
            token_has_alnum = token_has_alnum || std::isalnum(static_cast<unsigned char>(c));
        }
    }
    return words;
}

TEST(Message, HasItsLengthAndOnlyZerosAfterTheTerminator) {
    const std::size_t length = std::strlen(reinterpret_cast<const char*>(text));
    EXPECT_EQ(length, 2942u);
    EXPECT_TRUE(std::all_of(text + length, text + kTextBytes, [](std::uint8_t b) { return b == 0; }));
}

TEST(Message, OpensAndClosesWithBlankRunsAndFullStops) {
    const std::string m = Message();
    const int last = static_cast<int>(m.size()) - 1;
    EXPECT_EQ(RunLength(m, 0, ' ', 1), 18);
    EXPECT_EQ(RunLength(m, 18, '.', 1), 6);
    EXPECT_EQ(RunLength(m, last, ' ', -1), 36);
    EXPECT_EQ(RunLength(m, last - 36, '.', -1), 8);
    EXPECT_GE(RunLength(m, last, ' ', -1) * 32, 320) << "the closing blanks must be wider than the strip";
}

TEST(Message, CountsItsWords) {
    EXPECT_EQ(WordCount("  ...... HELLO, 1.5 CYCLES; 32-BIT! ........  "), 4);
    EXPECT_EQ(WordCount(Message()), 514);
}

TEST(Message, UsesOnlySpacesAndCharactersWithAGlyph) {
    const std::string m = Message();
    for (std::size_t i = 0; i < m.size(); ++i) {
        const auto code = static_cast<unsigned char>(m[i]);
        EXPECT_TRUE(code == ' ' || TransTable1[code] != 0) << "character '" << m[i] << "' at index " << i;
    }
}

}  // namespace
