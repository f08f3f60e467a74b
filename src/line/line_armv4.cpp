// The ARMv4T set: the assembly primitives of line_armv4.S, which run on
// every 32-bit ARM processor from the device's ARM920T on.
#include "line/line_variants.h"

extern "C" {
#define LINE_PRIMITIVE(symbol, member, kind, short_name) Line##kind symbol##_ARMv4;
#include "line/line_primitives.def"
#undef LINE_PRIMITIVE
}

constinit const LinePrimitives line_primitives_armv4 = {
    "armv4",
    /*runs_here=*/nullptr,
#define LINE_PRIMITIVE(symbol, member, kind, short_name) symbol##_ARMv4,
#include "line/line_primitives.def"
#undef LINE_PRIMITIVE
};
