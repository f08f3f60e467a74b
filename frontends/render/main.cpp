// playfield-render: the demo without a display. Plays the playlist from
// program start into a framebuffer in memory and writes chosen frames as
// PNG files, raw RGB565 or video, or exports the compiled-in assets, or
// writes a contact sheet of the five effects.
//
// Exit status: 0 done, 1 an output (the usage too) could not be written
// (one line on standard error), 2 bad arguments (the usage on standard
// error).
#include "frame_scaler.h"
#include "frame_sink.h"
#include "render_tasks.h"

#include "driver/playlist.h"
#include "driver/standard_descriptors.h"
#include "files/output_file.h"
#include "version/version_option.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

// The renderer plays every frame before the first it writes, at some tens
// of thousands of frames a second: a billion frames is hours of playing,
// and far inside a 64-bit frame counter.
constexpr long long kMaxFrames = 1'000'000'000;
constexpr int kVideoScale = 3;

const std::string kUsage =
    "usage: playfield-render [--start N] [--frames K | --cycles C] [--format png|rgb565] [--scale S] --out PATH\n"
    "       playfield-render --export-assets DIR\n"
    "       playfield-render --contact-sheet FILE.png\n"
    "       playfield-render --version\n"
    "\n"
    "Plays the demo from its first frame into memory and writes frames N to\n"
    "N+K-1 (defaults: N = 0, K = 1; --cycles C makes K C whole cycles of the\n"
    "playlist, " + std::to_string(playlist_cycle_frames) + " frames each). Every frame before N is played too, so\n"
    "N and K are at most " + std::to_string(kMaxFrames) + " and C at most " +
    std::to_string(kMaxFrames / playlist_cycle_frames) + ".\n"
    "  --format png     PATH ending in .png is one PNG file, for one frame; any\n"
    "                   other PATH is a directory, frame n becomes PATH/frame-nnnnnn.png\n"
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
    "--contact-sheet  writes one PNG: a frame of each of the five effects in a row\n";

struct Request {
    enum class Task { frames, export_assets, contact_sheet, help } task = Task::frames;
    std::optional<long long> start, frames, cycles, scale;
    std::optional<std::string> format, out, export_directory, contact_sheet;
    FrameRun run;
};

// A whole number from `low` to `high`, or nothing.
std::optional<long long> ParseCount(const char* text, long long low, long long high) {
    if (*text == '\0') return std::nullopt;
    long long value = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return std::nullopt;
        value = value * 10 + (*c - '0');
        if (value > high) return std::nullopt;
    }
    if (value < low) return std::nullopt;
    return value;
}

struct CountOption {
    const char* name;
    long long low, high;
    std::optional<long long> Request::*field;
};

const CountOption kCountOptions[] = {
    {"--start", 0, kMaxFrames, &Request::start},
    {"--frames", 1, kMaxFrames, &Request::frames},
    {"--cycles", 1, kMaxFrames / playlist_cycle_frames, &Request::cycles},
    {"--scale", 1, kMaxOutputScale, &Request::scale},
};

struct TextOption {
    const char* name;
    std::optional<std::string> Request::*field;
};

const TextOption kTextOptions[] = {
    {"--format", &Request::format},
    {"--out", &Request::out},
    {"--export-assets", &Request::export_directory},
    {"--contact-sheet", &Request::contact_sheet},
};

// Returns an empty string or what is wrong with the value of `option`, one
// of the options of the two tables.
std::string ParseOption(const std::string& option, const char* value, Request& request) {
    for (const CountOption& count : kCountOptions) {
        if (option != count.name) continue;
        const std::optional<long long> parsed = ParseCount(value, count.low, count.high);
        if (!parsed)
            return option + " needs a whole number from " + std::to_string(count.low) + " to " +
                   std::to_string(count.high) + ", not '" + value + "'";
        if (request.*count.field) return option + " given twice";
        request.*count.field = parsed;
        return {};
    }
    for (const TextOption& text : kTextOptions) {
        if (option != text.name) continue;
        if (*value == '\0') return option + " needs a " + (option == "--format" ? "format" : "path");
        if (option == "--format" && std::strcmp(value, "png") != 0 && std::strcmp(value, "rgb565") != 0)
            return std::string("--format is png or rgb565, not '") + value + "'";
        if (request.*text.field) return option + " given twice";
        request.*text.field = value;
    }
    return {};
}

// Decides what the frame options ask for. Returns an empty string or what
// is wrong with them.
std::string PlanFrames(Request& request) {
    if (!request.out) return "--out is needed";
    FrameRun& run = request.run;
    run.out = *request.out;
    run.start = request.start.value_or(0);
    run.count = request.cycles ? *request.cycles * playlist_cycle_frames : request.frames.value_or(1);
    if (request.format == "rgb565" || (!request.format && run.out == "-"))
        run.format = FrameFormat::rgb565;
    else if (!request.format && IsVideoPath(run.out))
        run.format = FrameFormat::video;
    else
        run.format = IsPngPath(run.out) ? FrameFormat::png_file : FrameFormat::png_directory;

    if (run.out == "-" && run.format != FrameFormat::rgb565) return "only --format rgb565 can go to standard output";
    if (run.format == FrameFormat::png_file && run.count != 1)
        return "--out " + run.out + " is one PNG file, for one frame; name a directory for " +
               std::to_string(run.count) + " frames";
    if (run.format == FrameFormat::rgb565 && request.scale)
        return "--scale is for PNG and video; raw frames are always 320x240";
    run.scale = static_cast<int>(request.scale.value_or(run.format == FrameFormat::video ? kVideoScale : 1));
    return {};
}

// Returns an empty string or what is wrong with the arguments.
std::string Parse(int argc, char** argv, Request& request) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            request.task = Request::Task::help;
            return {};
        }
        const bool known = std::any_of(std::begin(kCountOptions), std::end(kCountOptions),
                                       [&](const CountOption& count) { return option == count.name; }) ||
                           std::any_of(std::begin(kTextOptions), std::end(kTextOptions),
                                       [&](const TextOption& text) { return option == text.name; });
        if (!known) return "unknown argument '" + option + "'";
        if (i + 1 == argc) return option + " needs a value";
        const std::string problem = ParseOption(option, argv[++i], request);
        if (!problem.empty()) return problem;
    }

    if (request.frames && request.cycles) return "--frames and --cycles cannot go together";
    const bool frame_options = request.start || request.frames || request.cycles || request.scale || request.format ||
                               request.out;
    const int tasks = (frame_options ? 1 : 0) + (request.export_directory ? 1 : 0) + (request.contact_sheet ? 1 : 0);
    if (tasks > 1) return "--export-assets, --contact-sheet and the frame options go alone";
    if (request.export_directory) request.task = Request::Task::export_assets;
    if (request.contact_sheet) request.task = Request::Task::contact_sheet;
    if (request.task == Request::Task::frames) return PlanFrames(request);
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (!FillClosedStandardDescriptors("playfield-render")) return 1;
    if (const auto status = AnswerVersionOption("playfield-render", argc, argv)) return *status;
    Request request;
    const std::string problem = Parse(argc, argv, request);
    if (!problem.empty()) {
        std::fprintf(stderr, "playfield-render: %s\n%s", problem.c_str(), kUsage.c_str());
        return 2;
    }

    std::string error;
    switch (request.task) {
    case Request::Task::help: {
        OutputFile standard_output = OutputFile::StandardOutput();
        error = WriteWholeFile(standard_output, kUsage.data(), kUsage.size());
        break;
    }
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
