// Rendering a run of frames into one of the frame sinks.
#include "render_tasks.h"

#include "demo_player.h"
#include "frame_sink.h"
#include "progress_bar.h"

std::string RenderFrames(long long start, long long count, FrameFormat format, const std::string& out) {
    std::string error;
    std::unique_ptr<FrameSink> sink = format == FrameFormat::png      ? OpenPngFrames(out, error)
                                      : format == FrameFormat::rgb565 ? OpenRawFrames(out, error)
                                                                      : OpenVideoCapture(out, error);
    if (!sink) return error;

    DemoPlayer player;
    const long long end = start + count;
    ProgressBar progress(end);
    while (player.frames_rendered() < end) {
        player.RenderNextFrame();
        const long long number = player.frames_rendered() - 1;
        if (number >= start) error = sink->Write(player.frame(), number);
        progress.Update(player.frames_rendered(), player.effect_name());
        if (!error.empty()) break;
    }
    progress.Finish();
    return error.empty() ? sink->Finish() : error;
}
