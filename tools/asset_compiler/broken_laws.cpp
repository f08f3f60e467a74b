// The search for the first pixel that breaks a law of its image. Rules are tried in a fixed order (size, transparency,
// colour range, tile) so a PNG always fails with the same message.
#include "tools/asset_compiler/broken_laws.h"

#include "screen/pixel_format.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The text is at most "0x" plus four digits, since a 16-bit value never needs more, so with its
// closing zero it takes 7 of the 8 bytes.
std::string Hex(std::uint16_t p) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", p);
    return text;
}

std::string PixelName(int x, int y) { return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

int Red(std::uint16_t p) { return static_cast<int>(ChannelValue(p, kDemoPixelFormat.red)); }
int Green(std::uint16_t p) { return static_cast<int>(ChannelValue(p, kDemoPixelFormat.green)); }
int Blue(std::uint16_t p) { return static_cast<int>(ChannelValue(p, kDemoPixelFormat.blue)); }

// The shift drops green's lowest bit, so 2t and 2t + 1 both pass: red 10 goes with green 20 or 21
// and blue 21. The top of the range needs no test, as a t above 31 would ask for a negative blue.
bool OnSinusRamp(std::uint16_t p) {
    const int t = Red(p);
    return t >= 6 && Green(p) >> 1 == t && Blue(p) == 31 - t;
}

// The two differences are summed, so one step in green or one in blue passes but a step in both
// does not. Red gets no tolerance.
bool WithinOneStepOfGreenOrBlue(std::uint16_t a, std::uint16_t b) {
    const int dg = std::abs(Green(a) - Green(b)), db = std::abs(Blue(a) - Blue(b));
    return Red(a) == Red(b) && dg + db <= 1;
}

// A tile as high as the image repeats only sideways, and one as wide as the image only downwards;
// the x mod, y mod wording is left for tiles smaller both ways.
std::string TileLaw(const ImageRules& r) {
    if (r.tile_height == r.height)
        return "columns x and x + " + std::to_string(r.tile_width) + " must be identical";
    const std::string rows = "rows y and y + " + std::to_string(r.tile_height);
    if (r.tile_width == r.width)
        return rows + (r.tile_within_one_step ? " must agree within one step of green or blue" : " must be identical");
    return "the image must repeat its " + std::to_string(r.tile_width) + " x " + std::to_string(r.tile_height) +
           " tile: pixel (x, y) == pixel (x mod " + std::to_string(r.tile_width) + ", y mod " +
           std::to_string(r.tile_height) + ")";
}

// Calls `broken(x, y)` on pixels in row-major order; returns its first
// non-empty complaint.
template <typename Check>
std::string FirstPixel(const Image565& image, Check broken) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            std::string complaint = broken(x, y);
            if (!complaint.empty()) return PixelName(x, y) + " " + complaint;
        }
    return "";
}

}  // namespace

const ImageRules* FindImageRules(const std::string& name) {
    for (const ImageRules& r : kImageRules)
        if (name == r.name) return &r;
    return nullptr;
}

// The complaint starts at its verb because the caller puts the file's name in front.
std::string SizeViolation(const ImageRules& r, int width, int height) {
    if (width == r.width && height == r.height) return "";
    return "is " + std::to_string(width) + " x " + std::to_string(height) + " pixels; " + r.name + " must be " +
           std::to_string(r.width) + " x " + std::to_string(r.height);
}

// Each pass covers the whole image before the next begins, so a bad alpha in the last row is
// reported ahead of a bad colour in the first. `alpha` must hold width x height entries, row by
// row.
std::string FirstViolation(const ImageRules& r, const Image565& image, const std::vector<std::uint8_t>& alpha) {
    const std::string size = SizeViolation(r, image.width, image.height);
    if (!size.empty()) return size;
    const auto alpha_at = [&](int x, int y) { return alpha[static_cast<std::size_t>(y) * image.width + x]; };
    const std::string opacity = FirstPixel(image, [&](int x, int y) -> std::string {
        const int a = alpha_at(x, y);
        if (a != 0 && a != 255) return "has alpha " + std::to_string(a) + ": alpha must be 0 or 255";
        if (a == 0 && !r.foreground) return "is transparent: only the foreground images font1 and splashes1 may be";
        // Opaque 0x07E0 is refused here, while 0x0FE0, the same with bit 11 set, passes.
        if (a == 255 && r.foreground && (image.at(x, y) & 0x0800) == 0)
            return "is opaque " + Hex(image.at(x, y)) +
                   " without the mask bit (bit 11): a foreground pixel is transparent 0 or has bit 11 set, "
                   "and opaque black is 0x0800";
        return "";
    });
    if (!opacity.empty()) return opacity;
    const std::string colour = FirstPixel(image, [&](int x, int y) -> std::string {
        const std::uint16_t p = image.at(x, y);
        if (r.red_zero && Red(p) != 0) return "is " + Hex(p) + ": red must be 0 throughout";
        // A pixel can break several colour laws at once; the order of these tests picks the one
        // reported.
        if (r.never_zero && p == 0) return "is 0: no pixel may be 0";
        if (r.on_sinus_ramp && !OnSinusRamp(p))
            return "is " + Hex(p) + ", off the slate-blue to yellow ramp (red t, green 2t or 2t + 1, blue 31 - t, t 6..31)";
        return "";
    });
    if (!colour.empty()) return colour;
    return FirstPixel(image, [&](int x, int y) -> std::string {
        // Comparing with the first tile, not the neighbouring one, keeps one-step differences from
        // adding up across repeats. With a tile 64 wide, x = 130 is checked against x = 2; pixels
        // inside the first tile meet themselves and pass.
        const int tx = x % r.tile_width, ty = y % r.tile_height;
        const std::uint16_t p = image.at(x, y), q = image.at(tx, ty);
        if (p == q || (r.tile_within_one_step && WithinOneStepOfGreenOrBlue(p, q))) return "";
        return "is " + Hex(p) + " but " + PixelName(tx, ty) + " is " + Hex(q) + ": " + TileLaw(r);
    });
}
