// Video capture: the frames, enlarged in the demo's own pixel format
// (any_display/frame_widening.h), piped as raw rgb565le at 60 frames per
// second into ffmpeg, which encodes them into the renderer's output
// file: a temporary renamed onto the final name once ffmpeg reports
// success, or a stream (a FIFO, a device) written in place.
//
// ffmpeg is found on PATH and started with an argument vector, never
// through a shell. It never sees the user's path: it writes to the output
// the renderer opened, passed as its descriptor 3, which it names
// "pipe:3" for a stream and "file:/proc/self/fd/3" for a temporary (whose
// muxer may seek back in it), so no character of the path is read as a
// protocol or an option, no link is followed, and a FIFO stays open from
// the first frame to the last. An MP4 file is written with its index first
// (fast start, for which ffmpeg seeks back in the file); a stream cannot
// seek, so an MP4 stream is written in fragments, each with its own index.
// ffmpeg's messages are kept aside, and its first few distinct lines
// explain a failure in the renderer's one line.
#include "frontends/render/frame_sink.h"
#include "frontends/render/path_extension.h"

#include "any_display/frame_widening.h"
#include "hosted/interrupt_cleanup.h"
#include "hosted/output_file.h"
#include "hosted/quoted_path.h"
#include "screen/pixel_format.h"
#include "screen/screen.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

extern char** environ;

namespace {

struct VideoContainer {
    const char* extension;
    std::vector<const char*> encoding;  // ffmpeg's output options
    std::vector<const char*> file_layout = {}, stream_layout = {};  // and those for a file or a stream
};

// GIF frame delays are whole hundredths of a second and players stretch
// delays below two of them, so a GIF plays at 50 frames per second (five
// of every six frames) with one palette per frame. x264's output depends on
// the number of threads it encodes with, by default one and a half per
// processor: a fixed number makes the same frames the same MP4 on any
// machine.
const VideoContainer kContainers[] = {
    {".mp4",
     {"-c:v", "libx264", "-preset", "medium", "-crf", "18", "-threads", "8", "-pix_fmt", "yuv420p", "-f",
      "mp4"},
     {"-movflags", "+faststart"},
     {"-movflags", "frag_keyframe+empty_moov"}},
    {".webm",
     {"-c:v", "libvpx-vp9", "-crf", "32", "-b:v", "0", "-row-mt", "1", "-deadline", "good", "-cpu-used", "4",
      "-pix_fmt", "yuv420p", "-f", "webm"}},
    {".gif",
     {"-vf", "fps=50,split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1", "-loop", "0",
      "-f", "gif"}},
};

// The descriptor through which ffmpeg writes the output.
constexpr int kEncoderOutput = 3;
// How many of ffmpeg's lines a failure quotes.
constexpr int kMessageLines = 5;

const VideoContainer* ContainerOf(const std::string& path) {
    for (const VideoContainer& container : kContainers)
        if (HasExtension(path, container.extension)) return &container;
    return nullptr;
}

// One of ffmpeg's lines, its control characters (the line end too) made
// spaces, without trailing spaces or " --", nor the address in a
// "[mp4 @ 0x55d0c0a4b2c0] " prefix.
std::string PlainMessage(std::string text) {
    const std::size_t at = text.find(" @ 0x");
    const std::size_t bracket = text.find(']', at);
    if (text.starts_with('[') && at != std::string::npos && bracket != std::string::npos) text.erase(at, bracket - at);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.ends_with(" --")) text.resize(text.size() - 3);
    return text;
}

std::string DescribeExit(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// Starts ffmpeg (found on PATH) with `input` as its standard input,
// `messages` as its standard error and `output` as kEncoderOutput; with
// no gap in which an interruption could leave it unregistered. It runs in
// a process group of its own, so that a signal from the terminal reaches
// the renderer alone, which stops ffmpeg if the signal ends it and keeps
// it running if the user set the signal aside. Returns 0 or the errno of
// the failure.
int SpawnEncoder(const std::vector<const char*>& arguments, int input, int messages, int output, pid_t& process) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, messages, STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, kEncoderOutput);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t default_signals, no_signals;
    sigemptyset(&default_signals);
    sigaddset(&default_signals, SIGPIPE);
    sigemptyset(&no_signals);
    posix_spawnattr_setsigdefault(&attributes, &default_signals);
    posix_spawnattr_setsigmask(&attributes, &no_signals);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

    const InterruptsHeld held;
    const int error = posix_spawnp(&process, arguments[0], &actions, &attributes,
                                   const_cast<char* const*>(arguments.data()), environ);
    process = error == 0 ? process : 0;
    KillOnInterrupt(process);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

class VideoCapture final : public FrameSink {
public:
    VideoCapture(const std::string& path, const VideoContainer& container, int scale)
        : file_(path), container_(container),
          widening_(std::make_unique<FrameWidening>(kDemoPixelFormat, static_cast<unsigned>(scale))),
          width_(kScreenWidth * scale), height_(kScreenHeight * scale),
          line_bytes_(static_cast<std::size_t>(width_) * kDemoPixelFormat.bits_per_pixel / 8),
          picture_(line_bytes_ * height_) {}

    ~VideoCapture() override {
        if (encoder_ > 0) {
            ClosePipe();
            kill(encoder_, SIGTERM);
            WaitForEncoder();
        }
        if (messages_) std::fclose(messages_);
    }

    std::string Start() {
        std::string error = file_.Open();
        if (!error.empty()) return error;

        messages_ = std::tmpfile();
        if (!messages_) return std::string("cannot keep ffmpeg's messages: ") + std::strerror(errno);
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return std::string("cannot make a pipe to ffmpeg: ") + std::strerror(errno);
        ReportBrokenPipes();

        const std::string size = std::to_string(width_) + "x" + std::to_string(height_);
        const std::string output = (file_.is_stream() ? "pipe:" : "file:/proc/self/fd/") + std::to_string(kEncoderOutput);
        std::vector<const char*> arguments = {
            // -xerror: without it, a failed write (a full disk) still ends
            // with status 0.
            "ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-xerror",
            "-f", "rawvideo", "-pixel_format", "rgb565le", "-video_size", size.c_str(), "-framerate", "60",
            "-i", "pipe:0",
        };
        arguments.insert(arguments.end(), container_.encoding.begin(), container_.encoding.end());
        const std::vector<const char*>& layout = file_.is_stream() ? container_.stream_layout : container_.file_layout;
        arguments.insert(arguments.end(), layout.begin(), layout.end());
        arguments.push_back(output.c_str());
        arguments.push_back(nullptr);

        const int spawn_error = SpawnEncoder(arguments, ends[0], fileno(messages_), file_.descriptor(), encoder_);
        close(ends[0]);
        if (spawn_error != 0) {
            close(ends[1]);
            return "cannot run ffmpeg to encode " + QuotedPath(file_.path()) + ": " + std::strerror(spawn_error) +
                   " (install Debian's ffmpeg package)";
        }
        pipe_ = ends[1];
        return {};
    }

    std::string Write(const std::uint16_t* frame, FrameNumber) override {
        widening_->Draw(frame, picture_.data(), line_bytes_);
        if (WriteAll(pipe_, picture_.data(), picture_.size()) == 0) return {};
        return "ffmpeg stopped taking frames for " + QuotedPath(file_.path()) + " (" + DescribeFailure(EndEncoder()) +
               ")";
    }

    std::string Finish() override {
        const int status = EndEncoder();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return "ffmpeg failed to encode " + QuotedPath(file_.path()) + " (" + DescribeFailure(status) + ")";
        return file_.Commit();
    }

private:
    void ClosePipe() {
        if (pipe_ >= 0) close(pipe_);
        pipe_ = -1;
    }

    int WaitForEncoder() {
        int status = 0;
        while (waitpid(encoder_, &status, 0) < 0 && errno == EINTR) {
        }
        encoder_ = 0;
        KillOnInterrupt(0);
        return status;
    }

    // Ends the input, so that ffmpeg completes the file, and waits for it.
    int EndEncoder() {
        ClosePipe();
        return WaitForEncoder();
    }

    // The exit status and ffmpeg's first distinct lines, joined by "; ".
    std::string DescribeFailure(int status) {
        std::vector<std::string> lines;
        char line[512];
        std::rewind(messages_);
        while (static_cast<int>(lines.size()) < kMessageLines && std::fgets(line, sizeof line, messages_)) {
            const std::string text = PlainMessage(line);
            if (!text.empty() && std::find(lines.begin(), lines.end(), text) == lines.end()) lines.push_back(text);
        }
        std::string described = DescribeExit(status);
        for (std::size_t i = 0; i < lines.size(); ++i) described += (i == 0 ? ": " : "; ") + lines[i];
        return described;
    }

    OutputFile file_;
    const VideoContainer& container_;
    std::unique_ptr<FrameWidening> widening_;
    int width_, height_;
    std::size_t line_bytes_;
    std::vector<unsigned char> picture_;  // the frame enlarged, rows packed
    std::FILE* messages_ = nullptr;
    pid_t encoder_ = 0;
    int pipe_ = -1;
};

}  // namespace

bool IsVideoPath(const std::string& path) { return ContainerOf(path) != nullptr; }

std::string VideoExtensions() {
    std::string extensions;
    for (std::size_t i = 0; i < std::size(kContainers); ++i) {
        if (i > 0) extensions += i + 1 == std::size(kContainers) ? " or " : ", ";
        extensions += kContainers[i].extension;
    }
    return extensions;
}

std::unique_ptr<FrameSink> OpenVideoCapture(const std::string& path, int scale, std::string& error) {
    const VideoContainer* container = ContainerOf(path);
    if (!container) {
        error = "cannot tell the video format of " + QuotedPath(path) + " (use " + VideoExtensions() + ")";
        return nullptr;
    }
    auto capture = std::make_unique<VideoCapture>(path, *container, scale);
    error = capture->Start();
    if (!error.empty()) return nullptr;
    return capture;
}
