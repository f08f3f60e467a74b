// Frames as raw RGB565 bytes back to back: the framebuffer's own bytes,
// pixels little-endian, 153600 bytes a frame.
#include "frontends/render/frame_sink.h"

#include "hosted/output_file.h"
#include "screen/screen.h"

#include <unistd.h>

namespace {

// Passes the framebuffer on unconverted, so the pixels are little-endian only because the
// machine's memory is.
class RawFrames final : public FrameSink {
public:
    explicit RawFrames(const std::string& path)
        : file_(path == "-" ? OutputFile::StandardOutput() : OutputFile(path)) {}
    std::string Open() { return file_.Open(); }

    // The frame number is dropped: a frame's place in the output is its order of writing.
    std::string Write(const std::uint16_t* frame, FrameNumber) override { return file_.Write(frame, kFramebufferBytes); }
    std::string Finish() override { return file_.Commit(); }

private:
    OutputFile file_;
};

}  // namespace

std::unique_ptr<FrameSink> OpenRawFrames(const std::string& path, std::string& error) {
    // Only "-" is checked, before anything is opened, so a refusal writes no bytes.
    if (path == "-" && isatty(STDOUT_FILENO) == 1) {
        error = "will not write raw frames to a terminal; redirect standard output or name a file";
        return nullptr;
    }
    auto frames = std::make_unique<RawFrames>(path);
    // On failure the sink is destroyed and the caller gets null with the reason.
    error = frames->Open();
    if (!error.empty()) return nullptr;
    return frames;
}
