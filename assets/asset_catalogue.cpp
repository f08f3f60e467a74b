// The image table and the catalogue, each image in the order of
// assets/image_list.def.
#include "assets/image_rules.h"
#include "assets/images.h"

#define IMAGE(name, ...) name,
const ImageTable compiled_in_images = {
#include "assets/image_list.def"
};
constinit ImageTable image_table = {
#include "assets/image_list.def"
};
#undef IMAGE

namespace {

#define IMAGE(name, ...) name##_index,
enum ImageIndex {
#include "assets/image_list.def"
};
#undef IMAGE

}  // namespace

const ImageInfo asset_images[kImageCount] = {
#define IMAGE(name, ...) \
    {#name, name##_width, name##_height, kImageRules[name##_index].foreground, name, &ImageTable::name},
#include "assets/image_list.def"
#undef IMAGE
};
