/*
 * Passes each call on to the X11 or Wayland code, by Qt's platform name.
 */
#include "keyboard_focus.h"

#include "keyboard_focus_wayland.h"
#include "keyboard_focus_x11.h"

#include <QGuiApplication>

int keyboardLeaves(bool sync) {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return x11KeyboardLeaves(sync);
    if (platform.startsWith(QLatin1String("wayland")))
        return waylandKeyboardLeaves(sync);
    return 0;
}

// On X11 the first callback given stays; on Wayland a later call replaces it.
void watchKeys(KeySent sent) {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        x11WatchKeys(sent);
    else if (platform.startsWith(QLatin1String("wayland")))
        waylandWatchKeys(sent);
}

// Does nothing on Wayland until keyboardLeaves() or watchKeys() has made the keyboards.
void catchUpWithKeys() {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        waylandCatchUpWithKeys();
}
