#pragma once

// Whether the X server has the keyboard focus in a window that is not one of ours; false
// when the program is not on X11.
bool x11KeyboardInAnotherProgram();
