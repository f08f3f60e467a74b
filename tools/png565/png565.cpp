// PNG reading and writing for the art generator, the asset compiler and
// the renderer.
#include "png565/png565.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Converts between 16-bit 5-6-5 images and 8-bit RGB or RGBA PNG files through libpng. Writing
// widens each channel by repeating its top bits; reading narrows it again and checks that widening
// gives back the same byte. Foreground images are stored with alpha, and in them pixel value 0
// means transparent. Failures come back as messages, with libpng's own errors arriving by longjmp
// at each function's setjmp.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132, so full intensity stays full and a right
// shift by 3 recovers the value.
std::uint8_t Widen5(int v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
std::uint8_t Widen6(int v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

}  // namespace

std::string WritePng565(const Image565& image, const std::string& path) {
    const std::string temporary = path + ".part";
    File file(std::fopen(temporary.c_str(), "wb"));
    if (!file) return "cannot write " + temporary + ": " + std::strerror(errno);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return "libpng could not start writing " + path;
    }
    const int channels = image.foreground ? 4 : 3;
    // Allocated before setjmp, so that a longjmp does not skip its destructor.
    std::vector<png_byte> row(static_cast<std::size_t>(image.width) * channels);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        // Closed first, since removing an open file is not portable.
        file.reset();
        std::remove(temporary.c_str());
        return "libpng failed writing " + path;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, image.width, image.height, 8, image.foreground ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        png_byte* out = row.data();
        for (int x = 0; x < image.width; ++x) {
            const std::uint16_t p = image.at(x, y);
            *out++ = Widen5(p >> 11);
            *out++ = Widen6((p >> 5) & 63);
            *out++ = Widen5(p & 31);
            // A foreground image cannot hold opaque black: 0 is written fully transparent, any
            // other value fully opaque.
            if (image.foreground) *out++ = p == 0 ? 0 : 255;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may fail only when flushed, and FileCloser ignores the result of fclose, so
    // this check comes before the close.
    if (std::fflush(file.get()) != 0 || std::ferror(file.get())) {
        file.reset();
        std::remove(temporary.c_str());
        return "cannot write " + path + ": " + std::strerror(errno);
    }
    file.reset();
    // The data takes its final name only once complete, so a failed write leaves an earlier file
    // at path as it was.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return "cannot rename " + temporary + " to " + path + ": " + std::strerror(errno);
    }
    return "";
}

std::string ReadPng565(const std::string& path, Image565& image, std::vector<std::uint8_t>& alpha) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return "cannot open " + path + ": " + std::strerror(errno);
    png_byte signature[8];
    if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0)
        return path + " is not a PNG file";
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return "libpng could not start reading " + path;
    }
    // Everything a longjmp from libpng must still destroy lives above it.
    std::vector<png_byte> row;
    std::string problem;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return path + " is a damaged PNG file";
    }
    png_init_io(png, file.get());
    // The signature check has consumed eight bytes; without this call libpng would expect the
    // signature after them and fail.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    const int color_type = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    // Refused before image or alpha is touched.
    if (depth != 8 || (color_type != PNG_COLOR_TYPE_RGB && color_type != PNG_COLOR_TYPE_RGBA) ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        png_destroy_read_struct(&png, &info, nullptr);
        return path + " must be a non-interlaced 8-bit RGB or RGBA PNG";
    }
    const int channels = color_type == PNG_COLOR_TYPE_RGBA ? 4 : 3;
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.foreground = channels == 4;
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    alpha.assign(image.pixels.size(), 255);
    row.resize(static_cast<std::size_t>(image.width) * channels);
    for (int y = 0; y < image.height; ++y) {
        png_read_row(png, row.data(), nullptr);
        const png_byte* in = row.data();
        for (int x = 0; x < image.width; ++x, in += channels) {
            const int r = in[0] >> 3, g = in[1] >> 2, b = in[2] >> 3;
            if (channels == 4) {
                alpha[static_cast<std::size_t>(y) * image.width + x] = in[3];
                // Leaves the pixel at the 0 assigned above and skips the exactness check, so a
                // transparent pixel may carry any colour.
                if (in[3] == 0) continue;
            }
            // A red byte of 132 narrows to 16 and widens to 132, so it passes; 130 also narrows to
            // 16 but fails. Only the first such pixel is named, and the narrowed colour is stored
            // regardless.
            if ((in[0] != Widen5(r) || in[1] != Widen6(g) || in[2] != Widen5(b)) && problem.empty())
                problem = path + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                          ") is not an exact RGB565 colour";
            image.at(x, y) = Rgb565(r, g, b);
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // An inexact colour is reported only after the whole file is read, with image and alpha filled
    // in.
    return problem;
}
