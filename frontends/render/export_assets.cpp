// Export of the compiled-in data as raw files, for checking the build's
// assets against their sources and for other tools.
#include "frontends/render/render_tasks.h"

#include "assets/images.h"
#include "hosted/output_file.h"
#include "scroller/scroller.h"

std::string ExportAssets(const std::string& directory) {
    std::string error;
    if (MakeOutputDirectory(directory, error) != DirectoryOutcome::ready) return error;
    for (const ImageInfo& image : asset_images) {
        const std::size_t bytes = static_cast<std::size_t>(image.width) * image.height * sizeof image.pixels[0];
        error = WriteWholeFile(directory + "/" + image.name + ".rgb565", image.pixels, bytes);
        if (!error.empty()) return error;
    }
    error = WriteWholeFile(directory + "/text.bin", text, sizeof text);
    if (!error.empty()) return error;
    return WriteWholeFile(directory + "/TransTable1.bin", TransTable1, sizeof TransTable1);
}
