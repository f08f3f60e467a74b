// The font strip: sixty 32x32 slots in character-code order from the space,
// holding bold, angular capitals shaded like polished metal.
//
// Each glyph is a short list of outlines in slot coordinates (x to the
// right, y down, pixel edges at whole numbers): solid ones add to the glyph,
// cut ones take away from what came before, in order. A pixel belongs to the
// glyph when its centre ends up inside. Letters and digits fill columns 0-30
// and all 32 rows, leaving column 31 as the gap to the next character.
// Colour depends on the row alone, the same band of metal across every
// glyph, so a line of text reads as one polished bar.
#include "tools/art/painters.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr int kSlotSize = font1_height;

// Letter metrics: stems and bars, the middle bar's rows, and the corner cuts.
constexpr double kRight = 31;  // letters end at column 30
constexpr double kBottom = 32;
constexpr double kStem = 9;     // width of a vertical stroke
constexpr double kTopBar = 6;   // height of the top bar
constexpr double kFootBar = 7;  // height of the bottom bar
constexpr double kMidTop = 11;  // the middle bar covers rows 11-17
constexpr double kMidBottom = 18;
constexpr double kOuter = 6;  // chamfer of an outer corner
constexpr double kInner = 2;  // chamfer of a counter's corner
constexpr double kCentre = kRight / 2;
constexpr double kInnerRight = kRight - kStem;  // where the right stem starts

struct Point {
    double x, y;
};

struct Outline {
    bool cut;
    std::vector<Point> points;
};

using Glyph = std::vector<Outline>;

struct Corners {
    double top_left = 0, top_right = 0, bottom_right = 0, bottom_left = 0;
};

constexpr Corners Chamfered(double size) { return {size, size, size, size}; }

// The rectangle [x0, x1) x [y0, y1) with each corner cut off at 45 degrees.
std::vector<Point> Box(double x0, double y0, double x1, double y1, Corners c = {}) {
    return {{x0 + c.top_left, y0},     {x1 - c.top_right, y0},   {x1, y0 + c.top_right},   {x1, y1 - c.bottom_right},
            {x1 - c.bottom_right, y1}, {x0 + c.bottom_left, y1}, {x0, y1 - c.bottom_left}, {x0, y0 + c.top_left}};
}

Outline Add(std::vector<Point> points) { return {false, std::move(points)}; }
Outline Cut(std::vector<Point> points) { return {true, std::move(points)}; }

// The full letter cell with the given corners: most letters start from it
// and cut their counters and openings out.
Outline Cell(Corners c) { return Add(Box(0, 0, kRight, kBottom, c)); }

// The notch that splits two stacked bowls on one side of B, R and 8.
std::vector<Point> WaistNotch(bool right) {
    const double edge = right ? kRight : 0, depth = right ? kRight - 4 : 4;
    return {{edge, kMidTop + 1}, {depth, (kMidTop + kMidBottom) / 2}, {edge, kMidBottom - 1}};
}

// Mirrors an outline left to right about the letter cell's centre line.
std::vector<Point> Mirrored(std::vector<Point> points) {
    for (Point& p : points) p.x = kRight - p.x;
    return points;
}

// The left parenthesis, full height; the right one is its mirror image.
const std::vector<Point> kLeftParenthesis = {{13, 0},       {23, 0},       {17, 8}, {17, 24},
                                             {23, kBottom}, {13, kBottom}, {7, 24}, {7, 8}};

// The comma of ',' and ';', 11 columns wide from `left`: a block on rows
// 18-26 and a tail sweeping down and to the left.
Outline CommaHead(double left) { return Add(Box(left, 18, left + 11, 27, {2, 2, 0, 0})); }
Outline CommaTail(double left) { return Add({{left + 3, 27}, {left + 11, 27}, {left + 6, kBottom}, {left, kBottom}}); }

// The upper dot of ':' and ';'.
Outline UpperDot() { return Add(Box(10, 4, 21, 13, Chamfered(2))); }

// Even-odd test of a point against a closed polygon: counts the edges that
// cross the row y to the right of x. The side test is a cross product
// without division: every coordinate is a small multiple of 1/2, so each
// product is exact and a centre lying on an edge falls the same way on
// every compiler and processor.
bool Inside(const std::vector<Point>& polygon, double x, double y) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point a = polygon[i], b = polygon[j];
        if ((a.y > y) == (b.y > y)) continue;
        const double side = (x - a.x) * (b.y - a.y) - (y - a.y) * (b.x - a.x);
        if (b.y > a.y ? side < 0 : side > 0) inside = !inside;
    }
    return inside;
}

struct SlotArt {
    char code;
    Glyph glyph;
};

// Every slot that holds art: the 46 characters and the ornaments.
std::vector<SlotArt> SlotArtwork() {
    const double k = kOuter, c = kInner;
    return {
        {'A',
         {Cell({10, 10, 0, 0}), Cut(Box(kStem, kTopBar, kInnerRight, kMidTop, {c, c, 0, 0})),
          Cut(Box(kStem, kMidBottom, kInnerRight, kBottom))}},
        {'B',
         {Cell({0, k, k, 0}), Cut(Box(kStem, kTopBar, kInnerRight, kMidTop, {0, c, c, 0})),
          Cut(Box(kStem, kMidBottom, kInnerRight, kBottom - kFootBar, {0, c, c, 0})), Cut(WaistNotch(true))}},
        {'C', {Cell(Chamfered(k)), Cut(Box(kStem, kTopBar, kRight, kBottom - kFootBar, {c, 0, 0, c}))}},
        {'D',
         {Cell({0, k + 3, k + 3, 0}), Cut(Box(kStem, kTopBar, kInnerRight, kBottom - kFootBar, {0, c + 1, c + 1, 0}))}},
        {'E',
         {Cell({k, 0, 0, k}), Cut(Box(kStem, kTopBar, kRight, kMidTop, {c, 0, 0, 0})),
          Cut(Box(kStem, kMidBottom, kRight, kBottom - kFootBar, {0, 0, 0, c})),
          Cut(Box(kRight - 5, kMidTop, kRight, kMidBottom))}},
        {'F',
         {Cell({k, 0, 0, 0}), Cut(Box(kStem, kTopBar, kRight, kMidTop, {c, 0, 0, 0})),
          Cut(Box(kStem, kMidBottom, kRight, kBottom)), Cut(Box(kRight - 5, kMidTop, kRight, kMidBottom))}},
        {'G',
         {Cell(Chamfered(k)), Cut(Box(kStem, kTopBar, kRight, kMidTop, {c, 0, 0, 0})),
          Cut(Box(kStem, kMidTop, kCentre, kBottom - kFootBar, {0, 0, 0, c})),
          Cut(Box(kCentre - 1, kMidBottom, kInnerRight, kBottom - kFootBar, {0, 0, c, 0}))}},
        {'H',
         {Cell(Chamfered(k)), Cut(Box(kStem, 0, kInnerRight, kMidTop, {0, 0, c, c})),
          Cut(Box(kStem, kMidBottom, kInnerRight, kBottom, {c, c, 0, 0}))}},
        {'I', {Add(Box(10, 0, 21, kBottom, Chamfered(3)))}},
        {'J',
         {Cell(Chamfered(k)), Cut(Box(0, 0, kInnerRight, kMidBottom + 3, {0, 0, c, 0})),
          Cut(Box(kStem, kMidBottom, kInnerRight, kBottom - kFootBar, {0, 0, c, c}))}},
        {'K',
         {Add(Box(0, 0, kStem, kBottom, {k, 0, 0, k})), Add({{kStem - 1, 10},
                                                             {20, 0},
                                                             {kRight, 0},
                                                             {kRight, 1},
                                                             {17, 16},
                                                             {kRight, 31},
                                                             {kRight, kBottom},
                                                             {20, kBottom},
                                                             {kStem - 1, 22}})}},
        {'L', {Cell({k, 0, 0, k}), Cut(Box(kStem, 0, kRight, kBottom - kFootBar, {0, 0, 0, c}))}},
        {'M',
         {Cell({k, k, 0, 0}), Cut({{kStem + 2, 0}, {kInnerRight - 2, 0}, {kCentre, 8}}),
          Cut({{kStem, 10}, {kCentre, 22}, {kInnerRight, 10}, {kInnerRight, kBottom}, {kStem, kBottom}})}},
        {'N',
         {Cell({k, 0, k, 0}), Cut({{kStem, 0}, {kInnerRight, 0}, {kInnerRight, 19}}),
          Cut({{kStem, 13}, {kInnerRight, kBottom}, {kStem, kBottom}})}},
        {'O', {Cell(Chamfered(k)), Cut(Box(kStem, kTopBar, kInnerRight, kBottom - kFootBar, Chamfered(c)))}},
        {'P',
         {Cell({0, k, 0, 0}), Cut(Box(kStem, kTopBar, kInnerRight, kMidTop, {0, c, c, 0})),
          Cut(Box(kStem, kMidBottom, kRight, kBottom)), Cut(Box(kInnerRight, kMidBottom - 3, kRight, kMidBottom))}},
        {'Q',
         {Cell({k, k, 0, k}), Cut(Box(kStem, kTopBar, kInnerRight, kBottom - kFootBar, Chamfered(c))),
          Add({{14, 19}, {19, 15}, {kRight, 26}, {kRight, kBottom}, {26, kBottom}})}},
        {'R',
         {Cell({0, k, 0, 0}), Cut(Box(kStem, kTopBar, kInnerRight, kMidTop, {0, c, c, 0})), Cut(WaistNotch(true)),
          Cut({{kStem, kMidBottom}, {14, kMidBottom}, {20, kBottom}, {kStem, kBottom}})}},
        {'S',
         {Cell(Chamfered(k)), Cut(Box(kStem, kTopBar, kRight, kMidTop, {c, 0, 0, c})),
          Cut(Box(0, kMidBottom, kInnerRight, kBottom - kFootBar, {0, c, c, 0})),
          Cut(Box(kRight - 4, kTopBar, kRight, kTopBar + 2)),
          Add(Box(kInnerRight, kTopBar, kRight, kTopBar + 3, {0, 0, 2, 0}))}},
        {'T', {Add(Box(0, 0, kRight, kTopBar, {4, 4, 0, 0})), Add(Box(11, 0, 20, kBottom, {0, 0, 3, 3}))}},
        {'U', {Cell({0, 0, k, k}), Cut(Box(kStem, 0, kInnerRight, kBottom - kFootBar, {0, 0, c, c}))}},
        {'V',
         {Add({{0, 0}, {kRight, 0}, {kRight, 14}, {20, kBottom}, {11, kBottom}, {0, 14}}),
          Cut({{kStem, 0}, {kInnerRight, 0}, {kInnerRight, 11}, {kCentre, 23}, {kStem, 11}})}},
        {'W',
         {Cell({0, 0, k, k}), Cut({{kStem + 2, kBottom}, {kInnerRight - 2, kBottom}, {kCentre, 24}}),
          Cut({{kStem, 22}, {kCentre, 10}, {kInnerRight, 22}, {kInnerRight, 0}, {kStem, 0}})}},
        {'X',
         {Cell(Chamfered(3)), Cut({{kStem - 1, 0}, {kInnerRight + 1, 0}, {kCentre, 11}}),
          Cut({{kStem - 1, kBottom}, {kInnerRight + 1, kBottom}, {kCentre, 21}}),
          Cut({{0, kStem}, {11, 16}, {0, kBottom - kStem}}),
          Cut({{kRight, kStem}, {20, 16}, {kRight, kBottom - kStem}})}},
        {'Y',
         {Cell({3, 3, 0, 0}), Cut({{kStem, 0}, {kInnerRight, 0}, {kInnerRight, 5}, {kCentre, 13}, {kStem, 5}}),
          Cut({{0, 14}, {11, 21}, {11, kBottom}, {0, kBottom}}),
          Cut({{kRight, 14}, {20, 21}, {20, kBottom}, {kRight, kBottom}})}},
        {'Z',
         {Cell({k, 0, k, 0}), Cut({{0, kTopBar}, {19, kTopBar}, {0, 22}}),
          Cut({{kRight, 10}, {kRight, kBottom - kFootBar}, {12, kBottom - kFootBar}})}},
        {'0',
         {Cell(Chamfered(k + 2)), Cut(Box(kStem, kTopBar, kInnerRight, kBottom - kFootBar, Chamfered(c + 1))),
          Add({{kInnerRight - 5, kTopBar},
               {kInnerRight, kTopBar},
               {kInnerRight, kTopBar + 5},
               {kStem + 5, kBottom - kFootBar},
               {kStem, kBottom - kFootBar},
               {kStem, kBottom - kFootBar - 5}})}},
        {'1', {Add(Box(12, 0, 21, kBottom, {0, 0, 2, 2})), Add(Box(4, 0, 12, 9, {5, 0, 0, 2}))}},
        {'2',
         {Cell({k, k, 0, 0}), Cut(Box(0, kTopBar, kInnerRight, kMidTop, {0, 0, c, 0})),
          Cut(Box(kStem, kMidBottom, kRight, kBottom - kFootBar, {c, 0, 0, 0}))}},
        {'3',
         {Cell(Chamfered(k)), Cut(Box(0, kTopBar, kInnerRight, kMidTop, {0, 0, c, 0})),
          Cut(Box(0, kMidBottom, kInnerRight, kBottom - kFootBar, {0, c, 0, 0})), Cut(Box(0, kMidTop, 7, kMidBottom))}},
        {'4',
         {Cell({k, 0, 0, 0}), Cut(Box(kStem, 0, kInnerRight, kMidTop, {0, 0, c, c})),
          Cut(Box(0, kMidBottom, kInnerRight, kBottom, {0, c, 0, 0}))}},
        {'5',
         {Cell({0, 0, k, k}), Cut(Box(kStem, kTopBar, kRight, kMidTop, {c, 0, 0, c})),
          Cut(Box(0, kMidBottom, kInnerRight, kBottom - kFootBar, {0, c, c, 0}))}},
        {'6',
         {Cell(Chamfered(k)), Cut(Box(kStem, kTopBar, kRight, kMidTop, {c, 0, 0, 0})),
          Cut(Box(kStem, kMidBottom, kInnerRight, kBottom - kFootBar, Chamfered(c)))}},
        {'7',
         {Add(Box(0, 0, kRight, kTopBar, {k, 0, 0, 0})),
          Add({{kInnerRight, kTopBar}, {kRight, kTopBar}, {20, kBottom}, {11, kBottom}})}},
        {'8',
         {Cell(Chamfered(k)), Cut(Box(kStem, kTopBar, kInnerRight, kMidTop, Chamfered(c))),
          Cut(Box(kStem, kMidBottom, kInnerRight, kBottom - kFootBar, Chamfered(c))), Cut(WaistNotch(true)),
          Cut(WaistNotch(false))}},
        {'9',
         {Cell(Chamfered(k)), Cut(Box(kStem, kTopBar, kInnerRight, kMidTop, Chamfered(c))),
          Cut(Box(0, kMidBottom, kInnerRight, kBottom - kFootBar, {0, 0, c, 0}))}},
        {'!', {Add({{11, 0}, {21, 0}, {20, 20}, {12, 20}}), Add(Box(11, 23, 21, 30, Chamfered(2)))}},
        {'\'', {Add(Box(16, 0, 27, 8, {2, 2, 0, 0})), Add({{19, 8}, {27, 8}, {21, 14}, {16, 14}})}},
        {'(', {Add(kLeftParenthesis)}},
        {')', {Add(Mirrored(kLeftParenthesis))}},
        {',', {CommaHead(9), CommaTail(9)}},
        {'-', {Add(Box(2, 10, 26, 21, Chamfered(3)))}},
        {'.', {Add(Box(9, 21, 20, kBottom, Chamfered(3)))}},
        {':', {UpperDot(), Add(Box(10, 18, 21, 27, Chamfered(2)))}},
        {';', {UpperDot(), CommaHead(10), CommaTail(10)}},
        {'?',
         {Add(Box(0, 0, kRight, kTopBar, {k, k, 0, 0})), Add(Box(kInnerRight, 0, kRight, 17, {0, k, k, 0})),
          Add(Box(11, 10, kRight - 3, 17)), Add(Box(11, 10, 20, 21)), Add(Box(11, 24, 20, kBottom, Chamfered(2)))}},
        // Ornaments in the slots of codes no message uses: a cut gem, a
        // medallion, an arrow key, a shield and a star badge.
        {'"',
         {Cell(Chamfered(10)),
          Cut({{kCentre - 0.5, 0}, {kCentre + 0.5, 0}, {kCentre + 0.5, kBottom}, {kCentre - 0.5, kBottom}}),
          Cut({{0, 15.5}, {kRight, 15.5}, {kRight, 16.5}, {0, 16.5}}), Add(Box(11, 11, 20, 21, Chamfered(3)))}},
        {'#',
         {Cell(Chamfered(k)), Cut(Box(5, 5, kRight - 5, kBottom - 5, Chamfered(4))),
          Add(Box(7, 7, kRight - 7, kBottom - 7, Chamfered(3)))}},
        {'$', {Cell(Chamfered(k)), Cut({{8, 6}, {13, 6}, {23, 16}, {13, 26}, {8, 26}, {18, 16}})}},
        {'%',
         {Add({{0, 0}, {kRight, 0}, {kRight, 19}, {kCentre, kBottom}, {0, 19}}),
          Cut({{0, 9}, {kCentre, 18}, {kRight, 9}, {kRight, 12}, {kCentre, 21}, {0, 12}})}},
        {'&',
         {Cell(Chamfered(9)),
          Cut({{kCentre, 3}, {19, 13}, {28, 16}, {19, 19}, {kCentre, 29}, {12, 19}, {3, 16}, {12, 13}}),
          Add(Box(12, 13, 19, 19, Chamfered(2)))}},
    };
}

// The metal, row by row: a light top edge, green brightening towards the
// middle, a dark band, light grey-pink below it and a dark bottom edge.
// Every red level is odd, so every colour carries the mask bit.
constexpr std::uint16_t kRowColour[kSlotSize] = {
    Rgb565(29, 63, 27), Rgb565(23, 59, 19),                                        // top edge
    Rgb565(3, 30, 5),   Rgb565(3, 30, 5),   Rgb565(5, 36, 5),   Rgb565(5, 36, 5),  // green
    Rgb565(7, 42, 5),   Rgb565(7, 42, 5),   Rgb565(11, 48, 5),  Rgb565(11, 48, 5),
    Rgb565(15, 53, 5),  Rgb565(15, 53, 5),  Rgb565(19, 58, 7),  Rgb565(19, 58, 7),
    Rgb565(23, 62, 9),  Rgb565(23, 62, 9),  Rgb565(23, 62, 9),  Rgb565(27, 63, 17),  // the glint above the band
    Rgb565(5, 19, 7),   Rgb565(3, 14, 5),   Rgb565(5, 19, 7),                        // dark band
    Rgb565(29, 57, 27), Rgb565(29, 57, 27), Rgb565(29, 57, 27),                      // grey-pink
    Rgb565(27, 50, 24), Rgb565(27, 50, 24), Rgb565(27, 50, 24), Rgb565(23, 42, 21),
    Rgb565(23, 42, 21), Rgb565(23, 42, 21), Rgb565(9, 14, 9),   Rgb565(9, 14, 9),  // bottom edge
};

}  // namespace

Image565 PaintFont1() {
    Image565 strip("font1", font1_width, font1_height, true);
    for (const SlotArt& art : SlotArtwork()) {
        const int left = (art.code - ' ') * kSlotSize;
        for (int y = 0; y < kSlotSize; ++y) {
            for (int x = 0; x < kSlotSize; ++x) {
                bool on = false;
                for (const Outline& outline : art.glyph)
                    if (Inside(outline.points, x + 0.5, y + 0.5)) on = !outline.cut;
                strip.at(left + x, y) = on ? kRowColour[y] : 0;
            }
        }
    }
    return strip;
}
