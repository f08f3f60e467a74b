// Two whole playlist cycles per set of line primitives, with every image
// copied between inaccessible pages and the effects pointed at the copies:
// any read past an image's first or last byte faults and ends the test,
// whatever code makes it, hand-written assembly included. The same cycles
// over the compiled-in arrays let the sanitizer build check those.
#include "driver/playlist.h"
#include "line/line_variants.h"
#include "tests/effects/engine_fixture.h"
#include "tests/support/guarded_pages.h"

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

// The image table points at the copies only while they exist.
void PlayTwoCyclesFromGuardedCopies(Flush flush) {
    std::vector<std::unique_ptr<GuardedPages>> keep;
    for (const ImageInfo& info : asset_images)
        image_table.*info.table_entry =
            GuardedCopy(keep, info.pixels, static_cast<std::size_t>(info.width) * info.height, flush);
    GuardedPages framebuffer(kFramebufferBytes);
    PlayTwoCycles(framebuffer.begin());
    image_table = compiled_in_images;
}

class PlaylistBounds : public EngineTestWithParam<int> {
protected:
    void SetUp() override {
        const LinePrimitives& set = *line_variants[GetParam()];
        if (!set.RunsHere()) GTEST_SKIP() << set.name << " does not run on this processor";
        if (&set == &line_primitives_portable && kTestEmulator.ends_with("-cpu arm926"))
            GTEST_SKIP() << "the portable set's cycles take minutes under " << kTestEmulator
                         << "; the armv4 set's run here, the portable set's in the native builds";
        UseLinePrimitives(set);
    }
    void TearDown() override { UseLinePrimitives(selected_before_); }

private:
    const LinePrimitives& selected_before_ = SelectedLinePrimitives();
};

// The sanitizer build checks the reads in the compiled-in images' case.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST_P(PlaylistBounds, NoReadPastTheEndOfAnyImage) {
    if (kSanitized) GTEST_SKIP() << "AddressSanitizer checks the compiled-in images' reads instead";
    PlayTwoCyclesFromGuardedCopies(Flush::AgainstTheEnd);
}

TEST_P(PlaylistBounds, NoReadBeforeTheStartOfAnyImage) {
    if (kSanitized) GTEST_SKIP() << "AddressSanitizer checks the compiled-in images' reads instead";
    PlayTwoCyclesFromGuardedCopies(Flush::AgainstTheStart);
}

TEST_P(PlaylistBounds, NoReadOutsideTheCompiledInImages) {
    std::vector<std::uint16_t> framebuffer(kScreenWidth * kScreenHeight);
    PlayTwoCycles(framebuffer.data());
}

INSTANTIATE_TEST_SUITE_P(Sets, PlaylistBounds, ::testing::Range(0, line_variant_count),
                         [](const ::testing::TestParamInfo<int>& info) { return line_variants[info.param]->name; });

}  // namespace
