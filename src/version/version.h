// The version of this build: `git describe` of its commit, or the VERSION
// file of a source tree without history (scripts/version.py). Every device
// and host program links it, so that its binary carries the line
// "playfield VERSION", which strings(1) finds; the device programs never
// print it, the host programs print it when asked with --version.
#pragma once

extern const char kPlayfieldVersionLine[];  // "playfield VERSION"
