#include "keyboard_arrival_platforms.h"

#include "wayland_display.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qwindowsysteminterface.h>
#include <unistd.h>
#include <wayland-client.h>

namespace {

// A keyboard of our own on each seat, on Qt's own event queue: the compositor sends its enter
// beside Qt's keyboard's and before the keys that follow, and it is handled in that order,
// before Qt hands those keys to the input method. Qt makes the window its focus window only
// when a round trip it starts at the enter comes back; until then keys pass the input method
// by. Where Qt has no focus window (the keyboard comes from another program, or from none)
// the window becomes it at the enter. Moves between our own windows (a drop-down's popup) are
// left to Qt, which has a focus window then.
struct Arrival {
    static void global(void*, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t) {
        if (qstrcmp(interface, wl_seat_interface.name) != 0)
            return;
        auto* seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        wl_seat_add_listener(seat, &seatListener, nullptr);
    }
    static void globalRemove(void*, wl_registry*, uint32_t) {}
    static void capabilities(void*, wl_seat* seat, uint32_t capabilities) {
        // Kept for the program's life, as Qt keeps its own.
        static wl_seat* withKeyboard = nullptr;
        if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && seat != withKeyboard) {
            withKeyboard = seat;
            wl_keyboard_add_listener(wl_seat_get_keyboard(seat), &keyboardListener, nullptr);
        }
    }
    static void seatName(void*, wl_seat*, const char*) {}
    static void keymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); }
    static void enter(void*, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
        if (QGuiApplication::focusWindow())
            return;
        QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
        for (QWindow* window : QGuiApplication::allWindows()) {
            if (window->handle() && native->nativeResourceForWindow("surface", window) == surface) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
                QWindowSystemInterface::handleFocusWindowChanged<
                    QWindowSystemInterface::SynchronousDelivery>(window,
                                                                 Qt::ActiveWindowFocusReason);
#else
                QWindowSystemInterface::handleWindowActivated< // its 6.4 name
                    QWindowSystemInterface::SynchronousDelivery>(window,
                                                                 Qt::ActiveWindowFocusReason);
#endif
                return;
            }
        }
    }
    static void leave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
    static void key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
    static void modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
    static void repeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

    static constexpr wl_registry_listener registryListener{global, globalRemove};
    static constexpr wl_seat_listener seatListener{capabilities, seatName};
    static constexpr wl_keyboard_listener keyboardListener{keymap, enter,     leave,
                                                           key,    modifiers, repeatInfo};
};

} // namespace

void waylandPassArrivingKeys() {
    // On Qt's queue, so Qt's reading of the display dispatches it in turn with its own.
    if (wl_display* display = qtWaylandDisplay())
        wl_registry_add_listener(wl_display_get_registry(display), &Arrival::registryListener,
                                 nullptr);
}
