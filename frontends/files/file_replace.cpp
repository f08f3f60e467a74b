// Renaming a finished temporary file into place.
#include "files/file_replace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// Names the temporary by appending ".part", which keeps it in the directory of its final path, as
// the rename needs.
std::string TemporaryNameFor(const std::string& path) { return path + ".part"; }

std::string MoveIntoPlace(const std::string& temporary, const std::string& path) {
    if (std::rename(temporary.c_str(), path.c_str()) == 0) return "";
    // Copied before std::remove, which may change errno.
    const std::string reason = std::strerror(errno);
    std::remove(temporary.c_str());
    return "cannot rename " + temporary + " to " + path + ": " + reason;
}
