// PNG reading and writing for the art generator, the asset compiler and
// the renderer, through libpng's simplified API (which reports failure by
// return value rather than by longjmp). A PNG is encoded in memory and
// written through an OutputFile, so that a write failure names the file
// and the system's reason.
#include "files/png565.h"

#include "files/output_file.h"

#include <png.h>

#include <cstring>

namespace {

// Converts between RGB565 images and 8-bit PNGs. Writing widens each pixel to 8 bits a channel,
// encodes the whole PNG in memory and hands the bytes to an OutputFile; reading checks the size
// and format from the header, decodes to RGBA and narrows each pixel back. Widening repeats a
// channel's top bits in its low ones, and reading uses the same widening to detect colours that
// RGB565 cannot hold. Functions return a message, empty on success.
std::uint8_t Widen5(int v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
// The top bits fill the gap so that the range ends meet: 63 becomes 252 | 3 = 255, and 0 stays 0.
std::uint8_t Widen6(int v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

std::string LibpngMessage(const png_image& png) { return png.message[0] != '\0' ? png.message : "unknown error"; }

std::string EncodePng565(const Image565& image, std::vector<std::uint8_t>& encoded) {
    const int channels = image.foreground ? 4 : 3;
    std::vector<png_byte> rgba(image.pixels.size() * channels);
    png_byte* out = rgba.data();
    for (const std::uint16_t p : image.pixels) {
        *out++ = Widen5(p >> 11);
        *out++ = Widen6((p >> 5) & 63);
        *out++ = Widen5(p & 31);
        // In a foreground image the pixel value 0 stands for transparent, and every other value is
        // opaque.
        if (image.foreground) *out++ = p == 0 ? 0 : 255;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = image.foreground ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    // The buffer starts at libpng's upper bound for the encoded size and is cut to the actual size
    // after the write.
    encoded.resize(size);
    if (png_image_write_to_memory(&png, encoded.data(), &size, 0, rgba.data(), 0, nullptr)) {
        encoded.resize(size);
        return {};
    }
    const std::string reason = LibpngMessage(png);
    png_image_free(&png);
    return "cannot encode a PNG: " + reason;
}

}  // namespace

// Neither opens nor commits the file: the caller must do Open before and Commit after.
std::string WritePng565(const Image565& image, OutputFile& file) {
    std::vector<std::uint8_t> encoded;
    const std::string error = EncodePng565(image, encoded);
    return error.empty() ? file.Write(encoded.data(), encoded.size()) : error;
}

std::string WritePng565(const Image565& image, const std::string& path, OutputFile::Replacing replacing) {
    OutputFile file(path, replacing);
    std::string error = file.Open();
    if (error.empty()) error = WritePng565(image, file);
    return error.empty() ? file.Commit() : error;
}

std::string ReadPng565(const std::string& path, Image565& image, std::vector<std::uint8_t>& alpha,
                       const PngSizeCheck& check_size) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        const std::string reason = LibpngMessage(png);
        png_image_free(&png);
        return "cannot read " + path + ": " + reason;
    }
    if (check_size) {
        // Runs on the header's dimensions, so an unwanted size is refused before memory for the
        // pixels is allocated.
        const std::string complaint = check_size(static_cast<int>(png.width), static_cast<int>(png.height));
        if (!complaint.empty()) {
            png_image_free(&png);
            return path + ": " + complaint;
        }
    }
    // The linear flag marks a 16-bit source, and a missing colour flag a greyscale one.
    if ((png.format & PNG_FORMAT_FLAG_LINEAR) != 0 || (png.format & PNG_FORMAT_FLAG_COLOR) == 0) {
        png_image_free(&png);
        return path + " must be an 8-bit RGB or RGBA PNG";
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    // Must be read before the format is overwritten with RGBA, which has the alpha flag whatever
    // the source had.
    image.foreground = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
        const std::string reason = LibpngMessage(png);
        png_image_free(&png);
        return "cannot read " + path + ": " + reason;
    }
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    alpha.assign(image.pixels.size(), 255);
    std::string problem;
    const png_byte* in = rgba.data();
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x, in += 4) {
            alpha[static_cast<std::size_t>(y) * image.width + x] = in[3];
            // A fully transparent pixel keeps the value 0, and its hidden colour is not checked.
            if (in[3] == 0) continue;
            const int r = in[0] >> 3, g = in[1] >> 2, b = in[2] >> 3;
            // Red 132 narrows to 16 and widens back to 132, so it is exact; red 130 also narrows
            // to 16 and is reported. Only the first such pixel is named, but the whole image is
            // still filled.
            if ((in[0] != Widen5(r) || in[1] != Widen6(g) || in[2] != Widen5(b)) && problem.empty())
                problem = path + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                          ") is not an exact RGB565 colour";
            image.at(x, y) = Rgb565(r, g, b);
        }
    return problem;
}
