// The fence along the bottom of the picture: close-boarded, silvered by
// the weather, its boards of uneven height with cut corners at the top,
// nailed to two rails that shade the boards below them. The lawn shows,
// in the fence's shade, through the gaps between the boards.
#include "tools/art/niceplace_canvas.h"

#include <cmath>

namespace garden {
namespace {

constexpr double kBoardPitch = 33.0;
constexpr double kGap = 3.0;
constexpr double kTop = 388.0;
constexpr std::uint32_t kSeed = 1301;

struct Rail {
    double top, bottom;
};
constexpr Rail kRails[] = {{410.0, 423.0}, {455.0, 468.0}};

}  // namespace

void PaintFence(Canvas& canvas) {
    const double light = 0.30 + 0.80 * SunLight(0.0, 0.0, 1.0);
    const Box box = ClipBox(0, kTop - 12.0, kWidth, kHeight);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double shifted = px + 11.0;
            const int board = static_cast<int>(std::floor(shifted / kBoardPitch));
            const double within = shifted - board * kBoardPitch;
            const double width = kBoardPitch - kGap;
            const double top = kTop - 8.0 * LatticeHash(board, 0, kSeed);
            // Corners cut at 45 degrees off each board's top.
            const double chamfer = std::max(0.0, 7.0 - std::min(within, width - within));
            const double board_coverage =
                Clamp01(std::min(within, width - within) + 0.5) * Clamp01(py - (top + chamfer) + 0.5);

            double rail_coverage = 0.0, rail_shadow = 0.0;
            for (const Rail& rail : kRails) {
                rail_coverage = std::max(rail_coverage, Clamp01(std::min(py - rail.top, rail.bottom - py) + 0.5));
                rail_shadow =
                    std::max(rail_shadow, Smoothstep(rail.bottom + 7.0, rail.bottom, py) * (py > rail.bottom));
            }

            if (board_coverage < 1.0 && rail_coverage <= 0.0) {
                // Seen through a gap: the lawn behind lies in the fence's shade.
                const double gap = 1.0 - board_coverage;
                const Color behind = Scale(canvas.at(x, y), 1.0 - 0.5 * Smoothstep(top - 8.0, top + 10.0, py));
                canvas.Blend(x, y, behind, gap);
            }
            if (board_coverage > 0.0) {
                const auto id = static_cast<std::uint32_t>(board + 100);
                Color c = TimberColor(py + id * 53.0, within + id * 7.1, 0.85, kSeed + id * 17u);
                c = Scale(c, 0.88 + 0.22 * LatticeHash(board, 1, kSeed));
                const double damp = Smoothstep(440.0, 480.0, py);
                c = Mix(c, Color{0.28, 0.33, 0.18}, 0.35 * damp * Fbm(px / 6.0, py / 6.0, 3, kSeed + 2));
                // A rounded arris on each edge of the board, lit on the sunward side.
                const double left_edge = Smoothstep(3.0, 0.0, within),
                             right_edge = Smoothstep(3.0, 0.0, width - within);
                const double top_edge = Smoothstep(2.5, 0.0, py - (top + chamfer));
                c = Scale(c, light * (1.0 + 0.25 * left_edge + 0.25 * top_edge - 0.35 * right_edge) *
                                 (1.0 - 0.45 * rail_shadow));
                canvas.Blend(x, y, c, board_coverage);
            }
            if (rail_coverage > 0.0) {
                const Rail* rail = &kRails[py > 440.0 ? 1 : 0];
                const double v = (py - rail->top) / (rail->bottom - rail->top);
                Color c = TimberColor(px * 1.0, v * 10.0 + (rail == &kRails[1]) * 40.0, 0.8, kSeed + 5);
                c = Scale(c, light * (1.0 + 0.3 * Smoothstep(0.25, 0.0, v) - 0.45 * Smoothstep(0.6, 1.0, v)));
                // Two nails hold each board to the rail, with a bleed of rust below.
                for (const double offset : {8.0, 22.0}) {
                    const double nail_x = board * kBoardPitch - 11.0 + offset;
                    const double d = std::hypot(px - nail_x, py - (rail->top + 5.5));
                    if (d < 1.8)
                        c = Scale(Color{0.30, 0.30, 0.32}, 0.5 + 0.8 * Smoothstep(1.8, 0.0, d + (px - nail_x) * 0.6));
                    else if (std::fabs(px - nail_x) < 1.4 && py > rail->top + 6.0)
                        c = Mix(c, Color{0.45, 0.25, 0.12}, 0.45 * Smoothstep(rail->top + 12.0, rail->top + 6.0, py));
                }
                canvas.Blend(x, y, c, rail_coverage);
            }
        }
}

}  // namespace garden
