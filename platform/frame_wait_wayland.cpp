#include "frame_wait_wayland.h"

#include "wayland_display.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <cstddef>
#include <dlfcn.h>
#include <qpa/qplatformwindow.h>
#include <wayland-client.h>

// A window that hides or goes while Qt's frame thread takes the compositor's answer to its last
// frame makes the program abort: that thread destroys the frame's callback and only then
// forgets it, with no lock, and the hiding window destroys the callback it still holds a second
// time (libwayland: "wl_proxy_unref: Assertion `proxy->refcount > 0' failed"). Seen once in some
// thousands of picks by click on sway 1.7 beside busy processes; with that thread held up 50 ms
// there, within a few closings of a drop-down or the window on sway 1.7, KWin 5.27 and GNOME 43
// (Qt 6.4.2). Qt 6.8.2 does both under one lock. So a window about to hide first waits until
// that thread has taken the answer, as Qt's own frame wait does: the window still shows then,
// and the compositor answers a frame it shows within a refresh.
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)

namespace {

// QtWaylandClient::QWaylandWindow::waitForFrameSync(int), exported by Qt's Wayland client
// library, which the platform plugin loaded; a member function takes its object first.
using WaitForFrameSync = bool (*)(QObject* waylandWindow, int timeoutMs);
const char* const waitForFrameSyncName = "_ZN15QtWaylandClient14QWaylandWindow16waitForFrameSyncEi";
// Qt's own limit on a frame's answer, after which it takes the window as not shown.
constexpr int frameTimeoutMs = 100;

class FrameWaits : public QObject {
public:
    FrameWaits(QGuiApplication* app, WaitForFrameSync wait, wl_display* display)
        : QObject(app), wait_(wait), display_(display) {
        app->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::PlatformSurface) {
            auto* window = qobject_cast<QWindow*>(watched);
            const auto what = static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType();
            // Qt hides a window's platform window right after it tells that the window hides.
            if (window && what == QPlatformSurfaceEvent::SurfaceCreated)
                connect(window, &QWindow::visibleChanged, this, &FrameWaits::visibilityChanged,
                        Qt::UniqueConnection);
            else if (window)
                waitForLastFrame(window);
        }
        return false;
    }

private:
    void visibilityChanged(bool visible) {
        if (!visible)
            waitForLastFrame(qobject_cast<QWindow*>(sender()));
    }

    void waitForLastFrame(QWindow* window) {
        QPlatformWindow* platformWindow = window ? window->handle() : nullptr;
        auto* waylandWindow = dynamic_cast<QObject*>(platformWindow);
        // QWaylandWindow derives from QObject first: the object is where the window begins.
        if (!waylandWindow || !waylandWindow->inherits("QtWaylandClient::QWaylandWindow") ||
            reinterpret_cast<char*>(platformWindow) - reinterpret_cast<char*>(waylandWindow) !=
                static_cast<std::ptrdiff_t>(sizeof(QObject)))
            return;
        // The last frame may still wait to be sent: it is answered only once sent.
        wl_display_flush(display_);
        wait_(waylandWindow, frameTimeoutMs);
    }

    WaitForFrameSync wait_;
    wl_display* display_;
};

} // namespace

void waitForLastFramesOnWayland(QGuiApplication* app) {
    wl_display* display = qtWaylandDisplay();
    if (!display || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    void* library = dlopen("libQt6WaylandClient.so.6", RTLD_LAZY | RTLD_NOLOAD);
    auto wait = library ? reinterpret_cast<WaitForFrameSync>(dlsym(library, waitForFrameSyncName))
                        : nullptr;
    if (wait)
        new FrameWaits(app, wait, display);
}

#else

void waitForLastFramesOnWayland(QGuiApplication*) {}

#endif
