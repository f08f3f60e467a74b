// playfield-asset-compiler: checks one image's PNG source against the laws
// of that image (assets/image_list.def) and turns its pixels into C++.
//
//   playfield-asset-compiler NAME SOURCE.png OUTPUT.cpp
//   playfield-asset-compiler --version
//
// A PNG that breaks a law fails with one line naming the file, the pixel
// and the law (a wrong size is refused from the header, before any pixel
// is read); OUTPUT is then left as it was. OUTPUT is written as every
// program of the project writes a file (files/output_file.h).
#include "asset_compiler/generated_source.h"
#include "asset_compiler/image_rules.h"
#include "driver/standard_descriptors.h"
#include "files/output_file.h"
#include "files/png565.h"
#include "files/quoted_path.h"
#include "version/version_option.h"

#include <cstdio>
#include <string>

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "playfield-asset-compiler: %s\n", message.c_str());
    return 1;
}

int WriteSource(const std::string& path, const std::string& text) {
    const std::string error = WriteWholeFile(path, text.data(), text.size());
    return error.empty() ? 0 : Fail(error);
}

}  // namespace

int main(int argc, char** argv) {
    if (!FillClosedStandardDescriptors("playfield-asset-compiler")) return 1;
    if (const auto status = AnswerVersionOption("playfield-asset-compiler", argc, argv)) return *status;
    if (argc != 4) {
        std::fprintf(stderr, "usage: playfield-asset-compiler NAME SOURCE.png OUTPUT.cpp\n");
        return 2;
    }
    const std::string path = argv[2];
    const ImageRules* rules = FindImageRules(argv[1]);
    if (!rules) return Fail("no image is called " + QuotedPath(argv[1]));
    Image565 image;
    std::vector<std::uint8_t> alpha;
    const std::string read_error =
        ReadPng565(path, image, alpha, [&](int width, int height) { return SizeViolation(*rules, width, height); });
    if (!read_error.empty()) return Fail(read_error);
    const std::string violation = FirstViolation(*rules, image, alpha);
    if (!violation.empty()) return Fail(QuotedPath(path) + ": " + violation);
    return WriteSource(argv[3], ImageSource(*rules, image));
}
