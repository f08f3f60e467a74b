// The search for the first law of its image (assets/image_rules.h) that a
// PNG's pixels break. The asset compiler refuses any PNG that breaks one.
#pragma once

#include "assets/image_rules.h"
#include "hosted/image565.h"

#include <cstdint>
#include <string>
#include <vector>

// The rules of the image called `name`, or null if there is none.
const ImageRules* FindImageRules(const std::string& name);

// The size complaint about an image of `width` x `height` pixels, as
// "is W x H pixels; NAME must be ..."; empty if the size is right.
std::string SizeViolation(const ImageRules& rules, int width, int height);

// The first law `image` breaks, as "pixel (x, y) ...: rule" (or a size
// complaint); empty if it keeps them all. `alpha` holds every pixel's
// alpha as read from its PNG.
std::string FirstViolation(const ImageRules& rules, const Image565& image, const std::vector<std::uint8_t>& alpha);
