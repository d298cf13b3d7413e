/*
 * Chooses which display server to ask by Qt's platform name; the prefix match also takes Wayland
 * variants such as wayland-egl.
 */
#include "keyboard_focus.h"

#include "keyboard_focus_wayland.h"
#include "keyboard_focus_x11.h"

#include <QGuiApplication>

bool keyboardInAnotherProgram() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return x11KeyboardInAnotherProgram();
    if (platform.startsWith(QLatin1String("wayland")))
        return waylandKeyboardInAnotherProgram();
    return false;
}
