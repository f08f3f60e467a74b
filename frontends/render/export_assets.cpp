// Export of the compiled-in data as raw files, for checking the build's
// assets against their sources and for other tools.
#include "frontends/render/render_tasks.h"

#include "assets/images.h"
#include "hosted/output_file.h"
#include "hosted/quoted_path.h"
#include "scroller/scroller.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

std::string ExportAssets(const std::string& directory) {
    if (mkdir(directory.c_str(), 0777) != 0 && errno != EEXIST)
        return "cannot make directory " + QuotedPath(directory) + ": " + std::strerror(errno);
    std::string error;
    for (const ImageInfo& image : asset_images) {
        const std::size_t bytes = static_cast<std::size_t>(image.width) * image.height * sizeof image.pixels[0];
        error = WriteWholeFile(directory + "/" + image.name + ".rgb565", image.pixels, bytes);
        if (!error.empty()) return error;
    }
    error = WriteWholeFile(directory + "/text.bin", text, sizeof text);
    if (!error.empty()) return error;
    return WriteWholeFile(directory + "/TransTable1.bin", TransTable1, sizeof TransTable1);
}
