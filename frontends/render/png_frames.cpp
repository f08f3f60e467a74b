// Frames as numbered PNG files, each written complete or not at all.
#include "frame_sink.h"

#include "driver/screen.h"
#include "files/png565.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

class PngFrames final : public FrameSink {
public:
    explicit PngFrames(std::string directory)
        : directory_(std::move(directory)), image_("frame", kScreenWidth, kScreenHeight, false) {}

    std::string Write(const std::uint16_t* frame, long long number) override {
        image_.pixels.assign(frame, frame + image_.pixels.size());
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06lld.png", number);
        return WritePng565(image_, directory_ + name);
    }

    std::string Finish() override { return {}; }

private:
    std::string directory_;
    Image565 image_;
};

}  // namespace

std::unique_ptr<FrameSink> OpenPngFrames(const std::string& directory, std::string& error) {
    if (mkdir(directory.c_str(), 0777) != 0 && errno != EEXIST) {
        error = "cannot make directory " + directory + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    if (stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        error = "cannot write frames into " + directory + ": not a directory";
        return nullptr;
    }
    if (access(directory.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write frames into " + directory + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<PngFrames>(directory);
}
