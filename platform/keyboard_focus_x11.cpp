#include "keyboard_focus_x11.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <vector>
#include <xcb/xcb.h>

bool x11WindowIsOurs(quint32 window) {
    const QWindowList windows = QGuiApplication::allWindows();
    return std::any_of(windows.begin(), windows.end(), [window](QWindow* shown) {
        return shown->handle() && shown->winId() == window;
    });
}

namespace {

// Sees the X server's events before Qt handles them, and so before Qt hands a key to the
// input method.
class Keys : public QAbstractNativeEventFilter {
public:
    explicit Keys(KeySent sent) : sent_(sent) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const int kind = event->response_type & 0x7f;
        if (kind == XCB_MAPPING_NOTIFY)
            modifiersRead_ = false; // the keymap changed: read again at the next key
        if (kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE) {
            // A release has the same layout.
            const auto* key = static_cast<const xcb_key_press_event_t*>(message);
            if (x11WindowIsOurs(key->event))
                sent_(key->detail, kind == XCB_KEY_PRESS, modifier(key->detail));
        }
        return false;
    }

private:
    // Whether the key is bound to a modifier in the X server's modifier mapping.
    bool modifier(xcb_keycode_t keycode) {
        if (!modifiersRead_) {
            modifiersRead_ = true;
            modifiers_.reset();
            auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
            auto* mapping = connection
                                ? xcb_get_modifier_mapping_reply(
                                      connection, xcb_get_modifier_mapping(connection), nullptr)
                                : nullptr;
            if (mapping) {
                const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(mapping);
                const int count = xcb_get_modifier_mapping_keycodes_length(mapping);
                for (int i = 0; i < count; ++i) {
                    if (keys[i] != 0)
                        modifiers_.set(keys[i]);
                }
                std::free(mapping);
            }
        }
        return modifiers_.test(keycode);
    }

    KeySent sent_;
    bool modifiersRead_ = false;
    std::bitset<256> modifiers_;
};

} // namespace

void x11WatchKeys(KeySent sent) {
    static Keys* filter = nullptr;
    if (!filter) {
        filter = new Keys(sent);
        QCoreApplication::instance()->installNativeEventFilter(filter);
    }
}

namespace {

// A connection of our own to the X server, told of our windows' focus changes: it reads them
// as the server sends them, while Qt's connection may hold them unread behind an input
// method's answer when the program was busy.
class FocusWatch {
public:
    FocusWatch() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~FocusWatch() { xcb_disconnect(connection_); }

    int leaves(bool sync) {
        if (xcb_connection_has_error(connection_))
            return leaves_;
        watchWindows();
        if (sync) {
            std::free(
                xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        }
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & 0x7f) == XCB_FOCUS_OUT &&
                leftTheWindow(*reinterpret_cast<xcb_focus_out_event_t*>(event)))
                ++leaves_;
            std::free(event);
        }
        return leaves_;
    }

private:
    // The focus went to another window, not to a child of this one, nor only for a grab
    // (the window manager's Alt+Tab takes it with a grab, then moves it while grabbed).
    static bool leftTheWindow(const xcb_focus_out_event_t& out) {
        const bool moved =
            out.mode == XCB_NOTIFY_MODE_NORMAL || out.mode == XCB_NOTIFY_MODE_WHILE_GRABBED;
        return moved && out.detail != XCB_NOTIFY_DETAIL_INFERIOR &&
               out.detail != XCB_NOTIFY_DETAIL_POINTER;
    }

    void watchWindows() {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (!window->handle())
                continue;
            const auto id = static_cast<xcb_window_t>(window->winId());
            if (std::find(watched_.begin(), watched_.end(), id) != watched_.end())
                continue;
            watched_.push_back(id);
            const uint32_t mask = XCB_EVENT_MASK_FOCUS_CHANGE;
            xcb_change_window_attributes(connection_, id, XCB_CW_EVENT_MASK, &mask);
        }
        xcb_flush(connection_);
    }

    xcb_connection_t* connection_;
    std::vector<xcb_window_t> watched_;
    int leaves_ = 0;
};

} // namespace

int x11KeyboardLeaves(bool sync) {
    static FocusWatch watch;
    return watch.leaves(sync);
}
