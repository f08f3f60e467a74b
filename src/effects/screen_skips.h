// Each effect's own skip (EffectSkip, effects/effects.h), defined beside
// the effect. SkipOf() finds them.
#pragma once

#include "effects/effects.h"

extern const EffectSkip screen1_skip;
extern const EffectSkip screen2_skip;
extern const EffectSkip screen3_skip;
extern const EffectSkip screen4_skip;
extern const EffectSkip screen5_skip;
