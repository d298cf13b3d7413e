#include "keyboard_arrival_platforms.h"

#include "keyboard_focus_x11.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <xcb/xcb.h>

namespace {

// Qt reads the X server's events in batches: the focus-in queues the window's activation,
// which Qt applies after the batch, and a key read in the same batch (typed while the program
// was busy) finds no focus window and passes the input method by. A key to a window of ours
// that is not Qt's focus window has what Qt has queued applied first.
class ActivationBeforeKeys : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const int kind = event->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        // A release has the same layout.
        const xcb_window_t to = static_cast<const xcb_key_press_event_t*>(message)->event;
        const QWindow* focus = QGuiApplication::focusWindow();
        if (focus && focus->handle() && focus->winId() == to)
            return false;
        if (x11WindowIsOurs(to))
            QWindowSystemInterface::flushWindowSystemEvents();
        return false;
    }
};

} // namespace

void x11PassArrivingKeys() {
    static auto* filter = new ActivationBeforeKeys;
    QCoreApplication::instance()->installNativeEventFilter(filter);
}
