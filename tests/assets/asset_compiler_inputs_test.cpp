// What the asset compiler is given to read: anything but a regular file is
// refused in one line saying what it is, at once (a FIFO without a writer
// once held it forever), an output that is the source itself is refused
// however it is named (it was once overwritten with C++), and a PNG's gamma
// and colour-space chunks do not change its samples, which are the image.
#include "assets/images.h"
#include "hosted/png565.h"
#include "tests/support/child_process.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char* kImage = "vertical_rainbow";

Finished Compile(const std::string& png, const std::string& output) {
    return RunToEnd({PLAYFIELD_ASSET_COMPILER, kImage, png, output}, {}, std::chrono::seconds(20));
}

// The image as compiled in.
Image565 CompiledImage() {
    const ImageInfo& info = *std::find_if(std::begin(asset_images), std::end(asset_images),
                                          [](const ImageInfo& i) { return std::string(i.name) == kImage; });
    Image565 image(info.name, info.width, info.height, info.foreground);
    std::copy(info.pixels, info.pixels + info.width * info.height, image.pixels.begin());
    return image;
}

struct NotAFile {
    const char* what;
    const char* kind;  // as the line names it
};

void PrintTo(const NotAFile& n, std::ostream* os) { *os << n.what; }

class AssetCompilerSource : public testing::TestWithParam<NotAFile> {};

TEST_P(AssetCompilerSource, ThatIsNoRegularFileIsRefusedInOneLine) {
    ScratchDirectory scratch;
    const std::string source = scratch / "source.png";
    if (std::string(GetParam().what) == "directory")
        ASSERT_EQ(mkdir(source.c_str(), 0755), 0);
    else
        ASSERT_EQ(mkfifo(source.c_str(), 0644), 0);
    const Finished run = Compile(source, scratch / "out.cpp");

    EXPECT_EQ(run.exit_code, 1) << "a compiler that ran out of time waited for the file";
    EXPECT_EQ(run.err, "playfield-asset-compiler: cannot read " + source + ": it is " + GetParam().kind +
                           ", not a PNG file\n");
    EXPECT_EQ(ListDirectory(scratch.path()), std::vector<std::string>{"source.png"});
}

INSTANTIATE_TEST_SUITE_P(Table, AssetCompilerSource,
                         testing::Values(NotAFile{"directory", "a directory"}, NotAFile{"fifo", "a FIFO"}),
                         [](const testing::TestParamInfo<NotAFile>& info) { return std::string(info.param.what); });

// How the output names the source.
enum class SourceAgain { same_path, symbolic_link, hard_link };

struct OutputThatIsTheSource {
    const char* what;
    SourceAgain naming;
};

void PrintTo(const OutputThatIsTheSource& o, std::ostream* os) { *os << o.what; }

class AssetCompilerOutput : public testing::TestWithParam<OutputThatIsTheSource> {};

TEST_P(AssetCompilerOutput, ThatIsTheSourceIsRefusedInOneLine) {
    ScratchDirectory scratch;
    const std::string source = scratch / "source.png", output = scratch / "out.cpp";
    ASSERT_EQ(WritePng565(CompiledImage(), source), "");
    const std::string png = ReadFile(source);
    std::vector<std::string> left = {"source.png"};
    std::string named = source;
    if (GetParam().naming != SourceAgain::same_path) {
        named = output;
        left.insert(left.begin(), "out.cpp");
        if (GetParam().naming == SourceAgain::symbolic_link) {
            ASSERT_EQ(symlink(source.c_str(), output.c_str()), 0);
        } else {
            ASSERT_EQ(link(source.c_str(), output.c_str()), 0);
        }
    }
    const Finished run = Compile(source, named);

    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "playfield-asset-compiler: cannot write " + named + ": it is the source itself\n");
    EXPECT_TRUE(ReadFile(source) == png) << "the source was written over";
    EXPECT_EQ(ListDirectory(scratch.path()), left);
}

INSTANTIATE_TEST_SUITE_P(Table, AssetCompilerOutput,
                         testing::Values(OutputThatIsTheSource{"same_path", SourceAgain::same_path},
                                         OutputThatIsTheSource{"symbolic_link", SourceAgain::symbolic_link},
                                         OutputThatIsTheSource{"hard_link", SourceAgain::hard_link}),
                         [](const testing::TestParamInfo<OutputThatIsTheSource>& info) {
                             return std::string(info.param.what);
                         });

// A chunk as PNG frames it: length, type, data, and the checksum of type
// and data.
std::string Chunk(const std::string& type, const std::string& data) {
    std::string chunk;
    for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>(data.size() >> shift);
    const std::string body = type + data;
    chunk += body;
    const uLong checksum = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>(checksum >> shift);
    return chunk;
}

// The chunk put after the header (signature 8 bytes, IHDR 25), where an
// editor puts it, the only one of its kind.
struct ColourChunk {
    const char* what;
    const char* type;
    std::string data;
};

void PrintTo(const ColourChunk& c, std::ostream* os) { *os << c.what; }

class AssetCompilerColourChunks : public testing::TestWithParam<ColourChunk> {};

TEST_P(AssetCompilerColourChunks, LeaveTheSamplesAsTheyAre) {
    ScratchDirectory scratch;
    const Image565 image = CompiledImage();
    const std::string plain = scratch / "plain.png", source = scratch / "source.png";
    ASSERT_EQ(WritePng565(image, plain), "");
    std::string bytes = ReadFile(plain);
    // Our own writer marks its PNGs sRGB, in the chunk after the header,
    // which the chunk of the case replaces.
    constexpr std::size_t kAfterHeader = 8 + 25, kSrgbChunk = 4 + 4 + 1 + 4;
    ASSERT_EQ(bytes.substr(kAfterHeader + 4, 4), "sRGB");
    bytes.replace(kAfterHeader, kSrgbChunk, Chunk(GetParam().type, GetParam().data));
    WriteFile(source, bytes);

    const Finished run = Compile(source, scratch / "out.cpp");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    Image565 read;
    std::vector<std::uint8_t> alpha;
    ASSERT_EQ(ReadPng565(source, read, alpha), "");
    EXPECT_TRUE(read.pixels == image.pixels) << "the samples are read as they are stored";
}

std::string BigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

INSTANTIATE_TEST_SUITE_P(
    Table, AssetCompilerColourChunks,
    testing::Values(ColourChunk{"linear_gamma", "gAMA", BigEndian(100000)},
                    ColourChunk{"gamma_of_a_dark_display", "gAMA", BigEndian(25000)},
                    ColourChunk{"srgb_perceptual", "sRGB", std::string(1, '\0')},
                    ColourChunk{"icc_profile_of_nonsense", "iCCP", std::string("profile\0\0", 9) + "not a profile"}),
    [](const testing::TestParamInfo<ColourChunk>& info) { return std::string(info.param.what); });

}  // namespace
