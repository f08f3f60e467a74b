// Placeholder message until the real one lands.
#include "scroller/scroller.h"

extern "C" {
std::uint8_t text[4096] = {' ', 0};
}
