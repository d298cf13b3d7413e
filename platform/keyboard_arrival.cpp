/*
 * Chooses the display server's half by the name of Qt's platform plugin.
 */
#include "keyboard_arrival.h"

#include "input_fixes.h"
#include "keyboard_arrival_platforms.h"

#include <QGuiApplication>

// Needs the application object: the X11 half installs its filter on it.
void passArrivingKeysToTheInputMethod() {
    if (!inputFixOn(InputFix::Arrival))
        return;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        x11PassArrivingKeys();
    else if (platform.startsWith(QLatin1String("wayland")))
        waylandPassArrivingKeys();
}
