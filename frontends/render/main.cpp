// playfield-render: the demo without a display. Plays the playlist from
// program start into a framebuffer in memory and writes chosen frames as
// PNG files, raw RGB565 or video, or exports the compiled-in assets, or
// writes a contact sheet of the five effects.
//
// Exit status: 0 done, 1 an output could not be written (one line on
// standard error), 2 bad arguments (the usage on standard error).
#include "frame_sink.h"
#include "render_tasks.h"

#include "driver/playlist.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

const std::string kUsage =
    "usage: playfield-render [--start N] [--frames K | --cycles C] [--format png|rgb565] --out PATH\n"
    "       playfield-render --export-assets DIR\n"
    "       playfield-render --contact-sheet FILE.png\n"
    "\n"
    "Plays the demo from its first frame into memory and writes frames N to\n"
    "N+K-1 (defaults: N = 0, K = 1; --cycles C makes K C whole cycles of the\n"
    "playlist, " + std::to_string(playlist_cycle_frames) + " frames each):\n"
    "  --format png     PATH is a directory; frame n becomes PATH/frame-nnnnnn.png\n"
    "  --format rgb565  PATH is a file, or - for standard output: the raw frames\n"
    "                   back to back, 153600 bytes each, pixels little-endian\n"
    "  without --format a PATH ending in .mp4, .webm or .gif is a video encoded\n"
    "  by ffmpeg at 60 frames per second, - is rgb565, any other PATH is png.\n"
    "\n"
    "--export-assets  writes the nine images as DIR/NAME.rgb565, the message as\n"
    "                 DIR/text.bin and the character table as DIR/TransTable1.bin\n"
    "--contact-sheet  writes one PNG: a frame of each of the five effects in a row\n";

constexpr long long kMaxFrames = 1'000'000'000'000;

struct Request {
    enum class Task { frames, export_assets, contact_sheet, help } task = Task::frames;
    std::optional<long long> start, frames, cycles;
    std::optional<FrameFormat> format;
    std::optional<std::string> out, export_directory, contact_sheet;
};

std::optional<long long> ParseCount(const char* text) {
    if (*text == '\0') return std::nullopt;
    long long value = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return std::nullopt;
        value = value * 10 + (*c - '0');
        if (value > kMaxFrames) return std::nullopt;
    }
    return value;
}

// Returns an empty string or what is wrong with the arguments.
std::string Parse(int argc, char** argv, Request& request) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            request.task = Request::Task::help;
            return {};
        }
        static constexpr const char* kValued[] = {"--start", "--frames", "--cycles", "--format", "--out",
                                                  "--export-assets", "--contact-sheet"};
        if (std::find(std::begin(kValued), std::end(kValued), option) == std::end(kValued))
            return "unknown argument '" + option + "'";
        if (i + 1 == argc) return option + " needs a value";
        const char* value = argv[++i];
        auto set_once = [&](auto& field, auto parsed) -> std::string {
            if (field) return option + " given twice";
            field = parsed;
            return {};
        };
        std::string problem;
        if (option == "--start" || option == "--frames" || option == "--cycles") {
            const bool positive = option != "--start";
            std::optional<long long> count = ParseCount(value);
            if (option == "--cycles" && count && *count > kMaxFrames / playlist_cycle_frames) count.reset();
            if (!count || (positive && *count == 0))
                return option + " needs a whole number" + (positive ? " from 1" : "") + ", not '" + value + "'";
            problem = set_once(option == "--start" ? request.start : option == "--frames" ? request.frames : request.cycles,
                               *count);
        } else if (option == "--format") {
            if (std::strcmp(value, "png") != 0 && std::strcmp(value, "rgb565") != 0)
                return std::string("--format is png or rgb565, not '") + value + "'";
            problem = set_once(request.format, *value == 'p' ? FrameFormat::png : FrameFormat::rgb565);
        } else {
            if (*value == '\0') return option + " needs a path";
            problem = set_once(option == "--out"             ? request.out
                               : option == "--export-assets" ? request.export_directory
                                                             : request.contact_sheet,
                               std::string(value));
        }
        if (!problem.empty()) return problem;
    }

    if (request.frames && request.cycles) return "--frames and --cycles cannot go together";
    if (request.cycles) request.frames = *request.cycles * playlist_cycle_frames;
    const bool frame_options = request.start || request.frames || request.format || request.out;
    const int tasks = (frame_options ? 1 : 0) + (request.export_directory ? 1 : 0) + (request.contact_sheet ? 1 : 0);
    if (tasks > 1) return "--export-assets, --contact-sheet and the frame options go alone";
    if (request.export_directory) request.task = Request::Task::export_assets;
    if (request.contact_sheet) request.task = Request::Task::contact_sheet;
    if (request.task == Request::Task::frames) {
        if (!request.out) return "--out is needed";
        if (!request.format)
            request.format = IsVideoPath(*request.out) ? FrameFormat::video
                             : *request.out == "-"     ? FrameFormat::rgb565
                                                       : FrameFormat::png;
        if (*request.out == "-" && *request.format != FrameFormat::rgb565)
            return "only --format rgb565 can go to standard output";
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    Request request;
    const std::string problem = Parse(argc, argv, request);
    if (!problem.empty()) {
        std::fprintf(stderr, "playfield-render: %s\n%s", problem.c_str(), kUsage.c_str());
        return 2;
    }

    std::string error;
    switch (request.task) {
    case Request::Task::help:
        std::fputs(kUsage.c_str(), stdout);
        return 0;
    case Request::Task::frames:
        error = RenderFrames(request.start.value_or(0), request.frames.value_or(1), *request.format, *request.out);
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
