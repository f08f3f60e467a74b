// Each panel of the splash strip covers as much of the picture as the
// effects under it are composed for: the open shards panel, the nearly
// solid console panel, the airy cyan panel over the rainbows, the sparse
// discs panel. The console panel's ground is opaque black with a few
// hundred pinholes.
#include "assets/images.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr int kStripWidth = splashes1_width, kPanelWidth = splashes1_width / 4, kHeight = splashes1_height;
constexpr int kPanelPixels = kPanelWidth * kHeight;

int CountInPanel(int panel, bool (*wanted)(std::uint16_t)) {
    int count = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = panel * kPanelWidth; x < (panel + 1) * kPanelWidth; ++x)
            count += wanted(splashes1[y * kStripWidth + x]);
    return count;
}

bool Opaque(std::uint16_t pixel) { return pixel != 0; }
bool OpaqueBlack(std::uint16_t pixel) { return pixel == 0x0800; }

struct PanelCoverage {
    int panel;
    double opaque_percent;
    double tolerance;
};

}  // namespace

TEST(SplashPanels, EachPanelIsAboutAsOpaqueAsItsArtworkIsMeant) {
    const PanelCoverage panels[] = {{0, 60.0, 1.0}, {1, 99.7, 0.1}, {2, 41.0, 1.0}, {3, 31.0, 1.0}};
    for (const PanelCoverage& p : panels)
        EXPECT_NEAR(100.0 * CountInPanel(p.panel, Opaque) / kPanelPixels, p.opaque_percent, p.tolerance)
            << "panel " << p.panel;
}

TEST(SplashPanels, ConsolePanelStandsOnOpaqueBlackPiercedByAFewHundredHoles) {
    EXPECT_GT(CountInPanel(1, OpaqueBlack), kPanelPixels / 2);
    const int holes = kPanelPixels - CountInPanel(1, Opaque);
    EXPECT_GE(holes, 100);
    EXPECT_LE(holes, 500);
}
