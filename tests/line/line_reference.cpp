// Per-channel reference forms of the scanline primitives.
#include "tests/line/line_reference.h"

namespace {

struct Channels {
    int red, green, blue;
};

// Red takes the top five bits, green the middle six and blue the low five: 0x1234 unpacks to red
// 2, green 17, blue 20.
Channels Unpack(std::uint16_t p) { return {p >> 11, (p >> 5) & 63, p & 31}; }

// Nothing is masked here, so red and blue must lie in 0..31 and green in 0..63, or they spill into
// the neighbouring channel.
std::uint16_t Pack(Channels c) {
    return static_cast<std::uint16_t>((c.red << 11) | (c.green << 5) | c.blue);
}

// Each operand is halved before the sum, so 1 + 1 gives 0 and the largest results are 30, 62 and
// 30, which always fit Pack.
std::uint16_t AddPixel(std::uint16_t a, std::uint16_t b) {
    Channels x = Unpack(a), y = Unpack(b);
    return Pack({x.red / 2 + y.red / 2, x.green / 2 + y.green / 2, x.blue / 2 + y.blue / 2});
}

// The bias of half the range keeps results within 1..31 for red and blue and 1..63 for green, so
// no clamping is needed.
std::uint16_t SubPixel(std::uint16_t a, std::uint16_t b) {
    Channels x = Unpack(a), y = Unpack(b);
    return Pack({16 + x.red / 2 - y.red / 2, 32 + x.green / 2 - y.green / 2, 16 + x.blue / 2 - y.blue / 2});
}

// The pairing matters because every level truncates: channel values 2, 2, 0, 0 give 1, but 2, 0,
// 2, 0 give 0.
std::uint16_t Add4Pixel(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
    return AddPixel(AddPixel(a, b), AddPixel(c, d));
}

// The flag is also red's lowest bit, so 0xF7FF, with red 30, counts as transparent.
bool Opaque(std::uint16_t p) { return (p & 0x0800) != 0; }
bool MixFlag(std::uint16_t p) { return (p & 0x0020) != 0; }

}  // namespace

Line ReferenceLine(LineOp op, const Line& a, const Line& b) {
    const Line in[] = {a, b};
    return ReferenceLine(op, in);
}

Line ReferenceLine(LineOp op, std::span<const Line> in) {
    const Line& a = in[0];
    // Bound before the switch even for the shifters, which is why `in` needs two lines.
    const Line& b = in[1];
    Line out{};
    switch (op) {
        case LineOp::Add:
            for (int i = 0; i < 320; ++i) out[i] = AddPixel(a[i], b[i]);
            break;
        case LineOp::Add4:
            for (int i = 0; i < 320; ++i) out[i] = Add4Pixel(a[i], b[i], in[2][i], in[3][i]);
            break;
        case LineOp::Add8:
            for (int i = 0; i < 320; ++i) {
                out[i] = AddPixel(Add4Pixel(a[i], b[i], in[2][i], in[3][i]),
                                  Add4Pixel(in[4][i], in[5][i], in[6][i], in[7][i]));
            }
            break;
        case LineOp::Sub:
            for (int i = 0; i < 320; ++i) out[i] = SubPixel(a[i], b[i]);
            break;
        case LineOp::MaskFgBg:
            for (int i = 0; i < 320; ++i) out[i] = Opaque(a[i]) ? a[i] : b[i];
            break;
        case LineOp::MAdd_MixFgBg:
        case LineOp::MSub_MixFgBg:
            for (int i = 0; i < 320; i += 2) {
                // The pair's second pixel decides for both, and the mix flag is tested before the
                // mask bit.
                std::uint16_t odd = a[i + 1];
                for (int k = i; k < i + 2; ++k) {
                    if (MixFlag(odd)) out[k] = b[k];
                    else if (Opaque(odd)) out[k] = a[k];
                    else out[k] = op == LineOp::MAdd_MixFgBg ? AddPixel(a[k], b[k]) : SubPixel(a[k], b[k]);
                }
            }
            break;
        case LineOp::ShiftLeft:
        case LineOp::ShiftLeft2x:
        case LineOp::ShiftLeft4x: {
            int n = op == LineOp::ShiftLeft ? 1 : op == LineOp::ShiftLeft2x ? 2 : 4;
            // The last n pixels keep the zeros `out` was initialised with.
            for (int i = 0; i < 320 - n; ++i) out[i] = a[i + n];
            break;
        }
    }
    return out;
}
