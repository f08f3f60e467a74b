// Where the renderer's frames go: PNG files in a directory, one PNG file,
// raw RGB565 in one file or on standard output, or a video encoded by
// ffmpeg. Every file is written as hosted/output_file.h says.
//
// Opening a sink checks that its output can be started before any frame
// is rendered; a file under its final name is always complete.
#pragma once

#include "driver/frame_number.h"

#include <cstdint>
#include <memory>
#include <string>

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Writes frame `number` (320x240 pixels, row stride 640 bytes).
    // Returns an empty string or one line saying what failed.
    virtual std::string Write(const std::uint16_t* frame, FrameNumber number) = 0;
    // Completes the output after the last frame.
    virtual std::string Finish() = 0;
};

// Each returns null and sets `error` to one line if the output cannot be
// started. `scale` enlarges the pictures (render_tasks.h).

// Frame n becomes DIRECTORY/frame-nnnnnn.png, n padded with zeros to six
// digits or to those of `last_frame`, the run's largest number, so that
// the names of a run sort in its order; the directory is made if it does
// not exist.
std::unique_ptr<FrameSink> OpenPngFrames(const std::string& directory, int scale, FrameNumber last_frame,
                                         std::string& error);
// The one frame written becomes the PNG file PATH.
std::unique_ptr<FrameSink> OpenPngFile(const std::string& path, int scale, std::string& error);
// The frames' bytes back to back, always 320x240; PATH "-" is standard
// output.
std::unique_ptr<FrameSink> OpenRawFrames(const std::string& path, std::string& error);
// A video in the container named by PATH's extension (IsVideoPath).
std::unique_ptr<FrameSink> OpenVideoCapture(const std::string& path, int scale, std::string& error);

// Whether PATH names a video file the capture can write (.mp4, .webm, .gif).
bool IsVideoPath(const std::string& path);
// The extensions of those files, as a message lists them: ".mp4, .webm or .gif".
std::string VideoExtensions();
// Whether PATH names one PNG file (.png) rather than a directory of them.
bool IsPngPath(const std::string& path);
