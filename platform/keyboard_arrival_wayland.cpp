#include "keyboard_arrival_platforms.h"

#include "input_fixes.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qwindowsysteminterface.h>
#include <vector>
#include <wayland-client.h>

// Each keyboard Qt makes hands its events here first, in the order the compositor sent them
// (why: keyboard_arrival.h): before a key, what Qt queued is delivered; after an enter that
// finds Qt without a focus window, the window entered becomes it. The hook is libwayland's
// wl_proxy_add_listener: the program defines it and exports it (platform/CMakeLists.txt), so
// Qt's Wayland library calls this one, which puts a listener of ours in front of each of Qt's
// keyboard listeners and hands everything else to libwayland's own. A second keyboard of our
// own would not do: compositors send a key to a client's keyboards in orders of their own
// (wlroots newest first; mutter reverses them at each focus-in).

namespace {

bool armed = false; // keys are handled here once the application object is made

struct QtKeyboard {
    wl_proxy* proxy;
    const wl_keyboard_listener* qt;
};
// Qt's keyboards (one per seat), all on Qt's default queue, read in the GUI thread.
std::vector<QtKeyboard> qtKeyboards;

const wl_keyboard_listener& qtListener(wl_keyboard* keyboard) {
    for (const QtKeyboard& known : qtKeyboards) {
        if (known.proxy == reinterpret_cast<wl_proxy*>(keyboard))
            return *known.qt;
    }
    std::abort(); // every keyboard given the listener below is in the table
}

void becomeFocusWindow(wl_surface* surface) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (window->handle() && native->nativeResourceForWindow("surface", window) == surface) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
            QWindowSystemInterface::handleFocusWindowChanged<
                QWindowSystemInterface::SynchronousDelivery>(window, Qt::ActiveWindowFocusReason);
#else
            QWindowSystemInterface::handleWindowActivated< // its 6.4 name
                QWindowSystemInterface::SynchronousDelivery>(window, Qt::ActiveWindowFocusReason);
#endif
            return;
        }
    }
}

void keymap(void* data, wl_keyboard* keyboard, uint32_t format, int32_t fd, uint32_t size) {
    qtListener(keyboard).keymap(data, keyboard, format, fd, size);
}

void enter(void* data, wl_keyboard* keyboard, uint32_t serial, wl_surface* surface,
           wl_array* keys) {
    qtListener(keyboard).enter(data, keyboard, serial, surface, keys);
    // Moves between our own windows (a drop-down's popup) are Qt's: it has a focus window then.
    if (armed && surface && !QGuiApplication::focusWindow())
        becomeFocusWindow(surface);
}

void leave(void* data, wl_keyboard* keyboard, uint32_t serial, wl_surface* surface) {
    qtListener(keyboard).leave(data, keyboard, serial, surface);
}

void key(void* data, wl_keyboard* keyboard, uint32_t serial, uint32_t time, uint32_t key,
         uint32_t state) {
    if (armed && QWindowSystemInterface::windowSystemEventsQueued())
        QWindowSystemInterface::flushWindowSystemEvents();
    qtListener(keyboard).key(data, keyboard, serial, time, key, state);
}

void modifiers(void* data, wl_keyboard* keyboard, uint32_t serial, uint32_t depressed,
               uint32_t latched, uint32_t locked, uint32_t group) {
    qtListener(keyboard).modifiers(data, keyboard, serial, depressed, latched, locked, group);
}

void repeatInfo(void* data, wl_keyboard* keyboard, int32_t rate, int32_t delay) {
    qtListener(keyboard).repeat_info(data, keyboard, rate, delay);
}

constexpr wl_keyboard_listener inFront{keymap, enter, leave, key, modifiers, repeatInfo};

// Whether the listener is one of Qt's: its code is in Qt's Wayland client library.
bool isQts(const void* implementation) {
    Dl_info info{};
    return dladdr(implementation, &info) && info.dli_fname &&
           std::strstr(info.dli_fname, "libQt6WaylandClient");
}

using AddListener = int (*)(wl_proxy*, void (**)(void), void*);

} // namespace

extern "C" int wl_proxy_add_listener(wl_proxy* proxy, void (**implementation)(void), void* data) {
    static const auto libwayland =
        reinterpret_cast<AddListener>(dlsym(RTLD_NEXT, "wl_proxy_add_listener"));
    if (std::strcmp(wl_proxy_get_class(proxy), wl_keyboard_interface.name) == 0 &&
        isQts(reinterpret_cast<const void*>(implementation)) && inputFixOn(InputFix::Arrival)) {
        // A proxy of the same address as one gone is a new one.
        std::erase_if(qtKeyboards,
                      [proxy](const QtKeyboard& known) { return known.proxy == proxy; });
        qtKeyboards.push_back(
            {proxy, reinterpret_cast<const wl_keyboard_listener*>(implementation)});
        using Implementation = void (**)(void);
        return libwayland(
            proxy, reinterpret_cast<Implementation>(const_cast<wl_keyboard_listener*>(&inFront)),
            data);
    }
    return libwayland(proxy, implementation, data);
}

void waylandPassArrivingKeys() {
    armed = true;
}
