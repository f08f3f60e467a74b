// Rendering a run of frames into one of the frame sinks.
#include "frontends/render/render_tasks.h"

#include "frontends/player/demo_player.h"
#include "frontends/render/frame_sink.h"
#include "frontends/render/progress_bar.h"

// Opens the sink first, so an unusable output fails before any rendering.
std::string RenderFrames(const FrameRun& run) {
    std::string error;
    std::unique_ptr<FrameSink> sink;
    switch (run.format) {
    case FrameFormat::png_directory:
        // The last frame's number, not the count, since it sets the width of the file names.
        sink = OpenPngFrames(run.out, run.scale, run.start + run.count - 1, error);
        break;
    case FrameFormat::png_file:
        sink = OpenPngFile(run.out, run.scale, error);
        break;
    case FrameFormat::rgb565:
        sink = OpenRawFrames(run.out, error);
        break;
    case FrameFormat::video:
        sink = OpenVideoCapture(run.out, run.scale, error);
        break;
    }
    if (!sink) return error;

    DemoPlayer player;
    player.SkipTo(run.start);
    ProgressBar progress(run.count);
    for (FrameNumber written = 0; written < run.count; ++written) {
        // Read before rendering, which moves the player on to the following frame.
        const FrameNumber number = player.next_frame();
        player.RenderNextFrame();
        error = sink->Write(player.frame(), number);
        if (!error.empty()) break;
        progress.Update(written + 1, player.effect_name());
    }
    // Also runs after a failed write, so that main's error message starts on a line of its own.
    progress.Finish();
    // After an error the sink is destroyed without Finish, so a pending file is not committed.
    return error.empty() ? sink->Finish() : error;
}
