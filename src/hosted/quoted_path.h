// A path as a message shows it: as it is, unless it holds a control
// character (a newline, ESC, any byte below 0x20, DEL, or a C1 control
// encoded in UTF-8), which would break the message's one line or be
// obeyed by the terminal. Such a path is shown in double quotes with C
// escapes: \n, \t, \r, \e, \" and \\, and \xNN for any other control byte
// (\u0080 to \u009f for a C1 control).
#pragma once

#include <string>

std::string QuotedPath(const std::string& path);
