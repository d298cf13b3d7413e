#include "keyboard_focus_x11.h"

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <xcb/xcb.h>

bool x11KeyboardInAnotherProgram() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Asked on X11 only: on the offscreen platform the interface is there too, but with no
    // connection (Qt 6.4.2).
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    if (!reply)
        return false;
    const xcb_window_t focus = reply->focus;
    std::free(reply);
    const QWindowList windows = QGuiApplication::allWindows();
    return std::none_of(windows.begin(), windows.end(), [focus](QWindow* window) {
        return window->handle() && window->winId() == focus;
    });
}
