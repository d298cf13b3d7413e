#pragma once

// The display servers' halves of passArrivingKeysToTheInputMethod() (keyboard_arrival.h).
void x11PassArrivingKeys();
void waylandPassArrivingKeys();
