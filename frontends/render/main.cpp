// playfield-render: the demo without a display. Renders chosen frames of
// the playlist into a framebuffer in memory, skipping to the first, and
// writes them as PNG files, raw RGB565 or video, or exports the
// compiled-in assets, or writes a contact sheet of the five effects.
//
// Exit status: 0 done, 1 an output (the usage too) could not be written
// (one line on standard error), 2 bad arguments (the reason and a line
// pointing to --help on standard error).
#include "frontends/render/frame_sink.h"
#include "frontends/render/path_extension.h"
#include "frontends/render/render_tasks.h"

#include "driver/frame_number.h"
#include "driver/playlist.h"
#include "frontends/player/demo_player.h"
#include "hosted/command_line.h"
#include "hosted/quoted_path.h"
#include "hosted/standard_descriptors.h"

#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

// The renderer skips to the first frame it writes at once; the frames it
// writes it renders, at some tens of thousands a second. They lie within
// the frames every program reaches.
constexpr FrameNumber kMaxFrames = kLastFrame;
// Used only when --scale is absent: a 320x240 frame becomes a 960x720 video picture.
constexpr int kVideoScale = 3;

// The frame and scale limits are spliced in from the constants the parser checks against, so they
// follow a change there. The 320x240, the 153600 bytes (320 x 240 x 2) and the video extensions
// are typed out and have to be kept in step by hand.
const std::string kUsage =
    "usage: playfield-render [--start N] [--frames K | --cycles C] [--format png|rgb565] [--scale S] --out PATH\n"
    "       playfield-render --export-assets DIR\n"
    "       playfield-render --contact-sheet FILE.png\n"
    "       playfield-render --version\n"
    "\n"
    "Renders the demo into memory and writes frames N to N+K-1 (defaults:\n"
    "N = 0, K = 1; --cycles C makes K C whole cycles of the playlist, " + std::to_string(playlist_cycle_frames) + "\n"
    "frames each). Frame N is reached at once, exactly as playing every frame\n"
    "before it would leave the demo. N + K - 1 is at most " + std::to_string(kMaxFrames) + ",\n"
    "the last frame any program reaches.\n"
    "  --format png     PATH ending in .png is one PNG file, for one frame; any\n"
    "                   other PATH is a directory, frame n becomes PATH/frame-nnnnnn.png\n"
    "                   (a PATH named for another kind of image or video, such as\n"
    "                   .jpg or .mkv, is refused, unless it is a directory already)\n"
    "  --format rgb565  PATH is a file, or - for standard output: the raw frames\n"
    "                   back to back, 153600 bytes each, pixels little-endian\n"
    "  without --format a PATH ending in .mp4, .webm or .gif is a video encoded\n"
    "  by ffmpeg at 60 frames per second, - is rgb565, any other PATH is png.\n"
    "  --scale S        PNG and video pictures S times 320x240, every pixel an S x S\n"
    "                   square (1-" + std::to_string(kMaxOutputScale) + "; default 1 for PNG, " +
    std::to_string(kVideoScale) + " for video);\n"
    "                   raw frames are always 320x240\n"
    "\n"
    "--export-assets  writes the nine images as DIR/NAME.rgb565, the message as\n"
    "                 DIR/text.bin and the character table as DIR/TransTable1.bin\n"
    "--contact-sheet  writes one PNG: a frame of each of the five effects in a row;\n"
    "                 FILE ends in .png or has no extension (as /dev/stdout)\n";

// The optionals hold what was typed, empty meaning the option was not given; Plan derives the task
// from them, and PlanFrames the run.
struct Request {
    // The default also covers a command line without options, which PlanFrames then refuses for
    // want of --out.
    enum class Task { frames, export_assets, contact_sheet } task = Task::frames;
    std::optional<long long> start, frames, cycles, scale;
    std::optional<std::string> format, out, export_directory, contact_sheet;
    // Filled in by PlanFrames alone, so it means nothing for the other two tasks.
    FrameRun run;
};

// Ties each option to a field of the request. The fields are filled later, when main calls Read,
// so the request has to outlive the returned line.
CommandLine RenderCommandLine(Request& request) {
    CommandLine line("playfield-render", kUsage);
    line.Number("--start", 0, kMaxFrames, request.start);
    line.Number("--frames", 1, kMaxFrames, request.frames);
    // The division rounds down, so the largest count accepted here, multiplied out in PlanFrames,
    // is still at most kMaxFrames.
    line.Number("--cycles", 1, kMaxFrames / playlist_cycle_frames, request.cycles);
    line.Number("--scale", 1, kMaxOutputScale, request.scale);
    line.Choice("--format", {"png", "rgb565"}, request.format);
    line.Text("--out", "path", request.out);
    line.Text("--export-assets", "path", request.export_directory);
    line.Text("--contact-sheet", "path", request.contact_sheet);
    return line;
}

// Links are followed, so a link to a directory counts as one; a path that cannot be examined, such
// as an absent one, does not.
bool IsDirectory(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Decides what the frame options ask for. Returns an empty string or what
// is wrong with them.
std::string PlanFrames(Request& request) {
    if (!request.out) return "--out is needed";
    FrameRun& run = request.run;
    run.out = *request.out;
    run.start = request.start.value_or(0);
    // Plan has already refused --cycles together with --frames, so preferring one here hides
    // nothing.
    run.count = request.cycles ? *request.cycles * playlist_cycle_frames : request.frames.value_or(1);
    // The order matters: an explicit --format settles the choice before the name is looked at for
    // video, so a video extension selects video only without --format. A name that matches nothing
    // ends up as a directory.
    if (request.format == "rgb565" || (!request.format && run.out == "-"))
        run.format = FrameFormat::rgb565;
    else if (!request.format && IsVideoPath(run.out))
        run.format = FrameFormat::video;
    else
        run.format = IsPngPath(run.out) ? FrameFormat::png_file : FrameFormat::png_directory;

    // Compares the distance to the last frame: with N = kMaxFrames, K = 1 gives 0 > 0 and passes,
    // while K = 2 gives 1 > 0 and is refused.
    if (run.count - 1 > kMaxFrames - run.start)
        return "frames " + std::to_string(run.start) + " to " + std::to_string(run.start + run.count - 1) +
               " reach past frame " + std::to_string(kMaxFrames) + ", the last any program reaches";
    // Reached only by an explicit --format png, since "-" without --format has become rgb565
    // above.
    if (run.out == "-" && run.format != FrameFormat::rgb565) return "only --format rgb565 can go to standard output";
    // A directory is the fallback for unrecognised names, so without this test --out photo.jpg
    // would ask for a directory of that name.
    if (run.format == FrameFormat::png_directory && HasForeignExtension(run.out) && !IsDirectory(run.out))
        return "--out " + QuotedPath(run.out) +
               " is named for a kind of file the renderer does not write: it writes PNG (a .png file, or a "
               "directory of frames), raw RGB565 (--format rgb565) and video (" +
               VideoExtensions() + ")";
    if (run.format == FrameFormat::png_file && run.count != 1)
        return "--out " + QuotedPath(run.out) + " is one PNG file, for one frame; name a directory for " +
               std::to_string(run.count) + " frames";
    // Tests whether the option was given, not its value, so even --scale 1 is refused here.
    if (run.format == FrameFormat::rgb565 && request.scale)
        return "--scale is for PNG and video; raw frames are always 320x240";
    // The parsed range, 1 to kMaxOutputScale, makes the narrowing to int lossless.
    run.scale = static_cast<int>(request.scale.value_or(run.format == FrameFormat::video ? kVideoScale : 1));
    return {};
}

// Decides what the options, read, ask for. Returns an empty string or what
// is wrong with them.
std::string Plan(Request& request) {
    if (request.frames && request.cycles) return "--frames and --cycles cannot go together";
    // Presence counts, not value: --start 0 beside --export-assets is a conflict although 0 is the
    // default.
    const bool frame_options = request.start || request.frames || request.cycles || request.scale || request.format ||
                               request.out;
    // Each family of options counts once however many of its members appear. A sum of 0 passes and
    // leaves the default task, frames.
    const int tasks = (frame_options ? 1 : 0) + (request.export_directory ? 1 : 0) + (request.contact_sheet ? 1 : 0);
    if (tasks > 1) return "--export-assets, --contact-sheet and the frame options go alone";
    if (request.export_directory) request.task = Request::Task::export_assets;
    if (request.contact_sheet) request.task = Request::Task::contact_sheet;
    if (request.task == Request::Task::frames) return PlanFrames(request);
    // A name without an extension passes, so /dev/stdout works; sheet.jpg is refused.
    if (request.contact_sheet && HasAnyExtension(*request.contact_sheet) && !IsPngPath(*request.contact_sheet))
        return "--contact-sheet writes a PNG: " + QuotedPath(*request.contact_sheet) +
               " is named for another kind of file";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before any file is opened: a new file takes the lowest free descriptor, so with
    // standard error closed an output could become descriptor 2 and receive the messages.
    if (!FillClosedStandardDescriptors("playfield-render")) return 1;
    Request request;
    CommandLine line = RenderCommandLine(request);
    std::string fault = line.Read(argc, argv);
    // Planning is skipped when the line asks for an answer such as --version, which would
    // otherwise be refused for lacking --out.
    if (fault.empty() && !line.requested()) fault = Plan(request);
    // A fault goes before a requested answer, so bad arguments are reported even beside --version.
    if (!fault.empty()) return line.Refuse(fault);
    if (line.requested()) return line.Answer();

    std::string error;
    // Plan selects export_assets or contact_sheet only when its path was given, so the
    // dereferences below hold a value.
    switch (request.task) {
    case Request::Task::frames:
        error = RenderFrames(request.run);
        break;
    case Request::Task::export_assets:
        error = ExportAssets(*request.export_directory);
        break;
    case Request::Task::contact_sheet:
        error = WriteContactSheet(*request.contact_sheet);
        break;
    }
    if (error.empty()) return 0;
    std::fprintf(stderr, "playfield-render: %s\n", error.c_str());
    return 1;
}
