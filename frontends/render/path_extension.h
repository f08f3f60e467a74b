// How the renderer tells its outputs apart by name: a path's extension,
// in any case, after at least one other character (".png" alone is no
// PNG file's name but a hidden one's); and the extensions of the kinds of
// file it does not write.
#pragma once

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <string_view>

inline bool HasExtension(const std::string& path, std::string_view extension) {
    return path.size() > extension.size() &&
           std::equal(extension.rbegin(), extension.rend(), path.rbegin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                  std::tolower(static_cast<unsigned char>(b)); });
}

// Whether the last name of the path has an extension at all: a dot after
// its first character ("/dev/stdout" and ".profile" have none).
inline bool HasAnyExtension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    return dot != std::string::npos && dot > name;
}

// Images and videos the renderer does not write: a PATH named so is
// refused, not made a directory of PNG frames, unless it is a directory
// already.
inline constexpr std::string_view kForeignExtensions[] = {
    ".jpg",  ".jpeg", ".jfif", ".bmp", ".webp", ".tif", ".tiff", ".ppm",  ".pgm", ".pnm", ".tga", ".avif",
    ".heic", ".raw",  ".avi",  ".mkv", ".mov",  ".m4v", ".mpg",  ".mpeg", ".ogv", ".wmv", ".flv",
};

inline bool HasForeignExtension(const std::string& path) {
    return std::any_of(std::begin(kForeignExtensions), std::end(kForeignExtensions),
                       [&path](std::string_view extension) { return HasExtension(path, extension); });
}
