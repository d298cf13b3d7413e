#pragma once

#include <QtGlobal>

// How many times the desktop's keyboard focus has left our windows for another program's (or
// for none) since the program started: it grows as the keyboard leaves, and a leave straight
// into another surface of ours (a drop-down's popup on Wayland) is taken back. The display
// server is asked, not our own event queue: a program that was busy sees an input method's
// answer before the focus events that came first (measured: program held up 0.6 s, Qt 6.4.2;
// ibus 1.5.27 and fcitx5 5.0.21 on X11, ibus 1.5.27 on sway 1.7). With sync, a round trip
// first, so that every leave the display server has sent is counted. Always 0 on any other
// platform (offscreen, or a display server that does not answer).
int keyboardLeaves(bool sync);

// A key's press or release the display server sent to a window of ours, with its key code as
// QKeyEvent::nativeScanCode() gives it; modifier: the key is a modifier (Shift, Ctrl, Alt,
// Super, a lock), by the display server's keymap.
using KeySent = void (*)(quint32 keycode, bool press, bool modifier);
// Reports each such key, in the order sent: on X11 before Qt hands the key to the input
// method, on Wayland by the time catchUpWithKeys() returns. Nothing elsewhere.
void watchKeys(KeySent sent);
// Reports the keys the display server has sent so far (Wayland; nothing to do on X11).
void catchUpWithKeys();
