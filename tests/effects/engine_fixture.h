// Test scaffolding for the effects: every engine test starts and ends with
// the engine at program start; random stand-in images reached through the
// image table, a framebuffer, and a frame counter per effect.
#pragma once

#include "assets/images.h"
#include "driver/playlist.h"
#include "screen/screen.h"
#include "tests/effects/reference_frames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

// What runs the test program in a cross build, an emulator executing the
// target's instructions one by one ("" in a native build): the cases too
// slow for it skip there, saying so.
inline constexpr std::string_view kTestEmulator = PLAYFIELD_TEST_EMULATOR;

// A test of engine state: the effects, the scroller, the image table and
// the line buffers are as at program load when it begins, and put back so
// when it ends, whatever it changed.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() { RestartDemo(); }
    ~EngineTest() override { RestartDemo(); }
};

template <typename Param>
class EngineTestWithParam : public EngineTest, public ::testing::WithParamInterface<Param> {};

// Random images of the real sizes. While one exists the effects read it
// instead of the compiled-in art, so every pixel of a frame depends on the
// exact arithmetic and addressing.
class RandomImages {
public:
    RandomImages() : saved_(image_table) {
        std::mt19937 rng(2024);
        for (const ImageInfo& info : asset_images) {
            std::vector<std::uint16_t>& image = images_.emplace_back(static_cast<std::size_t>(info.width) * info.height);
            for (auto& p : image) p = static_cast<std::uint16_t>(rng());
            image_table.*info.table_entry = image.data();
        }
    }
    ~RandomImages() { image_table = saved_; }
    RandomImages(const RandomImages&) = delete;
    RandomImages& operator=(const RandomImages&) = delete;

private:
    ImageTable saved_;
    std::vector<std::vector<std::uint16_t>> images_;
};

// Calls one effect frame after frame into a framebuffer of its own.
class EffectRunner {
public:
    explicit EffectRunner(int (*effect)(void*)) : effect_(effect), framebuffer_(kScreenWidth * kScreenHeight, 0xDEAD) {}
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
