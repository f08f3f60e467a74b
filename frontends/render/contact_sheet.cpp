// The contact sheet: one frame of every playlist entry in a row, separated
// by grey gutters, for seeing the whole demo at a glance.
#include "frontends/render/render_tasks.h"

#include "frontends/player/demo_player.h"
#include "frontends/render/progress_bar.h"

#include "driver/playlist.h"
#include "hosted/output_file.h"
#include "hosted/png565.h"
#include "screen/screen.h"

#include <algorithm>
#include <vector>

namespace {
constexpr int kGutter = 8;
constexpr std::uint16_t kGutterGrey = Rgb565(8, 16, 8);
}  // namespace

std::string WriteContactSheet(const std::string& path) {
    // Opened before any frame is rendered, so a path that cannot be written fails at once.
    OutputFile file(path);
    std::string error = file.Open();
    if (!error.empty()) return error;

    // Each entry is shown by its middle frame, numbered from program start: entries of 100 and 60
    // frames would give 50 and 130. The numbers must not decrease, since the loop below only plays
    // forward.
    std::vector<FrameNumber> shown_frames;
    FrameNumber entry_start = 0;
    for (int entry = 0; entry < playlist_length; ++entry) {
        shown_frames.push_back(entry_start + playlist[entry].frames / 2);
        entry_start += playlist[entry].frames;
    }

    const int sheet_width = playlist_length * kScreenWidth + (playlist_length - 1) * kGutter;
    Image565 sheet("effects", sheet_width, kScreenHeight, false);
    std::fill(sheet.pixels.begin(), sheet.pixels.end(), kGutterGrey);
    DemoPlayer player;
    ProgressBar progress(shown_frames.back() + 1);
    for (int entry = 0; entry < playlist_length; ++entry) {
        // next_frame() is the frame still to be rendered, so <= leaves the shown frame itself in
        // the player's framebuffer, to be copied before the next entry's frames overwrite it.
        while (player.next_frame() <= shown_frames[entry]) {
            player.RenderNextFrame();
            progress.Update(player.next_frame(), player.effect_name());
        }
        // With 320-pixel screens the pictures start at 0, 328, 656; the grey fill shows through
        // between them.
        const int left = entry * (kScreenWidth + kGutter);
        for (int y = 0; y < kScreenHeight; ++y) {
            const std::uint16_t* row = player.frame() + y * kScreenWidth;
            std::copy(row, row + kScreenWidth, &sheet.at(left, y));
        }
    }
    progress.Finish();
    error = WritePng565(sheet, file);
    return error.empty() ? file.Commit() : error;
}
