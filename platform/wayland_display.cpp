/*
 * Asks Qt for its Wayland connection, choosing at compile time between the public interface and
 * the private platform header.
 */
#include "wayland_display.h"

#include <QGuiApplication>

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
#include <qpa/qplatformnativeinterface.h>
#endif

wl_display* qtWaylandDisplay() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    auto* wayland = qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>();
    return wayland ? wayland->display() : nullptr;
#else
    // Qt 6.4 has no public way to it (QNativeInterface::QWaylandApplication came in 6.5).
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    // Looked up by name as a void pointer, so the compiler checks neither the string nor the cast.
    return native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
                  : nullptr;
#endif
}
