// The image table, pointing at the compiled-in arrays from program load.
#include "effects/image_table.h"

#include "assets/images.h"

constinit ImageTable image_table = {
    font1,  horizontal_rainbow, vertical_rainbow, cubic_horizontal, cubic_vertical, splashes1, sinus, niceplace,
    repeating_texture1,
};
