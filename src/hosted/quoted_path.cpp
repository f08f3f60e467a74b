// Quoting of paths that would not show as one plain line.
#include "hosted/quoted_path.h"

#include <cstdio>

namespace {

// Takes an unsigned char because, where plain char is signed, UTF-8 bytes from 0x80 up would be
// negative and count as below 0x20.
bool IsControlByte(unsigned char c) { return c < 0x20 || c == 0x7f; }

// Whether a C1 control, U+0080 to U+009F, starts at `at`: 0xC2 then 0x80
// to 0x9F in UTF-8.
bool IsC1Control(const std::string& text, std::size_t at) {
    return static_cast<unsigned char>(text[at]) == 0xc2 && at + 1 < text.size() &&
           static_cast<unsigned char>(text[at + 1]) >= 0x80 && static_cast<unsigned char>(text[at + 1]) <= 0x9f;
}

// A double quote or backslash alone does not call for quoting: a"b comes back unchanged, and both
// are escaped only once something else forces the quotes.
bool NeedsQuotes(const std::string& path) {
    for (std::size_t i = 0; i < path.size(); ++i)
        if (IsControlByte(static_cast<unsigned char>(path[i])) || IsC1Control(path, i)) return true;
    return false;
}

}  // namespace

std::string QuotedPath(const std::string& path) {
    if (!NeedsQuotes(path)) return path;
    std::string quoted = "\"";
    for (std::size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        char escape[8];
        // Each case continues the for loop, so a newline becomes \n here and never reaches the
        // \x0a form below.
        switch (c) {
        case '\n': quoted += "\\n"; continue;
        case '\t': quoted += "\\t"; continue;
        case '\r': quoted += "\\r"; continue;
        case 0x1b: quoted += "\\e"; continue;
        case '"': quoted += "\\\""; continue;
        case '\\': quoted += "\\\\"; continue;
        }
        if (IsC1Control(path, i)) {
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(path[++i]));
            quoted += escape;
        } else if (IsControlByte(c)) {
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            quoted += escape;
        } else {
            quoted += path[i];
        }
    }
    return quoted + "\"";
}
