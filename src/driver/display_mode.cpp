// Reading and naming a framebuffer's display mode, and the check of the
// demo's own.
#include "driver/display_mode.h"

#include "any_display/colour_ramps.h"
#include "screen/screen.h"

namespace {

// Judges what a framebuffer reports in its two kernel structures, and puts each refusal into one
// line of text. ReadDisplayMode accepts a range of modes: it goes from the kind of mode through
// pixel size, channels and visible area to line length and memory, stopping at the first failure,
// and the later arithmetic relies on the earlier checks. FramebufferModeMatches accepts one mode
// alone, comparing the reported numbers with kDemoMode. AppendPixelFormatName stands apart and
// derives a name from the channels' positions.
constexpr const char* kWanted = "; playfield-fb draws true-colour and direct-colour modes of 16, 24 or 32 bpp";

const char* TypeName(unsigned type) {
    switch (type) {
    case FB_TYPE_PLANES: return "planar";
    case FB_TYPE_INTERLEAVED_PLANES: return "interleaved-planes";
    case FB_TYPE_TEXT: return "text";
    case FB_TYPE_VGA_PLANES: return "VGA planar";
    case FB_TYPE_FOURCC: return "FOURCC";
    }
    return nullptr;
}

const char* VisualName(unsigned visual) {
    switch (visual) {
    case FB_VISUAL_MONO01:
    case FB_VISUAL_MONO10: return "monochrome";
    case FB_VISUAL_PSEUDOCOLOR: return "palette";
    case FB_VISUAL_STATIC_PSEUDOCOLOR: return "fixed-palette";
    case FB_VISUAL_FOURCC: return "FOURCC";
    }
    return nullptr;
}

// What kind of mode it is, where it is not one the demo can be drawn in;
// null where it is.
const char* UnusableKind(const fb_var_screeninfo& variable, const fb_fix_screeninfo& fixed) {
    // The type is tested before the visual, so a planar device with a palette is reported as
    // planar.
    if (fixed.type != FB_TYPE_PACKED_PIXELS) return TypeName(fixed.type) ? TypeName(fixed.type) : "unknown-type";
    if (fixed.visual != FB_VISUAL_TRUECOLOR && fixed.visual != FB_VISUAL_DIRECTCOLOR)
        return VisualName(fixed.visual) ? VisualName(fixed.visual) : "unknown-visual";
    // The kernel interface uses 0 for colour and 1 for greyscale here; a larger value is a FOURCC
    // code.
    if (variable.grayscale == 1) return "greyscale";
    if (variable.grayscale != 0) return "FOURCC";
    return nullptr;
}

bool FitsThePixel(const PixelChannel& channel, unsigned bits_per_pixel) {
    // The offset is tested first so that the subtraction cannot wrap below 0; adding offset and
    // length instead could overflow on a driver's odd numbers. In 16 bits, offset 11 with length 5
    // just fits (5 <= 16 - 11), offset 12 does not.
    return channel.length >= 1 && channel.offset < bits_per_pixel && channel.length <= bits_per_pixel - channel.offset;
}

PixelChannel ChannelOf(const fb_bitfield& field) { return {field.offset, field.length}; }

void DescribeChannels(MessageLine& line, const PixelFormat& f) {
    line << "red " << f.red.offset << "/" << f.red.length << ", green " << f.green.offset << "/" << f.green.length
         << ", blue " << f.blue.offset << "/" << f.blue.length;
}

// A mode as the check compares it.
struct Mode {
    unsigned width, height, bits_per_pixel;
    PixelChannel red, green, blue;
    unsigned line_bytes;
    unsigned pan_x, pan_y;
};

// Filled by position, so the order must follow Mode's members; the two zeros at the end are the
// pan, which puts the picture at the start of the memory.
constexpr Mode kDemoMode = {
    kScreenWidth,         kScreenHeight,          kDemoPixelFormat.bits_per_pixel, kDemoPixelFormat.red,
    kDemoPixelFormat.green, kDemoPixelFormat.blue, kScreenStrideBytes,              0,
    0,
};

bool SameMode(const Mode& a, const Mode& b) {
    return a.width == b.width && a.height == b.height && a.bits_per_pixel == b.bits_per_pixel && a.red == b.red &&
           a.green == b.green && a.blue == b.blue && a.line_bytes == b.line_bytes && a.pan_x == b.pan_x &&
           a.pan_y == b.pan_y;
}

void Describe(MessageLine& line, const Mode& m) {
    line << m.width << "x" << m.height << " at " << m.bits_per_pixel << " bpp (red " << m.red.offset << "/"
         << m.red.length << ", green " << m.green.offset << "/" << m.green.length << ", blue " << m.blue.offset
         << "/" << m.blue.length << "), " << m.line_bytes << "-byte lines";
    if (m.pan_x != 0 || m.pan_y != 0) line << ", panned to " << m.pan_x << "," << m.pan_y;
}


}  // namespace

bool ReadDisplayMode(const fb_var_screeninfo& variable, const fb_fix_screeninfo& fixed, DisplayMode& mode,
                     MessageLine& reason) {
    if (const char* kind = UnusableKind(variable, fixed)) {
        reason << "the display is in a " << kind << " mode at " << variable.bits_per_pixel << " bpp" << kWanted;
        return false;
    }
    const unsigned bpp = variable.bits_per_pixel;
    // Past this test a pixel is a whole number of bytes, so bpp / 8 below is exact, and the
    // 32-entry arrays of AppendPixelFormatName are large enough for the format.
    if (bpp != 16 && bpp != 24 && bpp != 32) {
        reason << "the display is at " << bpp << " bpp" << kWanted;
        return false;
    }
    // From here `mode` is written while the checks go on, so after a false return it may hold
    // parts of a refused mode.
    mode.format = {bpp, ChannelOf(variable.red), ChannelOf(variable.green), ChannelOf(variable.blue),
                   fixed.visual == FB_VISUAL_DIRECTCOLOR};
    const PixelFormat& format = mode.format;
    if (!FitsThePixel(format.red, bpp) || !FitsThePixel(format.green, bpp) || !FitsThePixel(format.blue, bpp)) {
        reason << "the display's channels (";
        DescribeChannels(reason, format);
        reason << ") do not fit its pixel of " << bpp << " bits";
        return false;
    }
    // Each map of ColourRamps has room for 2 to the kLargestRampBits entries, and FillColourRamps
    // does not check, so a wider channel would make it write past them. True-colour modes are not
    // held to this limit.
    if (format.direct_colour && (format.red.length > kLargestRampBits || format.green.length > kLargestRampBits ||
                                 format.blue.length > kLargestRampBits)) {
        reason << "the display is in a direct-colour mode with channels of more than " << kLargestRampBits
               << " bits (";
        DescribeChannels(reason, format);
        reason << ")";
        return false;
    }
    mode.width = variable.xres;
    mode.height = variable.yres;
    // This also guarantees that LargestScale gives at least 1 and that `mode.height - 1` below
    // cannot wrap.
    if (mode.width < kScreenWidth || mode.height < kScreenHeight) {
        reason << "the visible area is " << mode.width << "x" << mode.height << "; the demo needs "
               << unsigned{kScreenWidth} << "x" << unsigned{kScreenHeight} << " at least";
        return false;
    }
    mode.line_bytes = fixed.line_length;
    mode.x_offset = variable.xoffset;
    mode.y_offset = variable.yoffset;
    mode.virtual_height = variable.yres_virtual;
    mode.memory_bytes = fixed.smem_len;
    mode.y_pan_step = fixed.ypanstep;
    // A driver's numbers may be anything: each sum of two 32-bit numbers
    // and each product of one with a pixel's bytes fits 64 bits, but the
    // area's rows times its line length need not, so the rows are compared
    // with what the memory holds instead. The line is at least row_end
    // bytes long, and row_end is not 0.
    const unsigned long long row_end = (static_cast<unsigned long long>(mode.x_offset) + mode.width) * (bpp / 8);
    if (row_end > mode.line_bytes) {
        reason << "its lines of " << mode.line_bytes << " bytes are too short for " << mode.width << " pixels of "
               << bpp << " bits from column " << mode.x_offset;
        return false;
    }
    const unsigned long long rows_after_the_first = static_cast<unsigned long long>(mode.y_offset) + mode.height - 1;
    // The last visible row needs only row_end bytes, not a whole line. For 320x240 at 16 bpp with
    // 640-byte lines, 153600 bytes leave room for (153600 - 640) / 640 = 239 rows after the first,
    // just enough; one byte less leaves 238. The first test keeps the subtraction from wrapping.
    if (row_end > mode.memory_bytes || rows_after_the_first > (mode.memory_bytes - row_end) / mode.line_bytes) {
        reason << "the device has memory for " << mode.memory_bytes << " bytes, short of its visible area "
               << mode.width << "x" << mode.height << " from row " << mode.y_offset;
        return false;
    }
    return true;
}

void AppendPixelFormatName(MessageLine& line, const PixelFormat& format) {
    const PixelChannel* const channels[] = {&format.red, &format.green, &format.blue};
    constexpr char kLetters[] = "RGB";
    // Which channel each bit belongs to, from the top bit down, as runs.
    char letters[32];
    unsigned lengths[32];
    int runs = 0;
    for (unsigned bit = format.bits_per_pixel; bit-- > 0;) {
        char owner = 'X';
        // There is no early exit: where channels overlap, the later one in the order red, green,
        // blue owns the bit.
        for (int c = 0; c < 3; ++c)
            if (bit >= channels[c]->offset && bit - channels[c]->offset < channels[c]->length) owner = kLetters[c];
        if (runs > 0 && letters[runs - 1] == owner) {
            ++lengths[runs - 1];
        } else {
            letters[runs] = owner;
            lengths[runs++] = 1;
        }
    }
    char name[33];
    // In 16 bits, red 10/5, green 5/5 and blue 0/5 give the runs X1, R5, G5, B5; with the letters
    // first and the widths after them, that reads XRGB1555.
    for (int r = 0; r < runs; ++r) name[r] = letters[r];
    name[runs] = '\0';
    line << name;
    for (int r = 0; r < runs; ++r) line << lengths[r];
}


bool FramebufferModeMatches(const fb_var_screeninfo& variable, const fb_fix_screeninfo& fixed,
                            MessageLine& complaint) {
    const Mode found = {
        variable.xres,          variable.yres,       variable.bits_per_pixel, ChannelOf(variable.red),
        ChannelOf(variable.green), ChannelOf(variable.blue), fixed.line_length,    variable.xoffset,
        variable.yoffset,
    };
    // This asks for equality, not fit: a 320x240 RGB565 display with longer lines or a pan is
    // refused here, though ReadDisplayMode can accept it.
    if (SameMode(found, kDemoMode)) return true;
    complaint << "the display is in mode ";
    Describe(complaint, found);
    complaint << "; the demo needs ";
    Describe(complaint, kDemoMode);
    return false;
}
