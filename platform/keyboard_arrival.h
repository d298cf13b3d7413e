#pragma once

// Keys the display server sends to a window of ours that has just taken the keyboard from
// another program (or from none) reach the input method as the window's first keys do once
// it is settled. Qt hands a key to the input method only when it has a focus window, and it
// makes the window that took the keyboard its focus window late: on Wayland a round trip
// after the compositor's enter, on X11 behind the keys already read with the focus-in. A
// program busy as its window was clicked took 가나 typed then as rksk (plain Qt too; Qt 6.4.2,
// ibus 1.5.27, X11 with openbox, sway 1.7, GNOME 43; the program also with fcitx5, on KWin, and
// on Qt 6.8.2). Work-around "arrival"; nothing on other platforms.
void passArrivingKeysToTheInputMethod();
