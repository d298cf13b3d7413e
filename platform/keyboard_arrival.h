#pragma once

// Keys the display server sends reach the input method after everything it sent before them:
// the window's activation when it took the keyboard from another program (or from none), and
// a click that moved the focus to another control. Qt offers a key to the input method as it
// reads it, and delivers what it read before later. A program busy as it was clicked took 가나
// typed into its window then as rksk: without a focus window Qt passes keys the input method
// by (on Wayland it makes the window its focus window a round trip after the compositor's
// enter). 본관 typed as another field was clicked came out as 본, 보본 or ㅂ본: the input method
// heard of the new field after the keys, and the focus change had it reset what they composed.
// Plain Qt 6.4.2 did both, with ibus 1.5.27 and fcitx5 5.0.21, on X11 (openbox) and sway 1.7
// (rksk also on GNOME 43); the program did, on X11, sway, GNOME 43 and KWin 5.27 and on Qt
// 6.8.2. Work-around "arrival"; nothing on other platforms.
void passArrivingKeysToTheInputMethod();
