// The matching of screens against the host renderer's frames, on grabs
// made from the renderer's own frames as a 1024x600 screen at scale 2
// shows them: which arrangements of two consecutive frames each row order
// explains, and that pixels of a third frame are never explained.
#include "tests/static_programs/host_frames.h"

#include "screen/screen.h"
#include "tests/support/replicated_bits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds screen grabs out of the renderer's own frames and checks which of them MatchHostFrames
// accepts under each row order. RendererFrames runs the renderer and keeps its frames in order, so
// a frame's number is its index; GrabOf paints bands of those frames into an RGB image laid out by
// kView; the test lists band arrangements with the answers it expects. Frame numbers in the cases
// have to stay below kFramesCompared, because GrabOf indexes the vector unchecked.
constexpr long long kFirst = 278;  // the older frame of the pairs below
// 278 + 8 = 286 frames, numbered 0 to 285, which leaves room for the third frame, n + 5 = 283.
constexpr long long kFramesCompared = kFirst + 8;
const ScreenView kView{1024, 600, 192, 60, 2, 8, 8, 8};

// Reads whole frames until fread comes up short, so a trailing partial frame is dropped; a failed
// popen gives an empty vector, which the test's size check catches.
std::vector<std::string> RendererFrames() {
    const std::string command =
        "'" PLAYFIELD_NATIVE_RENDER "' --frames " + std::to_string(kFramesCompared) + " --format rgb565 --out -";
    const std::unique_ptr<FILE, int (*)(FILE*)> stream(popen(command.c_str(), "r"), pclose);
    std::vector<std::string> frames;
    std::string frame(kFramebufferBytes, '\0');
    while (stream && std::fread(frame.data(), 1, frame.size(), stream.get()) == frame.size()) frames.push_back(frame);
    return frames;
}

// Frame rows of the grab, from one frame; or, where `other` is given,
// from it and `other` by turns, `run` pixels each.
struct Band {
    int from_row, to_row;  // frame rows [from, to)
    long long frame;
    long long other = -1;
    int run = kScreenWidth;
};

ScreenGrab GrabOf(const std::vector<std::string>& frames, const std::vector<Band>& bands) {
    // Pixels that no band covers stay zero, that is black.
    ScreenGrab grab{kView, std::string(3 * static_cast<std::size_t>(kView.width) * kView.height, '\0')};
    for (const Band& band : bands)
        for (int y = band.from_row; y < band.to_row; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                // With a run of 4, columns 0 to 3 come from `frame`, 4 to 7 from `other`, 8 to 11
                // from `frame` again.
                const bool other = band.other >= 0 && x / band.run % 2 == 1;
                const std::string& frame = frames[other ? band.other : band.frame];
                const std::size_t at = 2 * (static_cast<std::size_t>(y) * kScreenWidth + x);
                // Low byte first; the casts keep a byte of 0x80 or more from being sign-extended
                // over the other. Bytes 0x00 0xF8 give 0xF800, which splits into red 31, green 0,
                // blue 0.
                const unsigned pixel = static_cast<unsigned char>(frame[at]) | static_cast<unsigned char>(frame[at + 1])
                                                                                   << 8;
                const char rgb[3] = {static_cast<char>(ReferenceReplicatedBits(pixel >> 11, 5, 8)),
                                     static_cast<char>(ReferenceReplicatedBits(pixel >> 5 & 63, 6, 8)),
                                     static_cast<char>(ReferenceReplicatedBits(pixel & 31, 5, 8))};
                for (int dy = 0; dy < kView.scale; ++dy)
                    for (int dx = 0; dx < kView.scale; ++dx) {
                        // At scale 2, frame pixel (0, 0) fills columns 192 and 193 of rows 60 and
                        // 61.
                        const std::size_t i = static_cast<std::size_t>(kView.top + y * kView.scale + dy) * kView.width +
                                              kView.left + x * kView.scale + dx;
                        grab.rgb.replace(3 * i, 3, rgb, 3);
                    }
            }
    return grab;
}

struct Case {
    const char* name;
    std::vector<Band> bands;
    bool explained_newer_above_older, explained_in_any_order;
};

TEST(HostFrames, ExplainTheArrangementsEachRowOrderAllows) {
    const std::vector<std::string> frames = RendererFrames();
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(kFramesCompared));
    const long long n = kFirst, next = kFirst + 1;
    const Case cases[] = {
        {"one frame", {{0, 240, n}}, true, true},
        {"the next frame above it", {{0, 100, next}, {100, 240, n}}, true, true},
        {"the next frame below it", {{0, 100, n}, {100, 240, next}}, false, true},
        {"a band of the next frame between two of it", {{0, 140, n}, {140, 160, next}, {160, 240, n}}, false, true},
        {"rows going from one frame to the other and back", {{0, 240, next, n, 4}}, false, true},
        {"a band of a third frame", {{0, 100, next}, {100, 120, n + 5}, {120, 240, n}}, false, false},
        {"pixels of a third frame", {{0, 240, next, n + 5, 4}}, false, false},
    };
    std::vector<ScreenGrab> grabs;
    for (const Case& c : cases) grabs.push_back(GrabOf(frames, c.bands));
    const std::vector<HostFrameMatch> top_down =
        MatchHostFrames(PLAYFIELD_NATIVE_RENDER, grabs, kFramesCompared, RowOrder::newer_above_older);
    const std::vector<HostFrameMatch> any =
        MatchHostFrames(PLAYFIELD_NATIVE_RENDER, grabs, kFramesCompared, RowOrder::any);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(top_down[i].found, cases[i].explained_newer_above_older) << top_down[i].rejection;
        EXPECT_EQ(any[i].found, cases[i].explained_in_any_order) << any[i].rejection;
        // A match reports the older frame of the pair, n, even where the newer one covers more of
        // the grab; without a match the frame is -1.
        EXPECT_EQ(top_down[i].frame, top_down[i].found ? n : -1);
        EXPECT_EQ(any[i].frame, any[i].found ? n : -1);
    }
}

}  // namespace
