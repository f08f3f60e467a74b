// playfield-view in a real window on a private X server: the picture it
// shows, the keys it answers (pausing, seeking, saving, full screen), how
// it follows a resized window, how it ends, and that it plays on when its
// lines cannot be printed.
#include "tests/view/demo_frames.h"
#include "tests/view/viewer_launch.h"
#include "tests/view/x_display.h"

#include "hosted/png565.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

namespace {

constexpr auto kWindowLimit = std::chrono::seconds(20);
constexpr auto kReactionLimit = std::chrono::seconds(10);
constexpr int kFramesOfFirstSecond = 60;

// The viewer's title, "playfield-view - EFFECT - frame N - STATUS", where
// STATUS is the frame rate or "paused", and " - NOTICE" may follow.
struct Title {
    std::vector<std::string> parts;  // split at " - "

    explicit Title(const std::string& text) {
        std::size_t start = 0;
        for (std::size_t at; (at = text.find(" - ", start)) != std::string::npos; start = at + 3)
            parts.push_back(text.substr(start, at - start));
        parts.push_back(text.substr(start));
    }
    bool well_formed() const { return parts.size() >= 4 && parts[0] == "playfield-view" && frame() >= 0; }
    const std::string& effect() const { return parts[1]; }
    int frame() const {
        int n = -1;
        char rest = 0;
        return parts.size() > 2 && std::sscanf(parts[2].c_str(), "frame %d%c", &n, &rest) == 1 ? n : -1;
    }
    bool paused() const { return well_formed() && parts[3] == "paused"; }
    bool shows_rate() const {
        double rate = 0;
        char rest = 0;
        return well_formed() && std::sscanf(parts[3].c_str(), "%lf fps%c", &rate, &rest) == 1 &&
               parts[3].find('.') != std::string::npos;
    }
    std::string notice() const { return parts.size() > 4 ? parts[4] : ""; }
};

class ViewerWindow : public ::testing::Test {
protected:
    // Starts the viewer and finds its window. `render_driver` names the SDL
    // renderer to use; empty leaves the choice to SDL. `setup` runs in the
    // viewer's process before it starts.
    void Launch(const std::vector<std::string>& options = {}, const std::string& render_driver = "",
                const std::function<bool()>& setup = {}) {
        ChildOptions launch = ViewerOptions(work_);
        launch.setup = setup;
        launch.environment.merge(x_.Environment());
        if (!render_driver.empty()) launch.environment["SDL_RENDER_DRIVER"] = render_driver;
        viewer_ = std::make_unique<ChildProcess>(ViewerCommand(options), launch);
        // The title gains " - " once the first frame is shown; SDL may have
        // replaced the window by then.
        window_ = x_.FindWindow("^playfield-view - ", kWindowLimit);
        ASSERT_FALSE(window_.empty()) << "no viewer window appeared; stderr: " << ViewerErrors();
    }

    std::string ViewerOutput() const { return viewer_->standard_output(); }
    std::string ViewerErrors() const { return viewer_->standard_error(); }

    // Waits until the title passes `wanted` and returns it.
    template <typename Predicate>
    Title AwaitTitle(const char* what, Predicate wanted) {
        const auto give_up = std::chrono::steady_clock::now() + kReactionLimit;
        std::string text;
        do {
            text = x_.WindowTitle(window_);
            if (wanted(Title(text))) return Title(text);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < give_up);
        ADD_FAILURE() << "the title never showed " << what << "; last title: '" << text << "'";
        return Title(text);
    }

    // Pauses the viewer; returns the number of the frame on screen, as the
    // title gives it.
    int Pause() {
        x_.PressKey(window_, "space");
        const Title title = AwaitTitle("the pause", [](const Title& t) { return t.paused(); });
        return title.paused() ? title.frame() : -1;
    }

    // Waits until the window shows `expected` at `scale` with its corner
    // at (left, top) and black bars around it.
    void AwaitPicture(const Frame& expected, int scale, int left, int top, int width, int height) {
        AwaitPictureIn(window_, expected, scale, left, top, width, height);
    }

    // The same in `grabbed`, a window or "root" for the whole screen.
    void AwaitPictureIn(const std::string& grabbed, const Frame& expected, int scale, int left, int top, int width,
                        int height) {
        const auto give_up = std::chrono::steady_clock::now() + kReactionLimit;
        RgbShot shot;
        do {
            shot = x_.Screenshot(grabbed);
            if (shot.width == width && shot.height == height && ScaledDown(shot, scale, left, top) == expected &&
                BlackOutside(shot, left, top, kScreenWidth * scale, kScreenHeight * scale))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < give_up);
        ADD_FAILURE() << grabbed << " (" << shot.width << "x" << shot.height << ") never showed the expected frame at x"
                      << scale << " from (" << left << "," << top << ") with black bars";
    }

    // Presses F12 on the paused frame twice and waits for both names in
    // the title; returns the names.
    std::vector<std::string> SaveTwice(int paused_at) {
        char stem[64];
        std::snprintf(stem, sizeof stem, "playfield-frame-%06d", paused_at);
        const std::vector<std::string> names = {std::string(stem) + ".png", std::string(stem) + "-2.png"};
        for (const std::string& name : names) {
            x_.PressKey(window_, "F12");
            AwaitTitle("the file's name", [&](const Title& t) { return t.notice() == "saved " + name; });
        }
        return names;
    }

    XvfbServer x_;
    ScratchDirectory work_;
    std::unique_ptr<ChildProcess> viewer_;
    std::string window_;
};

// SDL's own choice of renderer (OpenGL where the machine has it) and its
// software renderer, the fallback without one.
class ViewerRenderer : public ViewerWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(ViewerRenderer, ShowsAFrameOfTheFirstSecondScaledThreeTimesWithSharpPixels) {
    ASSERT_NO_FATAL_FAILURE(Launch({}, GetParam()));
    EXPECT_EQ(x_.WindowSize(window_), std::make_pair(3 * kScreenWidth, 3 * kScreenHeight));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const RgbShot shot = x_.Screenshot(window_);
    const std::optional<Frame> shown = ScaledDown(shot, 3, 0, 0);
    ASSERT_TRUE(shown) << "the window does not hold 320x240 blocks of 3x3 equal pixels";
    EXPECT_TRUE(FindDemoFrame(*shown, kFramesOfFirstSecond)) << "the picture is none of the first second's frames";
    const Title title = AwaitTitle("a measured frame rate", [](const Title& t) { return t.shows_rate(); });
    EXPECT_EQ(title.effect(), "screen1");
    EXPECT_EQ(title.notice(), "");
}

INSTANTIATE_TEST_SUITE_P(Renderers, ViewerRenderer, ::testing::Values("", "software"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return *info.param ? std::string(info.param) : std::string("SdlsChoice");
                         });

// How a user ends the viewer: a key name for xdotool, or "" for closing
// the window.
class ViewerQuit : public ViewerWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(ViewerQuit, EndsTheViewerWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    if (*GetParam())
        x_.PressKey(window_, GetParam());
    else
        x_.Close(window_);
    ASSERT_TRUE(viewer_->Wait(kReactionLimit)) << "the viewer kept running";
    EXPECT_EQ(viewer_->exit_code(), 0) << ViewerErrors();
}

INSTANTIATE_TEST_SUITE_P(Ways, ViewerQuit, ::testing::Values("Escape", "q", ""),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return *info.param ? std::string("Key_") + info.param : std::string("CloseWindow");
                         });

// Paused in screen4, each key goes where it says, and the window shows
// that frame: a frame on and back, a second on and back, the next and the
// previous playlist entry (screen4 begins at frame 1000, screen5 at 2000),
// the first frame.
TEST_F(ViewerWindow, PausedShowsTheFrameItsTitleNamesAndTheKeysSeek) {
    ASSERT_NO_FATAL_FAILURE(Launch({"--start", "1500"}));
    const int paused_at = Pause();
    ASSERT_GE(paused_at, 1500);
    ASSERT_LT(paused_at, 2000) << "paused after screen4's end";
    AwaitPicture(DemoFrame(paused_at), 3, 0, 0, 3 * kScreenWidth, 3 * kScreenHeight);

    const std::pair<const char*, int> presses[] = {
        {"period", paused_at + 1}, {"comma", paused_at}, {"Right", paused_at + kFramesOfFirstSecond},
        {"Left", paused_at},       {"Next", 2000},       {"Prior", 1000},
        {"Home", 0},
    };
    for (const auto& [key, to] : presses) {
        const int frame = to;
        x_.PressKey(window_, key);
        AwaitTitle(key, [&](const Title& t) { return t.paused() && t.frame() == frame; });
        AwaitPicture(DemoFrame(frame), 3, 0, 0, 3 * kScreenWidth, 3 * kScreenHeight);
    }

    x_.PressKey(window_, "space");
    AwaitTitle("the frame rate again", [](const Title& t) { return t.shows_rate(); });
}

// Playing, Page Down goes to the next entry and plays on from there, and
// Home back to the start.
TEST_F(ViewerWindow, PlayingPageDownAndHomeSeekAndPlayOn) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    x_.PressKey(window_, "Next");
    const Title next = AwaitTitle("screen4", [](const Title& t) { return t.effect() == "screen4"; });
    EXPECT_GE(next.frame(), 1000);
    AwaitTitle("screen4 playing on", [&](const Title& t) { return t.shows_rate() && t.frame() > next.frame(); });
    x_.PressKey(window_, "Home");
    const Title home = AwaitTitle("screen1", [](const Title& t) { return t.effect() == "screen1"; });
    EXPECT_LT(home.frame(), 1000);
}

// A start a billion frames in is reached at once.
TEST_F(ViewerWindow, StartsAtTheFrameItIsGiven) {
    ASSERT_NO_FATAL_FAILURE(Launch({"--start", "1000000000"}));
    const int paused_at = Pause();
    ASSERT_GE(paused_at, 1'000'000'000);
    AwaitPicture(DemoFrame(paused_at), 3, 0, 0, 3 * kScreenWidth, 3 * kScreenHeight);
}

TEST_F(ViewerWindow, F12SavesExactlyTheFrameOnScreenUnderAFreshName) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    const int paused_at = Pause();
    ASSERT_GE(paused_at, 0);
    AwaitPicture(DemoFrame(paused_at), 3, 0, 0, 3 * kScreenWidth, 3 * kScreenHeight);
    for (const std::string& name : SaveTwice(paused_at)) {
        EXPECT_NE(ViewerOutput().find("saved " + name + "\n"), std::string::npos) << ViewerOutput();
        Image565 saved;
        std::vector<std::uint8_t> alpha;
        ASSERT_EQ(ReadPng565(work_ / name, saved, alpha), "");
        EXPECT_EQ(saved.width, kScreenWidth);
        EXPECT_EQ(saved.height, kScreenHeight);
        EXPECT_FALSE(saved.foreground) << "an opaque frame has no alpha channel";
        EXPECT_TRUE(saved.pixels == DemoFrame(paused_at)) << name << " is not the frame on screen";
    }
}

// Where the saved lines go when they cannot arrive: a closed standard
// output (once the X connection took its number and the line went into
// it, and the window stopped), or a pipe whose reader left (once SIGPIPE
// ended the viewer).
class ViewerLostLines : public ViewerWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(ViewerLostLines, F12StillSavesAndTheViewerPlaysOnUntilQuit) {
    const bool closed = GetParam();
    int ends[2] = {-1, -1};
    std::function<bool()> setup = [] { return close(STDOUT_FILENO) == 0; };
    if (!closed) {
        ASSERT_EQ(pipe(ends), 0);
        close(ends[0]);
        const int writer = ends[1];
        setup = [writer] { return dup2(writer, STDOUT_FILENO) == STDOUT_FILENO; };
    }
    Launch({}, "", setup);
    if (ends[1] >= 0) close(ends[1]);
    ASSERT_FALSE(window_.empty());
    const int paused_at = Pause();
    ASSERT_GE(paused_at, 0);
    for (const std::string& name : SaveTwice(paused_at)) EXPECT_TRUE(std::filesystem::exists(work_ / name)) << name;

    x_.PressKey(window_, "space");
    AwaitTitle("the frame rate again", [](const Title& t) { return t.shows_rate(); });
    x_.PressKey(window_, "q");
    ASSERT_TRUE(viewer_->Wait(kReactionLimit)) << "the viewer kept running";
    EXPECT_EQ(viewer_->exit_code(), 0) << "signal " << viewer_->signal() << ": " << ViewerErrors();
}

INSTANTIATE_TEST_SUITE_P(Outputs, ViewerLostLines, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ClosedStandardOutput" : "ReaderGone");
                         });

TEST_F(ViewerWindow, F11AndAltEnterToggleFullScreen) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    FullscreenRequests requests(x_);
    const std::pair<const char*, bool> presses[] = {
        {"F11", true}, {"alt+Return", false}, {"alt+Return", true}, {"F11", false}};
    for (const auto& [key, enters] : presses) {
        x_.PressKey(window_, key);
        EXPECT_EQ(requests.Next(window_, kReactionLimit), std::optional<bool>(enters)) << key;
    }
}

TEST_F(ViewerWindow, FullscreenOptionAsksForFullScreenAtOnce) {
    FullscreenRequests requests(x_);
    ASSERT_NO_FATAL_FAILURE(Launch({"--fullscreen"}));
    EXPECT_EQ(requests.Next(window_, kReactionLimit), std::optional<bool>(true));
}

// Full screen on the server, which runs no window manager, entered by a
// key or from the start: the whole screen shows the whole picture at the
// largest scale that fits it (x6 on 2048x1536, 1920x1440), centred between
// black bars; leaving it by a key gives back the x3 window centred on the
// screen, where it was before.
struct FullscreenCase {
    const char* name;
    std::vector<std::string> options;
    const char* enter_key;  // "" when the options start in full screen
    const char* leave_key;
};

void PrintTo(const FullscreenCase& c, std::ostream* os) { *os << c.name; }

class ViewerFullscreen : public ViewerWindow, public ::testing::WithParamInterface<FullscreenCase> {
protected:
    // Waits until the window has `size` at `place`.
    void AwaitGeometry(std::pair<int, int> size, std::pair<int, int> place) {
        const auto give_up = std::chrono::steady_clock::now() + kReactionLimit;
        while ((x_.WindowSize(window_) != size || x_.WindowPlace(window_) != place) &&
               std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(x_.WindowSize(window_), size);
        EXPECT_EQ(x_.WindowPlace(window_), place);
    }
};

TEST_P(ViewerFullscreen, ShowsTheWholePictureCentredOnTheScreenAndLeavesToTheWindowAsItWas) {
    const FullscreenCase& c = GetParam();
    const std::pair<int, int> window_size = {3 * kScreenWidth, 3 * kScreenHeight};
    const std::pair<int, int> window_place = {(XvfbServer::kWidth - window_size.first) / 2,
                                              (XvfbServer::kHeight - window_size.second) / 2};
    ASSERT_NO_FATAL_FAILURE(Launch(c.options));
    const int paused_at = Pause();
    ASSERT_GE(paused_at, 0);
    if (*c.enter_key) {
        AwaitGeometry(window_size, window_place);
        x_.PressKey(window_, c.enter_key);
    }
    AwaitGeometry({XvfbServer::kWidth, XvfbServer::kHeight}, {0, 0});
    AwaitPictureIn("root", DemoFrame(paused_at), 6, 64, 48, XvfbServer::kWidth, XvfbServer::kHeight);

    x_.PressKey(window_, c.leave_key);
    AwaitGeometry(window_size, window_place);
    AwaitPicture(DemoFrame(paused_at), 3, 0, 0, window_size.first, window_size.second);
}

INSTANTIATE_TEST_SUITE_P(Ways, ViewerFullscreen,
                         ::testing::Values(FullscreenCase{"F11", {}, "F11", "F11"},
                                           FullscreenCase{"AltEnter", {}, "alt+Return", "alt+Return"},
                                           FullscreenCase{"FullscreenOption", {"--fullscreen"}, "", "F11"}),
                         [](const ::testing::TestParamInfo<FullscreenCase>& info) { return info.param.name; });

struct ResizeCase {
    int initial_scale;
    int width, height;        // the window's new size
    int scale, left, top;     // where the picture must then be
};

void PrintTo(const ResizeCase& c, std::ostream* os) {
    *os << "x" << c.initial_scale << " window resized to " << c.width << "x" << c.height;
}

class ViewerResize : public ViewerWindow, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ViewerResize, KeepsTheLargestWholeScaleThatFitsCentredBetweenBlackBars) {
    const ResizeCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Launch({"--scale", std::to_string(c.initial_scale)}));
    EXPECT_EQ(x_.WindowSize(window_), std::make_pair(c.initial_scale * kScreenWidth, c.initial_scale * kScreenHeight));
    const int paused_at = Pause();
    ASSERT_GE(paused_at, 0);
    x_.Resize(window_, c.width, c.height);
    AwaitPicture(DemoFrame(paused_at), c.scale, c.left, c.top, c.width, c.height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ViewerResize,
                         ::testing::Values(ResizeCase{1, 700, 500, 2, 30, 10},      // wider and taller
                                           ResizeCase{3, 1000, 800, 3, 20, 40},     // a little more room
                                           ResizeCase{3, 958, 718, 2, 159, 119},    // one pixel short of x3
                                           ResizeCase{2, 1280, 740, 3, 160, 10}));  // height decides

}  // namespace
