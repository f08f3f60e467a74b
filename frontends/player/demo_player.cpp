// The in-memory framebuffer the front-ends play into.
#include "frontends/player/demo_player.h"

#include "line/line_variants.h"
#include "screen/screen.h"

DemoPlayer::DemoPlayer() : framebuffer_(kScreenWidth * kScreenHeight) { SelectLinePrimitives(); }

void DemoPlayer::RenderNextFrame() {
    effect_name_ = playlist[player_.PlayNext(framebuffer_.data())].effect->name;
}
