// The C++ the asset compiler emits for one image: a source file defining
// its constant, 4-byte-aligned pixel array, declared in assets/images.h,
// that names the PNG it came from.
#pragma once

#include "assets/image_rules.h"
#include "hosted/image565.h"

#include <string>

std::string ImageSource(const ImageRules& rules, const Image565& image, const std::string& source_path);
