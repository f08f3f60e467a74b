// The table through which the effects and the scroller reach the images.
//
// It points at the compiled-in arrays from program load. Tests may point it
// at copies (for example between guard pages) before the first frame; the
// effects read it once per frame, so the indirection costs nothing per row.
#pragma once

#include <cstdint>

struct ImageTable {
    const std::uint16_t* font1;
    const std::uint16_t* horizontal_rainbow;
    const std::uint16_t* vertical_rainbow;
    const std::uint16_t* cubic_horizontal;
    const std::uint16_t* cubic_vertical;
    const std::uint16_t* splashes1;
    const std::uint16_t* sinus;
    const std::uint16_t* niceplace;
    const std::uint16_t* repeating_texture1;
};

extern ImageTable image_table;
