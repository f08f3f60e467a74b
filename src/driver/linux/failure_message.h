// The message of a system call that failed: what failed, then the C
// library's words for errno as the call left it ("cannot pan the display:
// Invalid argument").
#pragma once

#include <string>

std::string Failed(const char* what);
