// The eight-window orbit shared by the two orbiting effects: eight 320x240
// windows of one 640x480 image placed on a circle about a centre, averaged
// row by row into the framebuffer, with the strip in the text band.
//
// Layer k (0-7; layer k + 1 where the layers are numbered 1-8) has an angle
// (whole degrees, 0 below the centre, 90 to its right), a length (its
// distance from the centre) and its window's top-left corner, recomputed
// every frame. Each effect owns its own set.
#pragma once

#include <array>
#include <cstdint>

struct OrbitLayer {
    std::int32_t angle;
    std::int32_t len;
    std::int32_t x;
    std::int32_t y;
};

inline constexpr int kOrbitLayerCount = 8;
using OrbitLayers = std::array<OrbitLayer, kOrbitLayerCount>;

// The program-start layers: angles 45 degrees apart from 0, lengths and
// corners 0.
inline constexpr OrbitLayers kOrbitStart = [] {
    OrbitLayers layers{};
    for (int k = 0; k < kOrbitLayerCount; ++k) layers[k] = {45 * k, 0, 0, 0};
    return layers;
}();

// Sets each window's corner from its angle and length about (x, y):
// x + ((SinIntTable[angle] * len) >> 10), and with CosIntTable for y.
void PlaceOrbitWindows(OrbitLayers& layers, std::int32_t x, std::int32_t y);

// Renders the frame: every framebuffer row the average of the eight
// windows' rows, built from half-sums of the pairs (0,1), (2,3), (4,5),
// (6,7), then of those results pairwise, then of the two halves. A window
// row above or below the image is replaced by the image's first or last
// row, so nothing outside the image is read.
void ComposeOrbitFrame(void* framebuffer, const std::uint16_t* image, const OrbitLayers& layers,
                       std::int32_t textscrollerY);

// Turns every layer by one degree, 359 wrapping to 0.
void TurnOrbit(OrbitLayers& layers);
// As `frames` of those turns.
void SkipOrbitTurns(OrbitLayers& layers, std::int64_t frames);

// A whole turn, in the degrees the angles count.
inline constexpr std::int32_t kFullTurn = 360;
