// The asset compiler accepts the committed images, emits their exact
// pixels, and refuses a PNG that breaks a law with one line naming the
// file, the pixel and the law, leaving any earlier output as it was.
#include "assets/images.h"
#include "host/png565.h"
#include "tests/support/child_process.h"

#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What one run of the compiler leaves to check: its exit code, or -1 where the run gave none, and
// its standard error.
struct CompilerRun {
    int status;
    std::string errors;
};

// Gives each test a temporary directory of its own, so that a check on which outputs exist cannot
// see another test's files. The parameterised fixtures below derive from it.
class AssetCompiler : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place with a unique suffix, so the pattern has to be a
        // writable string, and dir_ takes it only after the call.
        std::string pattern = (fs::temp_directory_path() / "playfield-assets-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& file) const { return (dir_ / file).string(); }

    // `memory_limit` bytes of address space for the compiler, where it is not 0.
    CompilerRun Compile(const std::string& name, const std::string& png, const std::string& output,
                        rlim_t memory_limit = 0) const {
        ChildOptions options;
        if (memory_limit != 0) {
            // The limit goes through the setup hook, so that it binds the compiler and not the
            // test process. Soft and hard limits are equal, which keeps an unprivileged program
            // from raising its own.
            options.setup = [memory_limit] {
                const rlimit limit{memory_limit, memory_limit};
                return setrlimit(RLIMIT_AS, &limit) == 0;
            };
        }
        const Finished run = RunToEnd({PLAYFIELD_ASSET_COMPILER, name, png, output}, options);
        // A run without an exit code becomes -1, so it can never pass for status 0.
        return {run.exit_code.value_or(-1), run.err};
    }

    // Returns "" for a file that cannot be opened, so a missing output fails a comparison with
    // expected text instead of stopping the test.
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir_;
};

// The catalogue's pixels are shared by the tests and serve as the reference, so a test that breaks
// a pixel does it on this copy.
Image565 CopyOf(const ImageInfo& info) {
    Image565 image(info.name, info.width, info.height, info.foreground);
    std::copy(info.pixels, info.pixels + info.width * info.height, image.pixels.begin());
    return image;
}

// An unknown name marks the test failed but does not stop it: a reference has to be returned, so
// the first image stands in.
const ImageInfo& Catalogued(const std::string& name) {
    for (const ImageInfo& info : asset_images)
        if (name == info.name) return info;
    ADD_FAILURE() << "no image " << name;
    return asset_images[0];
}

// The hex initialisers of a generated source, in order.
std::vector<std::uint16_t> EmittedPixels(const std::string& source) {
    // The search starts at the first "= {", so hex numbers before the initialiser are not taken,
    // and each find resumes behind the last "0x". "= {0x07FF, 0x0801}" gives 2047 and 2049.
    // Without "= {" the position stays npos and the result is empty.
    std::vector<std::uint16_t> pixels;
    for (std::size_t at = source.find("= {"); (at = source.find("0x", at)) != std::string::npos; at += 2)
        pixels.push_back(static_cast<std::uint16_t>(std::stoul(source.substr(at + 2, 4), nullptr, 16)));
    return pixels;
}

// A round trip: the pixels compiled into this test go out as a PNG, through the compiler, and back
// from the hex numbers of its output.
TEST_F(AssetCompiler, EmitsEveryCommittedImageExactly) {
    for (const ImageInfo& info : asset_images) {
        SCOPED_TRACE(info.name);
        const std::string png = Path(std::string(info.name) + ".png"), source = Path(std::string(info.name) + ".cpp");
        ASSERT_EQ(WritePng565(CopyOf(info), png), "");
        const CompilerRun run = Compile(info.name, png, source);
        ASSERT_EQ(run.status, 0) << run.errors;
        const std::vector<std::uint16_t> emitted = EmittedPixels(Slurp(source));
        // Has to stop the test on a mismatch, because std::equal below reads as many of
        // info.pixels as were emitted and would run past the end if there were more.
        ASSERT_EQ(emitted.size(), static_cast<std::size_t>(info.width * info.height));
        EXPECT_TRUE(std::equal(emitted.begin(), emitted.end(), info.pixels));
    }
}

// cubic_vertical's lower copy may differ from the upper by one step of
// green or of blue, no more.
struct WrapChange {
    // Steps added to the pixel's green and blue fields, in RGB565 units rather than 8-bit ones.
    int green, blue;
    bool accepted;
};

void PrintTo(const WrapChange& c, std::ostream* out) { *out << "green +" << c.green << ", blue +" << c.blue; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from AssetCompiler.
class CubicVerticalWrap : public AssetCompiler, public ::testing::WithParamInterface<WrapChange> {};

TEST_P(CubicVerticalWrap, AllowsOneStepOfGreenOrBlueOnly) {
    Image565 image = CopyOf(Catalogued("cubic_vertical"));
    // Looks for a column where rows 10 and 250, which are 240 apart, already agree, so that the
    // change made below is their only difference. A pixel with all eleven green and blue bits set
    // is passed over, since adding to it would carry into red. Row 10 must hold a suitable column,
    // as the loop has no other end.
    int x = 0;
    while (image.at(x, 250) != image.at(x, 10) || (image.at(x, 10) & 0x07FF) == 0x07FF) ++x;
    // Green starts at bit 5, so one step of each adds 0x21: 0x0210 would become 0x0231.
    image.at(x, 250) = static_cast<std::uint16_t>(image.at(x, 10) + (GetParam().green << 5) + GetParam().blue);
    const std::string png = Path("cubic_vertical.png");
    ASSERT_EQ(WritePng565(image, png), "");
    const CompilerRun run = Compile("cubic_vertical", png, Path("out.cpp"));
    EXPECT_EQ(run.status == 0, GetParam().accepted) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(Steps, CubicVerticalWrap,
                         ::testing::Values(WrapChange{0, 1, true}, WrapChange{1, 0, true}, WrapChange{1, 1, false},
                                           WrapChange{0, 2, false}));

// One broken pixel per law, on a copy of the committed image.
struct BrokenPixel {
    // The catalogued image to copy, the pixel to overwrite, its new RGB565 value, and a part of
    // the message that has to name the law.
    const char* image;
    int x, y;
    std::uint16_t value;
    const char* complaint;
};

// GoogleTest finds this by argument-dependent lookup. Without it, a failing case would be shown as
// the raw bytes of the struct, pointers included. The value prints in decimal, 0x07FF as 2047.
void PrintTo(const BrokenPixel& b, std::ostream* out) {
    *out << b.image << " pixel (" << b.x << ", " << b.y << ") set to " << b.value;
}

class AssetCompilerRejects : public AssetCompiler, public ::testing::WithParamInterface<BrokenPixel> {};

TEST_P(AssetCompilerRejects, TheBrokenPixelWithOneLineAndKeepsTheOldOutput) {
    const BrokenPixel& broken = GetParam();
    Image565 image = CopyOf(Catalogued(broken.image));
    image.at(broken.x, broken.y) = broken.value;
    const std::string png = Path(std::string(broken.image) + ".png"), output = Path("out.cpp");
    ASSERT_EQ(WritePng565(image, png), "");
    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // the file closed before the compiler starts.
    std::ofstream(output) << "earlier output\n";

    const CompilerRun run = Compile(broken.image, png, output);
    EXPECT_NE(run.status, 0);
    const std::string pixel = "pixel (" + std::to_string(broken.x) + ", " + std::to_string(broken.y) + ")";
    EXPECT_NE(run.errors.find(png + ": " + pixel), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(broken.complaint), std::string::npos) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_EQ(Slurp(output), "earlier output\n");
}

// Values are chosen to reach the law named. For cubic_horizontal, 0x0801 has the lowest red bit
// set, while 0x001F has no red and so gets as far as the column comparison. Partners follow from
// the period: column 330 is compared with column 10, and (200, 150) of repeating_texture1 with
// (40, 30).
INSTANTIATE_TEST_SUITE_P(
    OneLawEach, AssetCompilerRejects,
    ::testing::Values(
        BrokenPixel{"font1", 40, 3, 0x07FF, "without the mask bit (bit 11)"},
        BrokenPixel{"splashes1", 1279, 239, 0x0001, "without the mask bit (bit 11)"},
        BrokenPixel{"horizontal_rainbow", 330, 10, 0x1234, "columns x and x + 320 must be identical"},
        BrokenPixel{"cubic_horizontal", 3, 4, 0x0801, "red must be 0"},
        BrokenPixel{"cubic_horizontal", 500, 7, 0x001F, "columns x and x + 320 must be identical"},
        BrokenPixel{"vertical_rainbow", 4, 250, 0x1234, "rows y and y + 240 must be identical"},
        BrokenPixel{"cubic_vertical", 4, 300, 0x07FF, "rows y and y + 240 must agree within one step of green or blue"},
        BrokenPixel{"repeating_texture1", 0, 0, 0x0000, "no pixel may be 0"},
        BrokenPixel{"repeating_texture1", 200, 150, 0x1234, "pixel (x, y) == pixel (x mod 160, y mod 120)"},
        BrokenPixel{"sinus", 1, 1, 0x295A, "off the slate-blue to yellow ramp"},
        BrokenPixel{"sinus", 400, 300, 0xFFE0, "pixel (x, y) == pixel (x mod 320, y mod 240)"}),
    [](const auto& info) { return std::string(info.param.image) + "_" + std::to_string(info.index); });

// Writes an 8-bit RGBA PNG as an outside editor might, alpha and all.
void WriteRgbaPng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    png_image png;
    // libpng's simplified interface wants the structure zeroed and its version set before use.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGBA;
    // A row stride of 0 means tightly packed rows, so rgba must hold width * height * 4 bytes. The
    // assertion leaves only this function, not the calling test, and needs it to return void.
    ASSERT_NE(png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr), 0) << png.message;
}

// Files no copy of a committed image could be: wrong sizes, alpha the
// images cannot hold, colours RGB565 cannot hold.
struct BrokenFile {
    const char* image;
    int width, height;
    std::uint8_t ground_alpha;  // every pixel black, opaque or transparent ...
    int x, y;
    std::uint8_t rgba[4];  // ... but this one
    const char* complaint;
};

void PrintTo(const BrokenFile& b, std::ostream* out) {
    *out << b.image << " as a " << b.width << " x " << b.height << " file broken at (" << b.x << ", " << b.y << ")";
}

class AssetCompilerRefuses : public AssetCompiler, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(AssetCompilerRefuses, TheFileWithOneLine) {
    const BrokenFile& broken = GetParam();
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(broken.width) * broken.height * 4, 0);
    // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4; the colour
    // bytes stay 0, which is black.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = broken.ground_alpha;
    // Byte offset of the odd pixel: (9, 8) in a file 1280 wide is (8 * 1280 + 9) * 4 = 40996.
    std::copy(broken.rgba, broken.rgba + 4, &rgba[(static_cast<std::size_t>(broken.y) * broken.width + broken.x) * 4]);
    const std::string png = Path("broken.png");
    WriteRgbaPng(png, broken.width, broken.height, rgba);

    const CompilerRun run = Compile(broken.image, png, Path("out.cpp"));
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.errors.find(png + ": "), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(broken.complaint), std::string::npos) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    // The directory started without an out.cpp, so a refused run must not have created even an
    // empty one.
    EXPECT_FALSE(fs::exists(Path("out.cpp")));
}

// In the two wrong-size cases the odd pixel equals the ground, leaving the size as the thing to
// complain about. A red of 1 fails because no 5-bit red widens to it: the smallest above 0 is 8.
INSTANTIATE_TEST_SUITE_P(
    OneLawEach, AssetCompilerRefuses,
    ::testing::Values(
        BrokenFile{"sinus", 4, 2, 255, 0, 0, {0, 0, 0, 255}, "is 4 x 2 pixels; sinus must be 640 x 480"},
        BrokenFile{"font1", 1919, 32, 0, 0, 0, {0, 0, 0, 0}, "is 1919 x 32 pixels; font1 must be 1920 x 32"},
        BrokenFile{"splashes1", 1280, 240, 0, 9, 8, {255, 255, 255, 128}, "pixel (9, 8) has alpha 128: alpha must be 0 or 255"},
        BrokenFile{"horizontal_rainbow", 640, 240, 255, 5, 3, {0, 0, 0, 0}, "pixel (5, 3) is transparent"},
        BrokenFile{"niceplace", 640, 480, 255, 2, 1, {1, 0, 0, 255}, "pixel (2, 1) is not an exact RGB565 colour"},
        BrokenFile{"font1", 1920, 32, 0, 7, 2, {0, 0, 0, 255}, "pixel (7, 2) is opaque 0x0000 without the mask bit"}),
    [](const auto& info) { return std::string(info.param.image) + "_" + std::to_string(info.index); });

TEST_F(AssetCompiler, RefusesAnUnknownImageAndAMissingFile) {
    EXPECT_NE(Compile("nosuchimage", Path("x.png"), Path("out.cpp")).errors.find("no image is called nosuchimage"),
              std::string::npos);
    EXPECT_NE(Compile("sinus", Path("missing.png"), Path("out.cpp")).errors.find("cannot read " + Path("missing.png")),
              std::string::npos);
    EXPECT_FALSE(fs::exists(Path("out.cpp")));
}

// A tiny PNG whose header claims a picture of `width` x `height`: a real
// 1 x 1 file with the header's size and checksum rewritten.
std::string PngClaiming(const std::string& path, std::uint32_t width, std::uint32_t height) {
    WriteRgbaPng(path, 1, 1, {0, 0, 0, 255});
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The signature (8), the IHDR chunk's length (4) and type (4), then
    // width and height big-endian; its checksum covers type and data (17).
    constexpr std::size_t kType = 12, kWidth = 16, kChecksum = 29;
    // Most significant byte first: 30000 is 0x7530, stored as 00 00 75 30. The height follows in
    // the next four bytes.
    for (int i = 0; i < 4; ++i) {
        bytes[kWidth + i] = static_cast<char>(width >> (24 - 8 * i));
        bytes[kWidth + 4 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    // Covers bytes 12 to 28, the 17 of type and data, and must come after the new size is in
    // place. With a stale checksum the file could be refused as corrupt before its size was looked
    // at.
    const uLong checksum = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + kType), kChecksum - kType);
    for (int i = 0; i < 4; ++i) bytes[kChecksum + i] = static_cast<char>(checksum >> (24 - 8 * i));
    std::ofstream(path, std::ios::binary) << bytes;
    return bytes;
}

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer reserves more address space than any limit would allow.
constexpr rlim_t kMemoryLimit = 0;
#else
// Well below what the claimed picture would need, so reading it whole could not succeed. A limit
// of 0, as in the other branch, makes Compile set none.
constexpr rlim_t kMemoryLimit = 1'000'000'000;
#endif

// A 30000 x 30000 picture would take 3.6 GB to read: its size is refused
// from the header, before any pixel is read, and within a gigabyte.
TEST_F(AssetCompiler, RefusesAWrongSizeFromTheHeaderAlone) {
    const std::string png = Path("bomb.png");
    // This call also writes the file. The bound shows that the claimed size has no pixel data
    // behind it.
    ASSERT_LT(PngClaiming(png, 30000, 30000).size(), 100u);
    const CompilerRun run = Compile("sinus", png, Path("out.cpp"), kMemoryLimit);
    EXPECT_NE(run.status, 0);
    // Compares the whole of standard error, so a further line, such as one about failed memory,
    // would fail the test too.
    EXPECT_EQ(run.errors, "playfield-asset-compiler: " + png + ": is 30000 x 30000 pixels; sinus must be 640 x 480\n");
    EXPECT_FALSE(fs::exists(Path("out.cpp")));
}

}  // namespace
