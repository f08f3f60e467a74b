// Putting a finished file in place: a file is written under a temporary
// name beside its final one and renamed over it only once complete, so the
// final name never holds a half-written file.
#pragma once

#include <string>

// The temporary name to write `path` under.
std::string TemporaryNameFor(const std::string& path);

// Renames the finished temporary file to `path`, or removes it if that
// fails. Returns an empty string on success, else one line saying why.
std::string MoveIntoPlace(const std::string& temporary, const std::string& path);
