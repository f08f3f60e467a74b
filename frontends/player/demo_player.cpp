// The in-memory framebuffer the front-ends play into, and its playlist position.
#include "frontends/player/demo_player.h"

#include "screen/screen.h"
#include "line/line_variants.h"

DemoPlayer::DemoPlayer() : framebuffer_(kScreenWidth * kScreenHeight) { SelectLinePrimitives(); }

void DemoPlayer::RenderNextFrame() {
    effect_name_ = playlist[position_.entry].effect_name;
    PlayNextFrame(position_, framebuffer_.data());
    ++next_frame_;
}

void DemoPlayer::SkipTo(long long frame) {
    RestartDemo();
    position_ = {};
    SkipFrames(position_, frame);
    next_frame_ = frame;
}
