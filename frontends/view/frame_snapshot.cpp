// F12 snapshots: the framebuffer as it is, through the exact RGB565 PNG
// writer.
#include "frontends/view/frame_snapshot.h"

#include "hosted/png565.h"
#include "screen/screen.h"

#include <cstdio>
#include <filesystem>

std::string FreeSnapshotName(FrameNumber frame_number) {
    char stem[48];
    std::snprintf(stem, sizeof stem, "playfield-frame-%06lld", frame_number);
    std::string name = std::string(stem) + ".png";
    std::error_code ignored;
    // symlink_status, so that a dangling link also counts as taken.
    for (int copy = 2; std::filesystem::exists(std::filesystem::symlink_status(name, ignored)); ++copy)
        name = std::string(stem) + "-" + std::to_string(copy) + ".png";
    return name;
}

std::string SaveSnapshot(const std::uint16_t* framebuffer, const std::string& path) {
    Image565 frame("frame", kScreenWidth, kScreenHeight, false);
    frame.pixels.assign(framebuffer, framebuffer + kScreenWidth * kScreenHeight);
    return WritePng565(frame, path, OutputFile::Replacing::never);
}
