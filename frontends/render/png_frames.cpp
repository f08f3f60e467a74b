// Frames as PNG files, each written complete or not at all: numbered files
// in a directory, or the one frame of a run as a file of its own.
#include "frontends/render/frame_sink.h"
#include "frontends/render/path_extension.h"

#include "hosted/output_file.h"
#include "hosted/png565.h"
#include "hosted/quoted_path.h"
#include "screen/screen.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// A frame as an opaque picture, and the scale it is written at.
class PngPicture {
public:
    // The picture is allocated once at screen size and refilled for each frame.
    explicit PngPicture(int scale)
        : scale_(static_cast<unsigned>(scale)), image_("frame", kScreenWidth, kScreenHeight, false) {}

    unsigned scale() const { return scale_; }

    // Copies as many pixels as the picture holds, so the frame must have a full screen of them.
    // The reference shows the new contents after the next call.
    const Image565& Of(const std::uint16_t* frame) {
        image_.pixels.assign(frame, frame + image_.pixels.size());
        return image_;
    }

private:
    unsigned scale_;
    Image565 image_;
};

class PngFrames final : public FrameSink {
public:
    // At least six digits, more if the last number needs them: a run ending at 1234567 uses seven
    // throughout, so the names sort in frame order.
    PngFrames(std::string directory, int scale, FrameNumber last_frame)
        : directory_(std::move(directory)), digits_(std::max<int>(6, std::to_string(last_frame).size())),
          picture_(scale) {}

    std::string Write(const std::uint16_t* frame, FrameNumber number) override {
        // Ample: 7 characters before the number, at most 19 digits, 4 for the extension and the
        // terminator make 31.
        char name[48];
        std::snprintf(name, sizeof name, "/frame-%0*lld.png", digits_, number);
        return WritePng565(picture_.Of(frame), directory_ + name, OutputFile::Replacing::allowed, picture_.scale());
    }

    // Each Write has already completed its own file, so nothing is left to commit.
    std::string Finish() override { return {}; }

private:
    std::string directory_;
    int digits_;
    PngPicture picture_;
};

// Holds one output open from Open to Finish, and only Finish commits it. It suits a single Write,
// which PlanFrames ensures by refusing any other count.
class PngFile final : public FrameSink {
public:
    PngFile(const std::string& path, int scale) : file_(path), picture_(scale) {}
    std::string Open() { return file_.Open(); }

    std::string Write(const std::uint16_t* frame, FrameNumber) override {
        return WritePng565(picture_.Of(frame), file_, picture_.scale());
    }

    std::string Finish() override { return file_.Commit(); }

private:
    OutputFile file_;
    PngPicture picture_;
};

}  // namespace

bool IsPngPath(const std::string& path) { return HasExtension(path, ".png"); }

std::unique_ptr<FrameSink> OpenPngFrames(const std::string& directory, int scale, FrameNumber last_frame,
                                         std::string& error) {
    const DirectoryOutcome outcome = MakeOutputDirectory(directory, error);
    // Only this outcome gets its message here; for other failures the text left in error by
    // MakeOutputDirectory stands.
    if (outcome == DirectoryOutcome::occupied)
        error = "cannot write frames into " + QuotedPath(directory) +
                ": not a directory (PNG frames go into a directory; --format rgb565 writes raw frames to a file "
                "or a stream)";
    if (outcome != DirectoryOutcome::ready) return nullptr;
    // Creating entries needs both write and search permission. Asking now reports a directory
    // without them before any frame is rendered.
    if (access(directory.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write frames into " + QuotedPath(directory) + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<PngFrames>(directory, scale, last_frame);
}

// Returns null with the reason in error, or an opened sink with error empty.
std::unique_ptr<FrameSink> OpenPngFile(const std::string& path, int scale, std::string& error) {
    auto file = std::make_unique<PngFile>(path, scale);
    error = file->Open();
    if (!error.empty()) return nullptr;
    return file;
}
