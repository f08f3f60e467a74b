// playfield-asset-compiler: checks one image's PNG source against the laws
// of that image and turns it into C++, or writes the header that declares
// the images or the catalogue that lists them.
//
//   playfield-asset-compiler NAME SOURCE.png OUTPUT.cpp
//   playfield-asset-compiler --header OUTPUT.h
//   playfield-asset-compiler --catalogue OUTPUT.cpp
//
// A PNG that breaks a law fails with one line naming the file, the pixel
// and the law (a wrong size is refused from the header, before any pixel
// is read); OUTPUT is then left as it was. OUTPUT is written as every
// program of the project writes a file (files/output_file.h).
#include "asset_compiler/generated_source.h"
#include "asset_compiler/image_rules.h"
#include "files/command_line.h"
#include "files/output_file.h"
#include "files/png565.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "playfield-asset-compiler: %s\n", message.c_str());
    return 1;
}

int WriteSource(const std::string& path, const std::string& text) {
    const std::string error = WriteWholeFile(path, text.data(), text.size());
    return error.empty() ? 0 : Fail(error);
}

constexpr char kUsage[] =
    "usage: playfield-asset-compiler NAME SOURCE.png OUTPUT.cpp\n"
    "       playfield-asset-compiler --header OUTPUT.h\n"
    "       playfield-asset-compiler --catalogue OUTPUT.cpp\n";

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::string> header, catalogue;
    std::vector<std::string> words;
    CommandLine line("playfield-asset-compiler", kUsage);
    line.Text("--header", "path", header);
    line.Text("--catalogue", "path", catalogue);
    line.Operands({"NAME", "SOURCE.png", "OUTPUT.cpp"}, 0, 3, words);
    std::string fault = line.Read(argc, argv);
    if (fault.empty() && !line.requested()) {
        if ((header ? 1 : 0) + (catalogue ? 1 : 0) + (words.empty() ? 0 : 1) != 1)
            fault = "one of NAME SOURCE.png OUTPUT.cpp, --header and --catalogue is needed, alone";
        else if (!words.empty() && words.size() < 3)
            fault = std::string(words.size() == 1 ? "SOURCE.png" : "OUTPUT.cpp") + " is needed";
    }
    if (!fault.empty()) return line.Refuse(fault);
    if (line.requested()) return line.Answer();
    if (header) return WriteSource(*header, HeaderSource());
    if (catalogue) return WriteSource(*catalogue, CatalogueSource());

    const std::string& path = words[1];
    const ImageRules* rules = FindImageRules(words[0]);
    if (!rules) return Fail("no image is called " + words[0]);
    Image565 image;
    std::vector<std::uint8_t> alpha;
    const std::string read_error =
        ReadPng565(path, image, alpha, [&](int width, int height) { return SizeViolation(*rules, width, height); });
    if (!read_error.empty()) return Fail(read_error);
    const std::string violation = FirstViolation(*rules, image, alpha);
    if (!violation.empty()) return Fail(path + ": " + violation);
    return WriteSource(words[2], ImageSource(*rules, image));
}
