// The C++ the asset compiler emits: one source file per image defining its
// constant, 4-byte-aligned pixel array under the name assets/images.h
// declares, and one defining the catalogue of all nine.
#pragma once

#include "asset_compiler/image_rules.h"
#include "png565/image565.h"

#include <string>

std::string ImageSource(const ImageRules& rules, const Image565& image);
std::string CatalogueSource();

// Writes `text` to `path` through a temporary file renamed into place, so
// a failed run leaves any earlier file whole. Returns an empty string on
// success, else one line saying what failed.
std::string WriteWholeFile(const std::string& path, const std::string& text);
