// PNG reading and writing for the art generator, the asset compiler and
// the renderer, through libpng's simplified API (which reports failure by
// return value rather than by longjmp). A PNG is encoded in memory and
// written through an OutputFile, so that a write failure names the file
// and the system's reason. A PNG is read whole into memory from a regular
// file, opened without waiting (a FIFO would hold the reader until a
// writer came), and its gamma and colour-space chunks are dropped before
// libpng sees them: libpng would convert the samples to sRGB by them, and
// the samples as stored are the image.
#include "hosted/png565.h"

#include "any_display/bit_replication.h"
#include "any_display/frame_widening.h"
#include "hosted/file_kind.h"
#include "hosted/output_file.h"
#include "hosted/quoted_path.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// The pixels of libpng's 8-bit RGB and RGBA rows: bytes R, G, B (and A).
constexpr PixelFormat kPngRgb = {24, {0, 8}, {8, 8}, {16, 8}};
constexpr PixelFormat kPngRgba = {32, {0, 8}, {8, 8}, {16, 8}, false, {24, 8}};
constexpr std::size_t kRgbaBytes = kPngRgba.bits_per_pixel / 8;

std::string LibpngMessage(const png_image& png) { return png.message[0] != '\0' ? png.message : "unknown error"; }

// The rows of `image` at `scale`, widened; a foreground's pixel 0 with
// alpha 0.
std::vector<png_byte> WidenedRows(const Image565& image, unsigned scale) {
    const PixelFormat& format = image.foreground ? kPngRgba : kPngRgb;
    const std::size_t bytes = format.bits_per_pixel / 8, width = image.width * std::size_t{scale},
                      height = image.height * std::size_t{scale};
    std::vector<png_byte> rows(width * height * bytes);
    const auto widening = std::make_unique<FrameWidening>(format, scale);
    widening->Draw(image.pixels.data(), image.width, image.height, rows.data(), width * bytes);
    if (image.foreground)
        for (std::size_t y = 0; y < height; ++y)
            for (std::size_t x = 0; x < width; ++x)
                if (image.at(static_cast<int>(x / scale), static_cast<int>(y / scale)) == 0)
                    rows[(y * width + x) * bytes + format.alpha.offset / 8] = 0;
    return rows;
}

// The demo's pixel whose widening is nearest below the colour of the RGBA
// pixel at `rgba`: the top bits of each channel.
std::uint16_t NarrowedPixel(const png_byte* rgba) {
    const PixelChannel from[] = {kPngRgba.red, kPngRgba.green, kPngRgba.blue};
    const PixelChannel to[] = {kDemoPixelFormat.red, kDemoPixelFormat.green, kDemoPixelFormat.blue};
    unsigned pixel = 0;
    for (int c = 0; c < 3; ++c)
        pixel |= ReplicatedBits(rgba[from[c].offset / 8], from[c].length, to[c].length) << to[c].offset;
    return static_cast<std::uint16_t>(pixel);
}

std::string EncodePng565(const Image565& image, unsigned scale, std::vector<std::uint8_t>& encoded) {
    const std::vector<png_byte> rows = WidenedRows(image, scale);
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width * scale);
    png.height = static_cast<png_uint_32>(image.height * scale);
    png.format = image.foreground ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    encoded.resize(size);
    if (png_image_write_to_memory(&png, encoded.data(), &size, 0, rows.data(), 0, nullptr)) {
        encoded.resize(size);
        return {};
    }
    const std::string reason = LibpngMessage(png);
    png_image_free(&png);
    return "cannot encode a PNG: " + reason;
}

// Reads the regular file at `path` whole. Returns an empty string or why
// it cannot be read.
std::string ReadRegularFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    struct stat status {};
    std::string problem;
    if (fstat(fd, &status) != 0)
        problem = std::strerror(errno);
    else if (!S_ISREG(status.st_mode))
        problem = std::string("it is ") + FileKindName(status.st_mode) + ", not a PNG file";
    bytes.clear();
    std::array<std::uint8_t, 65536> block;
    while (problem.empty()) {
        const ssize_t got = read(fd, block.data(), block.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) problem = std::strerror(errno);
        if (got <= 0) break;
        bytes.insert(bytes.end(), block.begin(), block.begin() + got);
    }
    close(fd);
    return problem;
}

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// Drops the gAMA, sRGB and iCCP chunks of a PNG in memory. Each chunk is
// its data's length (4 bytes), its type (4), the data and a checksum (4)
// after the 8-byte signature; what is not a well-formed chunk is left for
// libpng to refuse.
void DropColourSpaceChunks(std::vector<std::uint8_t>& png) {
    constexpr std::size_t kSignature = 8, kFraming = 12;
    std::size_t kept = kSignature, at = kSignature;
    while (at + kFraming <= png.size()) {
        const std::size_t length = BigEndian32(&png[at]);
        if (length > png.size() - at - kFraming) break;
        const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const std::size_t size = length + kFraming;
        if (type != "gAMA" && type != "sRGB" && type != "iCCP") {
            std::memmove(&png[kept], &png[at], size);
            kept += size;
        }
        at += size;
    }
    if (kept == at) return;
    std::memmove(&png[kept], &png[at], png.size() - at);
    png.resize(kept + png.size() - at);
}

}  // namespace

std::string WritePng565(const Image565& image, OutputFile& file, unsigned scale) {
    std::vector<std::uint8_t> encoded;
    const std::string error = EncodePng565(image, scale, encoded);
    return error.empty() ? file.Write(encoded.data(), encoded.size()) : error;
}

std::string WritePng565(const Image565& image, const std::string& path, OutputFile::Replacing replacing,
                        unsigned scale) {
    OutputFile file(path, replacing);
    std::string error = file.Open();
    if (error.empty()) error = WritePng565(image, file, scale);
    return error.empty() ? file.Commit() : error;
}

std::string ReadPng565(const std::string& path, Image565& image, std::vector<std::uint8_t>& alpha,
                       const PngSizeCheck& check_size) {
    const std::string shown = QuotedPath(path);
    std::vector<std::uint8_t> bytes;
    if (const std::string problem = ReadRegularFile(path, bytes); !problem.empty())
        return "cannot read " + shown + ": " + problem;
    if (bytes.empty()) return "cannot read " + shown + ": the file is empty";
    DropColourSpaceChunks(bytes);
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        const std::string reason = LibpngMessage(png);
        png_image_free(&png);
        return "cannot read " + shown + ": " + reason;
    }
    if (check_size) {
        const std::string complaint = check_size(static_cast<int>(png.width), static_cast<int>(png.height));
        if (!complaint.empty()) {
            png_image_free(&png);
            return shown + ": " + complaint;
        }
    }
    if ((png.format & PNG_FORMAT_FLAG_LINEAR) != 0 || (png.format & PNG_FORMAT_FLAG_COLOR) == 0) {
        png_image_free(&png);
        return shown + " must be an 8-bit RGB or RGBA PNG";
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.foreground = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
        const std::string reason = LibpngMessage(png);
        png_image_free(&png);
        return "cannot read " + shown + ": " + reason;
    }
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    alpha.assign(image.pixels.size(), 255);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const png_byte* in = &rgba[i * kRgbaBytes];
        alpha[i] = in[kPngRgba.alpha.offset / 8];
        if (alpha[i] != 0) image.pixels[i] = NarrowedPixel(in);
    }
    // Exact where widening the pixels read gives back the colours stored
    // (the bytes before the alpha).
    std::vector<png_byte> widened(rgba.size());
    const auto widening = std::make_unique<FrameWidening>(kPngRgba, 1);
    widening->Draw(image.pixels.data(), image.width, image.height, widened.data(), image.width * kRgbaBytes);
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        if (alpha[i] != 0 && std::memcmp(&rgba[i * kRgbaBytes], &widened[i * kRgbaBytes], kRgbaBytes - 1) != 0)
            return shown + ": pixel (" + std::to_string(i % image.width) + ", " + std::to_string(i / image.width) +
                   ") is not an exact RGB565 colour";
    return {};
}
