// The eight-window orbit shared by the two orbiting effects: eight 320x240
// windows of one 640x480 image placed on a circle about a centre, averaged
// row by row into the framebuffer, with the strip in the text band.
//
// Layer k owns anglek (whole degrees, 0 below the centre, 90 to its right),
// lenk (its distance from the centre) and playfk_x / playfk_y (its window's
// top-left corner, recomputed every frame). Each effect owns its own set.
#pragma once

#include <cstdint>

struct OrbitLayers {
    std::int32_t angle1, angle2, angle3, angle4, angle5, angle6, angle7, angle8;
    std::int32_t len1, len2, len3, len4, len5, len6, len7, len8;
    std::int32_t playf1_x, playf2_x, playf3_x, playf4_x, playf5_x, playf6_x, playf7_x, playf8_x;
    std::int32_t playf1_y, playf2_y, playf3_y, playf4_y, playf5_y, playf6_y, playf7_y, playf8_y;
};

// The program-start layers: angles 45 degrees apart from 0, lengths and
// windows 0.
inline constexpr OrbitLayers kOrbitStart = {
    0, 45, 90, 135, 180, 225, 270, 315, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

inline constexpr int kOrbitLayerCount = 8;

// The layers' fields by layer index 0-7.
inline constexpr std::int32_t OrbitLayers::*kOrbitAngle[kOrbitLayerCount] = {
    &OrbitLayers::angle1, &OrbitLayers::angle2, &OrbitLayers::angle3, &OrbitLayers::angle4,
    &OrbitLayers::angle5, &OrbitLayers::angle6, &OrbitLayers::angle7, &OrbitLayers::angle8};
inline constexpr std::int32_t OrbitLayers::*kOrbitLen[kOrbitLayerCount] = {
    &OrbitLayers::len1, &OrbitLayers::len2, &OrbitLayers::len3, &OrbitLayers::len4,
    &OrbitLayers::len5, &OrbitLayers::len6, &OrbitLayers::len7, &OrbitLayers::len8};
inline constexpr std::int32_t OrbitLayers::*kOrbitX[kOrbitLayerCount] = {
    &OrbitLayers::playf1_x, &OrbitLayers::playf2_x, &OrbitLayers::playf3_x, &OrbitLayers::playf4_x,
    &OrbitLayers::playf5_x, &OrbitLayers::playf6_x, &OrbitLayers::playf7_x, &OrbitLayers::playf8_x};
inline constexpr std::int32_t OrbitLayers::*kOrbitY[kOrbitLayerCount] = {
    &OrbitLayers::playf1_y, &OrbitLayers::playf2_y, &OrbitLayers::playf3_y, &OrbitLayers::playf4_y,
    &OrbitLayers::playf5_y, &OrbitLayers::playf6_y, &OrbitLayers::playf7_y, &OrbitLayers::playf8_y};

// Sets each window's corner from its angle and length about (x, y):
// playfk_x = ((SinIntTable[anglek] * lenk) >> 10) + x, and with
// CosIntTable for playfk_y.
void PlaceOrbitWindows(OrbitLayers& layers, std::int32_t x, std::int32_t y);

// Renders the frame: every framebuffer row the average of the eight
// windows' rows, built from half-sums of the pairs (1,2), (3,4), (5,6),
// (7,8), then of those results pairwise, then of the two halves. A window
// row above or below the image is replaced by the image's first or last
// row, so nothing outside the image is read.
void ComposeOrbitFrame(void* framebuffer, const std::uint16_t* image, const OrbitLayers& layers,
                       std::int32_t textscrollerY);

// Turns every layer by one degree, 359 wrapping to 0.
void TurnOrbit(OrbitLayers& layers);
