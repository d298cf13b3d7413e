#pragma once

// Whether the Wayland compositor has the keyboard focus on a surface that is not one of ours;
// false when the program is not on Wayland.
bool waylandKeyboardInAnotherProgram();
