// Grabbing the guest's display, explaining the grabs and seeing the console.
#include "tests/kernel/display_grabs.h"

#include "tests/kernel/guest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace {

// GrabDisplay writes under this name and ExpectGrabsExplained looks the file up again by the
// grab's index, so both must number from 0.
std::string GrabFile(int i) { return "display-" + std::to_string(i) + ".ppm"; }

}  // namespace

// Appends to `grabs` but numbers its files from 0, so the caller passes an empty vector if index i
// is to match file i later.
std::string GrabDisplay(QmpDisplay& display, const std::string& directory, const ScreenView& view, int count,
                        std::chrono::milliseconds between, std::vector<ScreenGrab>& grabs) {
    for (int i = 0; i < count; ++i) {
        // The wait precedes the first grab too: 5 grabs at 400 ms take at least 2 s.
        std::this_thread::sleep_for(between);
        Picture picture;
        if (!display.Grab(directory + "/" + GrabFile(i), picture)) return display.problem();
        if (picture.width != view.width || picture.height != view.height)
            return "the display is " + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
                   ", not " + std::to_string(view.width) + "x" + std::to_string(view.height);
        grabs.push_back({view, picture.rgb});
    }
    return "";
}

std::vector<HostFrameMatch> ExpectGrabsExplained(const std::vector<ScreenGrab>& grabs, const std::string& directory,
                                                 const std::string& name, long long frames, FramesShown shown) {
    // Only the kernel's copy may mix two frames' rows in any order; a frame drawn in place has its
    // newer rows above the older ones.
    const std::vector<HostFrameMatch> matches = MatchHostFrames(
        PLAYFIELD_NATIVE_RENDER, grabs, frames, shown == FramesShown::copied ? RowOrder::any : RowOrder::newer_above_older);
    for (std::size_t i = 0; i < grabs.size(); ++i) {
        const int n = static_cast<int>(i);
        const std::string kept = GuestDirectory() + "/unexplained-" + name + "-" + GrabFile(n);
        const bool torn = shown == FramesShown::whole && matches[i].newer_rows != 0;
        // The guest directory can still hold a picture from an earlier run, and copy_file fails
        // where its target exists.
        std::filesystem::remove(kept);
        if (!matches[i].found || torn) std::filesystem::copy_file(directory + "/" + GrabFile(n), kept);
        EXPECT_TRUE(matches[i].found) << "grab " << i << " (" << kept << "): " << matches[i].rejection;
        EXPECT_FALSE(torn) << "grab " << i << " (" << kept << ") holds two frames: " << matches[i].newer_rows
                           << " rows of frame " << matches[i].frame + 1 << " over frame " << matches[i].frame;
        // Strictly later, so a frozen display fails; a neighbour without a match has no frame to
        // compare.
        if (i > 0 && matches[i - 1].found && matches[i].found) {
            EXPECT_GT(matches[i].frame, matches[i - 1].frame) << "the display did not move on after grab " << i - 1;
        }
        testing::Test::RecordProperty("frame_of_grab_" + std::to_string(i), std::to_string(matches[i].frame));
        testing::Test::RecordProperty("rows_of_the_next_frame_in_grab_" + std::to_string(i), matches[i].newer_rows);
    }
    return matches;
}

std::string NotTheConsole(const Picture& picture) {
    bool text = false;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // Three bytes a pixel, row after row: at width 1024, pixel 5,2 starts at byte 3 * (2 *
            // 1024 + 5) = 6159.
            const std::size_t at = 3 * (static_cast<std::size_t>(y) * picture.width + x);
            if (picture.rgb.compare(at, 3, std::string(3, '\0')) == 0) continue;
            // Rows 0 to 63 may hold text; from row 64 down one lit pixel is enough to fail.
            if (y >= kConsoleTextRows)
                return "not black at " + std::to_string(x) + "," + std::to_string(y) + ", below the console's text";
            text = true;
        }
    return text ? "" : "black, without the console's text";
}
