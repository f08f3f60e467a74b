// Placeholder character table: every code blank until the real table lands.
#include "scroller/scroller.h"

extern "C" const std::uint8_t TransTable1[256] = {};
