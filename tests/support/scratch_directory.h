// Scratch space for tests: a fresh directory that goes away with
// everything in it, and the few file operations tests make on what they
// and their child programs leave there.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes away.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The names in a directory, sorted, without "." and ".."; empty if it
// cannot be read.
std::vector<std::string> ListDirectory(const std::string& path);
// The whole content of a file, empty if it cannot be read.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes, mode_t mode = 0644);
