// The one rule by which the project's programs read a whole number from
// their command line: decimal digits alone (no sign, no space, no point),
// within a range. It needs no C library, so that the GP2X's profiling
// programs read their count by it as the host programs read theirs
// (hosted/command_line.h).
#pragma once

// The number `text` (ending in a NUL) if it is digits alone from `low` to
// `high`, both 0 or more; else -1.
constexpr long long WholeNumber(const char* text, long long low, long long high) {
    if (*text == '\0') return -1;
    long long value = 0;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') return -1;
        value = value * 10 + (*text - '0');
        if (value > high) return -1;
    }
    return value < low ? -1 : value;
}
