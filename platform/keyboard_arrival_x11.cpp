#include "keyboard_arrival_platforms.h"

#include "keyboard_focus_x11.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <xcb/xcb.h>

namespace {

// Qt reads the X server's events in batches and offers a key to the input method as it reads
// it, while what it read before waits in its queue until after the batch: the focus-in's
// activation (a key then finds no focus window and passes the input method by) and a click
// that moves the focus (the input method hears of the new field after the keys, and the focus
// change has it reset what they composed). A key to a window of ours has what Qt has queued
// delivered first.
class QueuedBeforeKeys : public QAbstractNativeEventFilter {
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
        if (QWindowSystemInterface::windowSystemEventsQueued() && x11WindowIsOurs(to))
            QWindowSystemInterface::flushWindowSystemEvents();
        return false;
    }
};

} // namespace

void x11PassArrivingKeys() {
    static auto* filter = new QueuedBeforeKeys;
    QCoreApplication::instance()->installNativeEventFilter(filter);
}
