// Frames as raw RGB565 bytes back to back: the framebuffer's own bytes,
// pixels little-endian, 153600 bytes a frame.
#include "frame_sink.h"
#include "pending_file.h"

#include "driver/screen.h"

#include <unistd.h>

#include <cstring>

namespace {

class RawFile final : public FrameSink {
public:
    explicit RawFile(const std::string& path) : file_(path) {}
    std::string Open() { return file_.Open(); }

    std::string Write(const std::uint16_t* frame, long long) override {
        return file_.Write(frame, kFramebufferBytes);
    }
    std::string Finish() override { return file_.Commit(); }

private:
    PendingFile file_;
};

class RawStandardOutput final : public FrameSink {
public:
    std::string Write(const std::uint16_t* frame, long long) override {
        const int error = WriteAll(STDOUT_FILENO, frame, kFramebufferBytes);
        return error ? std::string("cannot write to standard output: ") + std::strerror(error) : std::string();
    }
    std::string Finish() override { return {}; }
};

}  // namespace

std::unique_ptr<FrameSink> OpenRawFrames(const std::string& path, std::string& error) {
    if (path == "-") {
        if (isatty(STDOUT_FILENO) == 1) {
            error = "will not write raw frames to a terminal; redirect standard output or name a file";
            return nullptr;
        }
        return std::make_unique<RawStandardOutput>();
    }
    auto file = std::make_unique<RawFile>(path);
    error = file->Open();
    if (!error.empty()) return nullptr;
    return file;
}
