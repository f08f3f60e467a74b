// How the renderer tells its outputs apart by name: a path's extension,
// in any case, after at least one other character (".png" alone is no
// PNG file's name but a hidden one's).
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

inline bool HasExtension(const std::string& path, std::string_view extension) {
    return path.size() > extension.size() &&
           std::equal(extension.rbegin(), extension.rend(), path.rbegin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                  std::tolower(static_cast<unsigned char>(b)); });
}
