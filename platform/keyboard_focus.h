#pragma once

// Whether the desktop has the keyboard focus in a window of another program at this moment.
// The display server is asked, not our own event queue: a program that was busy sees an input
// method's answer before the focus events that came first (measured: program held up 0.6 s,
// Qt 6.4.2; ibus 1.5.27 and fcitx5 5.0.21 on X11, ibus 1.5.27 on sway 1.7).
// False on any other platform (offscreen, or a display server that does not answer).
bool keyboardInAnotherProgram();
