#pragma once

#include "keyboard_focus.h"

#include <QtGlobal>

// How many times the keyboard has left our surfaces (see keyboardLeaves()).
int waylandKeyboardLeaves(bool sync);
// Reports each key press and release the compositor sends to a surface of ours, at the next
// waylandCatchUpWithKeys() or as the program goes idle.
void waylandWatchKeys(KeySent sent);
void waylandCatchUpWithKeys();
