// playfield-asset-sheet: draws the nine compiled-in images on one PNG,
// each under its name lettered in the demo's own font at half size, the
// foregrounds over a checkerboard so their transparent pixels show.
//
//   playfield-asset-sheet OUTPUT.png
#include "assets/images.h"
#include "hosted/command_line.h"
#include "hosted/png565.h"
#include "hosted/standard_descriptors.h"
#include "screen/pixel_format.h"
#include "scroller/scroller.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kGutter = 12;
// The label height is half of kGlyphSize, the size at which Letter draws; the two have to change
// together.
constexpr int kLabelHeight = 16, kLabelGap = 4;
// The font is a single row of square glyphs, so its height is also the glyph size and its width is
// the step from one pixel row to the next.
constexpr int kGlyphSize = font1_height, kFontWidth = font1_width;
constexpr std::uint16_t kGround = Rgb565(4, 8, 5);
constexpr std::uint16_t kChecks[2] = {Rgb565(9, 18, 9), Rgb565(13, 26, 13)};

// The sheet's rows, top to bottom, of images left to right.
const std::vector<std::vector<std::string>> kRows = {
    {"font1"},
    {"splashes1", "horizontal_rainbow"},
    {"sinus", "niceplace", "vertical_rainbow", "cubic_vertical"},
    {"cubic_horizontal", "repeating_texture1"},
};

// The result of the search is used without a test for "not found", so a name added to kRows must
// also be in asset_images.
const ImageInfo& Catalogued(const std::string& name) {
    return *std::find_if(std::begin(asset_images), std::end(asset_images),
                         [&](const ImageInfo& info) { return name == info.name; });
}

// Channels are summed apart because adding whole pixels would carry from one colour into the next.
// Division rounds down: reds 10 and 13 give 11. `count` must be at least 1, and only that many
// entries of `p` are read.
std::uint16_t Average(const std::uint16_t* p[4], int count) {
    int r = 0, g = 0, b = 0;
    for (int i = 0; i < count; ++i) {
        r += ChannelValue(*p[i], kDemoPixelFormat.red);
        g += ChannelValue(*p[i], kDemoPixelFormat.green);
        b += ChannelValue(*p[i], kDemoPixelFormat.blue);
    }
    return Rgb565(r / count, g / count, b / count);
}

// Letters `label` with its top-left corner at (x, y): each 32 x 32 glyph
// shrunk to 16 x 16, a pixel drawn where most of its four are opaque.
void Letter(Image565& sheet, const std::string& label, int x, int y) {
    for (std::size_t i = 0; i < label.size(); ++i) {
        const int slot = TransTable1[static_cast<unsigned char>(std::toupper(label[i]))];
        for (int gy = 0; gy < kGlyphSize / 2; ++gy)
            for (int gx = 0; gx < kGlyphSize / 2; ++gx) {
                const std::uint16_t* opaque[4];
                int count = 0;
                // k walks a 2 x 2 block, k / 2 giving the row and k % 2 the column. For slot 2, gx
                // 5, gy 3 and k 3 the font pixel is row 7, column 64 + 10 + 1 = 75.
                for (int k = 0; k < 4; ++k) {
                    const std::uint16_t* p =
                        &font1[(2 * gy + k / 2) * kFontWidth + slot * kGlyphSize + 2 * gx + k % 2];
                    if (*p != 0) opaque[count++] = p;
                }
                // Two opaque pixels of four are enough, which also keeps Average from dividing by
                // zero. Below that the sheet keeps the colour it already has.
                if (count >= 2) sheet.at(x + static_cast<int>(i) * kGlyphSize / 2 + gx, y + gy) = Average(opaque, count);
            }
    }
}

void Place(Image565& sheet, const ImageInfo& image, int x, int y) {
    std::string label = image.name;
    std::replace(label.begin(), label.end(), '_', ' ');
    Letter(sheet, label, x, y);
    y += kLabelHeight + kLabelGap;
    for (int iy = 0; iy < image.height; ++iy)
        for (int ix = 0; ix < image.width; ++ix) {
            const std::uint16_t p = image.pixels[iy * image.width + ix];
            // Only in a foreground does 0 mean transparent; in other images it is copied as an
            // ordinary black pixel.
            const bool shows_ground = image.foreground && p == 0;
            // Shifting by 3 makes squares of 8 pixels, counted from the image's own corner, and
            // the XOR alternates them: (8, 0) takes the second colour, (8, 8) the first again.
            sheet.at(x + ix, y + iy) = shows_ground ? kChecks[((ix >> 3) ^ (iy >> 3)) & 1] : p;
        }
}

// The first pass measures and the second places, so both must add up the same gutters, labels and
// heights, or images would run past the sheet. Two images 100 and 50 wide need 12 + 100 + 12 + 50
// + 12 = 186 pixels.
Image565 DrawSheet() {
    int width = 0, height = kGutter;
    for (const auto& row : kRows) {
        int row_width = kGutter, row_height = 0;
        for (const std::string& name : row) {
            row_width += Catalogued(name).width + kGutter;
            row_height = std::max(row_height, Catalogued(name).height);
        }
        width = std::max(width, row_width);
        height += kLabelHeight + kLabelGap + row_height + kGutter;
    }
    Image565 sheet("asset sheet", width, height, false);
    // The ground has to be laid before any Place, since Letter writes only the pixels of its
    // strokes.
    std::fill(sheet.pixels.begin(), sheet.pixels.end(), kGround);
    int y = kGutter;
    for (const auto& row : kRows) {
        int x = kGutter, row_height = 0;
        for (const std::string& name : row) {
            const ImageInfo& image = Catalogued(name);
            Place(sheet, image, x, y);
            x += image.width + kGutter;
            row_height = std::max(row_height, image.height);
        }
        y += kLabelHeight + kLabelGap + row_height + kGutter;
    }
    return sheet;
}

// Whether the rows place every catalogued image exactly once.
bool PlacesEveryImageOnce() {
    for (const ImageInfo& image : asset_images) {
        int placed = 0;
        // Counts are added over all rows, so a name repeated in two different rows is caught as
        // well as one left out.
        for (const auto& row : kRows) placed += static_cast<int>(std::count(row.begin(), row.end(), image.name));
        if (placed != 1) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!FillClosedStandardDescriptors("playfield-asset-sheet")) return 1;
    std::vector<std::string> output;
    CommandLine line("playfield-asset-sheet", "usage: playfield-asset-sheet OUTPUT.png\n");
    line.Operands({"OUTPUT.png"}, 1, 1, output);
    const std::string fault = line.Read(argc, argv);
    if (!fault.empty()) return line.Refuse(fault);
    if (line.requested()) return line.Answer();

    // Checked before drawing, so an image added to the catalogue but not to kRows stops the
    // program with no PNG written, where it would otherwise be left off the sheet unnoticed.
    if (!PlacesEveryImageOnce()) {
        std::fprintf(stderr, "playfield-asset-sheet: the sheet's rows do not place every image once\n");
        return 1;
    }
    const std::string error = WritePng565(DrawSheet(), output[0]);
    if (!error.empty()) {
        std::fprintf(stderr, "playfield-asset-sheet: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
