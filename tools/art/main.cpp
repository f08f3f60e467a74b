// playfield-art: paints the images and writes them as PNG files.
//
//   playfield-art OUTDIR [NAME...]
//
// --help lists the images by name. With no names, every image is written, each as OUTDIR/NAME.png, and its
// path printed on a line of its own. If the lines cannot be printed (a
// reader that left, a closed standard output), every image is still
// written, and the program ends with one line saying so and status 1.
#include "hosted/command_line.h"
#include "hosted/interrupt_cleanup.h"
#include "hosted/output_file.h"
#include "hosted/png565.h"
#include "hosted/quoted_path.h"
#include "hosted/standard_descriptors.h"
#include "tools/art/painters.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Painter {
    const char* name;
    Image565 (*paint)();
};

constexpr Painter kPainters[] = {
    {"font1", PaintFont1},
    {"horizontal_rainbow", PaintHorizontalRainbow},
    {"vertical_rainbow", PaintVerticalRainbow},
    {"cubic_horizontal", PaintCubicHorizontal},
    {"cubic_vertical", PaintCubicVertical},
    {"splashes1", PaintSplashes1},
    {"sinus", PaintSinus},
    {"niceplace", PaintNiceplace},
    {"repeating_texture1", PaintRepeatingTexture1},
};

static_assert([] {
    if (std::size(kPainters) != std::size(image_names)) return false;
    for (std::size_t i = 0; i < std::size(kPainters); ++i)
        if (std::string_view(kPainters[i].name) != image_names[i]) return false;
    return true;
}(), "one painter for every image of assets/image_list.def, in its order");

bool Wanted(const char* name, const std::vector<std::string>& names) {
    return names.empty() || std::find(names.begin(), names.end(), name) != names.end();
}

// What --help says: the usage, and the images by name.
std::string Usage() {
    std::string usage =
        "usage: playfield-art OUTDIR [NAME...]\n"
        "\n"
        "Paints the images NAME, or every one, and writes each as OUTDIR/NAME.png,\n"
        "printing its path. OUTDIR is a directory that exists. The images:\n";
    for (const char* name : image_names) usage += std::string("  ") + name + "\n";
    return usage;
}

}  // namespace

int main(int argc, char** argv) {
    if (!FillClosedStandardDescriptors("playfield-art")) return 1;
    std::vector<std::string> words;
    CommandLine line("playfield-art", Usage());
    line.Operands({"OUTDIR", "NAME"}, 1, std::numeric_limits<std::size_t>::max(), words);
    const std::string fault = line.Read(argc, argv);
    if (!fault.empty()) return line.Refuse(fault);
    if (line.requested()) return line.Answer();
    const std::vector<std::string> names(words.begin() + 1, words.end());
    for (const std::string& name : names) {
        if (std::none_of(std::begin(kPainters), std::end(kPainters), [&](const Painter& p) { return name == p.name; }))
            return line.Refuse("no image named " + QuotedPath(name));
    }
    ReportBrokenPipes();
    OutputFile standard_output = OutputFile::StandardOutput();
    std::string lost_lines;
    for (const Painter& p : kPainters) {
        if (!Wanted(p.name, names)) continue;
        const Image565 image = p.paint();
        const std::string path = words[0] + "/" + p.name + ".png";
        const std::string error = WritePng565(image, path);
        if (!error.empty()) {
            std::fprintf(stderr, "playfield-art: %s\n", error.c_str());
            return 1;
        }
        const std::string line = QuotedPath(path) + "\n";
        if (lost_lines.empty()) lost_lines = standard_output.Write(line.data(), line.size());
    }
    if (lost_lines.empty()) return 0;
    std::fprintf(stderr, "playfield-art: %s\n", lost_lines.c_str());
    return 1;
}
