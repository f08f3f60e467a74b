// The C++ the asset compiler emits: the header assets/images.h declaring
// every image with its size, the image table and the catalogue; one source
// file per image defining its constant, 4-byte-aligned pixel array; and one
// defining the image table and the catalogue.
#pragma once

#include "asset_compiler/image_rules.h"
#include "files/image565.h"

#include <string>

std::string HeaderSource();
std::string ImageSource(const ImageRules& rules, const Image565& image);
std::string CatalogueSource();
