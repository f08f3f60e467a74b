// Each effect's own step back to program start: its motion state as it is
// at program load. RestartEffects() calls them all.
#pragma once

void RestartScreen1();
void RestartScreen2();
void RestartScreen3();
void RestartScreen4();
void RestartScreen5();
