// Test scaffolding for the effects: random stand-in images reached through
// the image table, a framebuffer, and a frame counter per effect.
#pragma once

#include "assets/images.h"
#include "effects/effects.h"
#include "effects/image_table.h"
#include "engine/reference_frames.h"

#include <cstdint>
#include <random>
#include <vector>

// Random images of the real sizes. While one exists the effects read it
// instead of the compiled-in art, so every pixel of a frame depends on the
// exact arithmetic and addressing.
class RandomImages {
public:
    RandomImages() : saved_(image_table) {
        std::mt19937 rng(2024);
        auto fill = [&](std::vector<std::uint16_t>& image, std::size_t pixels) {
            image.resize(pixels);
            for (auto& p : image) p = static_cast<std::uint16_t>(rng());
            return image.data();
        };
        image_table.font1 = fill(font_, 1920 * 32);
        image_table.horizontal_rainbow = fill(horizontal_rainbow_, 640 * 240);
        image_table.vertical_rainbow = fill(vertical_rainbow_, 320 * 480);
        image_table.cubic_horizontal = fill(cubic_horizontal_, 640 * 240);
        image_table.cubic_vertical = fill(cubic_vertical_, 320 * 480);
        image_table.splashes1 = fill(splashes1_, 1280 * 240);
        image_table.sinus = fill(sinus_, 640 * 480);
        image_table.niceplace = fill(niceplace_, 640 * 480);
        image_table.repeating_texture1 = fill(repeating_texture1_, 480 * 360);
    }
    ~RandomImages() { image_table = saved_; }
    RandomImages(const RandomImages&) = delete;
    RandomImages& operator=(const RandomImages&) = delete;

private:
    ImageTable saved_;
    std::vector<std::uint16_t> font_, horizontal_rainbow_, vertical_rainbow_, cubic_horizontal_, cubic_vertical_,
        splashes1_, sinus_, niceplace_, repeating_texture1_;
};

// Calls one effect frame after frame into a framebuffer of its own.
class EffectRunner {
public:
    explicit EffectRunner(int (*effect)(void*)) : effect_(effect), framebuffer_(320 * 240, 0xDEAD) {}
    // Renders the effect's frame number `n` (counted from 0 over its calls),
    // calling it as often as needed; frames only move forward.
    const Frame& RenderUpTo(int n) {
        while (calls_ <= n) {
            effect_(framebuffer_.data());
            ++calls_;
        }
        return framebuffer_;
    }
    const Frame& frame() const { return framebuffer_; }

private:
    int (*effect_)(void*);
    Frame framebuffer_;
    int calls_ = 0;
};

// The first pixel at which two frames differ, or -1.
inline int FirstDifference(const Frame& a, const Frame& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return static_cast<int>(i);
    return -1;
}
