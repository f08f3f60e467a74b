// An output file that appears under its final name only when complete.
//
// The bytes go to a temporary file beside the final path (same directory,
// so the last step is a rename); Commit renames it into place. A pending
// file that is destroyed uncommitted, or whose process is interrupted by
// SIGINT, SIGTERM or SIGHUP, removes its temporary file.
//
// A final path that already exists and is not a regular file or directory
// (a device such as /dev/null, a FIFO) is written in place: renaming over
// it would replace the device with a file.
#pragma once

#include <cstddef>
#include <string>

class PendingFile {
public:
    explicit PendingFile(std::string final_path);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Creates the temporary file. Returns an empty string or one line.
    std::string Open();
    std::string Write(const void* data, std::size_t size);
    // Closes the temporary file and renames it onto the final path.
    std::string Commit();

    // For writers that reopen the file by name (ffmpeg): the path to give
    // them once CloseForExternalWriter has closed ours.
    const std::string& writing_path() const { return writing_path_; }
    void CloseForExternalWriter();

    const std::string& final_path() const { return final_path_; }

private:
    void Abandon();

    std::string final_path_;
    std::string writing_path_;  // the temporary file, or the final path when written in place
    int fd_ = -1;
    bool in_place_ = false;
    bool live_ = false;  // the temporary file exists and is ours to remove
};

// Writes a whole buffer to a descriptor, retrying short writes. Returns
// 0 or the errno of the failure.
int WriteAll(int fd, const void* data, std::size_t size);

// For writers that replace a file by renaming onto it: an empty string
// when PATH is absent or a regular file, else one line refusing it.
std::string RefuseToReplace(const std::string& path);
