// The motion closed forms.
#include "tests/engine/motion_models.h"

#include "effects/trig_tables.h"

namespace {

FourLayerState Positions(int n, int splash_column) {
    return {n % 641, 2 * (n % 321), n % 481, 2 * (n % 241), splash_column};
}

// The orbit corner of a layer at `angle` and distance `len` about (cx, cy).
void Place(OrbitWindows& w, int k, int angle, int len, int cx, int cy) {
    w.x[k] = ((SinIntTable[angle] * len) >> 10) + cx;
    w.y[k] = ((CosIntTable[angle] * len) >> 10) + cy;
}

}  // namespace

FourLayerState Screen1StateAt(int n) { return Positions(n, 640); }

// Up from 640 by 2 to 960 at frame 160, then 480 frames down to 0 and 480
// back up, each end shown once.
FourLayerState Screen4StateAt(int n) {
    if (n <= 160) return Positions(n, 640 + 2 * n);
    const int phase = (n - 160) % 960;
    return Positions(n, phase <= 480 ? 960 - 2 * phase : 2 * (phase - 480));
}

// As screen4 up to 960, then at 4 columns per frame: 240 frames each way.
FourLayerState Screen5StateAt(int n) {
    if (n <= 160) return Positions(n, 640 + 2 * n);
    const int phase = (n - 160) % 480;
    return Positions(n, phase <= 240 ? 960 - 4 * phase : 4 * (phase - 240));
}

int Screen5TextureColumnAt(int n) { return n == 0 ? 0 : 159 - 2 * ((n - 1) % 80); }
int Screen5TextureRowAt(int n) { return (120 - n % 120) % 120; }

// The radius runs in slots of 21 frames from frame 1: 50, 51 ... 119, 120
// twice, 119 ... 51, then again from 50; frame 0 uses 0.
int Screen2LengthAt(int n) {
    if (n == 0) return 0;
    const int slot = (n - 1) / 21 % 141;
    if (slot <= 69) return 50 + slot;
    if (slot <= 71) return 120;
    return 191 - slot;
}

OrbitWindows Screen2WindowsAt(int n) {
    OrbitWindows w;
    for (int k = 0; k < 8; ++k) Place(w, k, (n + 45 * k) % 360, Screen2LengthAt(n), 159, 119);
    return w;
}

// The centre turns with the layers and moves out and back over 239 frames;
// the radius follows a sine of the 720-frame focus one frame late.
OrbitWindows Screen3WindowsAt(int n) {
    const int master_angle = n % 360;
    const int m = n % 239;
    const int distance = m <= 119 ? m : 239 - m;
    const int cx = ((SinIntTable[master_angle] * distance) >> 10) + 160;
    const int cy = ((CosIntTable[master_angle] * distance) >> 10) + 119;
    const int radius = n == 0 ? 0 : (SinIntTable[((n - 1) % 720) >> 2] * 15) >> 10;
    OrbitWindows w;
    for (int k = 0; k < 8; ++k) Place(w, k, (n + 45 * k) % 360, k % 2 == 0 ? radius : radius >> 1, cx, cy);
    return w;
}
