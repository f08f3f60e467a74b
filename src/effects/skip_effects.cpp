// Every effect beside its skip.
#include "effects/effects.h"
#include "effects/screen_skips.h"

namespace {

// Pairs each effect's render function with its skip, so that a lookup by function pointer finds
// the right one.
struct EffectWithSkip {
    int (*render)(void* framebuffer);
    const EffectSkip* skip;
};
constexpr EffectWithSkip kEffects[] = {{screen1, &screen1_skip}, {screen2, &screen2_skip}, {screen3, &screen3_skip},
                                       {screen4, &screen4_skip}, {screen5, &screen5_skip}};

}  // namespace

// The search stops only at a match, so render must be listed in kEffects.
const EffectSkip& SkipOf(int (*render)(void* framebuffer)) {
    const EffectWithSkip* effect = kEffects;
    while (effect->render != render) ++effect;
    return *effect->skip;
}
