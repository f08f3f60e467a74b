// playfield-asset-compiler: checks one image's PNG source against the laws
// of that image (assets/image_list.def) and turns its pixels into C++.
//
//   playfield-asset-compiler NAME SOURCE.png OUTPUT.cpp
//
// A PNG that breaks a law fails with one line naming the file, the pixel
// and the law (a wrong size is refused from the header, before any pixel
// is read); OUTPUT is then left as it was. OUTPUT is written as every
// program of the project writes a file (hosted/output_file.h), but never
// over SOURCE itself (the same file by another name or a link too).
#include "hosted/command_line.h"
#include "hosted/output_file.h"
#include "hosted/png565.h"
#include "hosted/quoted_path.h"
#include "hosted/standard_descriptors.h"
#include "tools/asset_compiler/broken_laws.h"
#include "tools/asset_compiler/generated_source.h"

#include <sys/stat.h>

#include <cstdio>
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

// Whether both paths name one file that exists.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {}, second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace

int main(int argc, char** argv) {
    if (!FillClosedStandardDescriptors("playfield-asset-compiler")) return 1;
    std::vector<std::string> words;
    CommandLine line("playfield-asset-compiler", "usage: playfield-asset-compiler NAME SOURCE.png OUTPUT.cpp\n");
    line.Operands({"NAME", "SOURCE.png", "OUTPUT.cpp"}, 3, 3, words);
    const std::string fault = line.Read(argc, argv);
    if (!fault.empty()) return line.Refuse(fault);
    if (line.requested()) return line.Answer();

    const std::string& path = words[1];
    const ImageRules* rules = FindImageRules(words[0]);
    if (!rules) return Fail("no image is called " + QuotedPath(words[0]));
    if (SameFile(path, words[2])) return Fail("cannot write " + QuotedPath(words[2]) + ": it is the source itself");
    Image565 image;
    std::vector<std::uint8_t> alpha;
    const std::string read_error =
        ReadPng565(path, image, alpha, [&](int width, int height) { return SizeViolation(*rules, width, height); });
    if (!read_error.empty()) return Fail(read_error);
    const std::string violation = FirstViolation(*rules, image, alpha);
    if (!violation.empty()) return Fail(QuotedPath(path) + ": " + violation);
    return WriteSource(words[2], ImageSource(*rules, image, path));
}
