// Two whole playlist cycles per set of line primitives, with every image
// copied between inaccessible pages and the effects pointed at the copies:
// any read past an image's first or last byte faults and ends the test,
// whatever code makes it, hand-written assembly included. The same cycles
// over the compiled-in arrays let the sanitizer build check those.
#include "assets/images.h"
#include "driver/playlist.h"
#include "effects/image_table.h"
#include "line/line_variants.h"
#include "support/guarded_pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

enum class Flush { AgainstTheEnd, AgainstTheStart };

// A copy of one image laid against one of its guard pages.
const std::uint16_t* GuardedCopy(std::vector<std::unique_ptr<GuardedPages>>& keep, const std::uint16_t* image,
                                 std::size_t pixels, Flush flush) {
    const std::size_t bytes = pixels * 2;
    keep.push_back(std::make_unique<GuardedPages>(bytes));
    GuardedPages& pages = *keep.back();
    std::uint16_t* copy = flush == Flush::AgainstTheEnd ? pages.pixels_ending_at_end(bytes) : pages.pixels_from_start();
    std::memcpy(copy, image, bytes);
    pages.make_read_only();
    return copy;
}

void PlayTwoCycles(void* framebuffer) {
    PlaylistPosition position;
    for (int n = 0; n < 2 * playlist_cycle_frames; ++n) PlayNextFrame(position, framebuffer);
    EXPECT_EQ(position.entry, 0);
}

void PlayTwoCyclesFromGuardedCopies(Flush flush) {
    std::vector<std::unique_ptr<GuardedPages>> keep;
    auto copy = [&](const std::uint16_t* image, std::size_t pixels) { return GuardedCopy(keep, image, pixels, flush); };
    image_table = {
        copy(font1, 1920 * 32),      copy(horizontal_rainbow, 640 * 240), copy(vertical_rainbow, 320 * 480),
        copy(cubic_horizontal, 640 * 240), copy(cubic_vertical, 320 * 480), copy(splashes1, 1280 * 240),
        copy(sinus, 640 * 480),      copy(niceplace, 640 * 480),          copy(repeating_texture1, 480 * 360),
    };
    GuardedPages framebuffer(320 * 240 * 2);
    PlayTwoCycles(framebuffer.begin());
}

class PlaylistBounds : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        const LinePrimitives& set = *line_variants[GetParam()];
        if (!set.runs_here()) GTEST_SKIP() << set.name << " does not run on this processor";
        UseLinePrimitives(set);
    }
};

TEST_P(PlaylistBounds, NoReadPastTheEndOfAnyImage) { PlayTwoCyclesFromGuardedCopies(Flush::AgainstTheEnd); }

TEST_P(PlaylistBounds, NoReadBeforeTheStartOfAnyImage) { PlayTwoCyclesFromGuardedCopies(Flush::AgainstTheStart); }

TEST_P(PlaylistBounds, NoReadOutsideTheCompiledInImages) {
    std::vector<std::uint16_t> framebuffer(320 * 240);
    PlayTwoCycles(framebuffer.data());
}

INSTANTIATE_TEST_SUITE_P(Sets, PlaylistBounds, ::testing::Range(0, line_variant_count),
                         [](const ::testing::TestParamInfo<int>& info) { return line_variants[info.param]->name; });

}  // namespace
