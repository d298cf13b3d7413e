#pragma once

#include "keyboard_focus.h"

#include <QtGlobal>

// How many times the keyboard focus has left our windows (see keyboardLeaves()).
int x11KeyboardLeaves(bool sync);
// Reports each key press and release the X server sends to a window of ours, as Qt reads it.
void x11WatchKeys(KeySent sent);
// Whether the X window is one of our windows (a top-level or a popup).
bool x11WindowIsOurs(quint32 window);
