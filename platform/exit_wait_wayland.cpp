#include "exit_wait_wayland.h"

#include "wayland_display.h"

#include <QGuiApplication>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <wayland-client.h>

// The program ends once its event loop has: Qt's shutdown must not hang. Qt's thread that reads
// the compositor's messages for the main thread may stop with the main thread's last announced
// read still unread, and libwayland then lets no thread read, so the frame thread, stopped
// next, waits forever (Qt 6.4.2 on sway 1.7 and KWin 5.27: 2 of 160 runs of the closing tests
// beside busy processes; Qt 6.4.2 and 6.8.2 on sway, KWin and GNOME: every closing with that
// thread held up 30 ms after each wake-up). A round trip of our own can read only once that
// thread has taken the announcement, and the main thread announces none after it.

namespace {

// A compositor that answers later than this is left to the shutdown as it is.
constexpr auto answerLimit = std::chrono::milliseconds(500);

void answered(void* done, wl_callback* callback, uint32_t) {
    *static_cast<bool*>(done) = true;
    wl_callback_destroy(callback);
}

const wl_callback_listener answerListener = {answered};

} // namespace

void waitForWaylandReadersBeforeExit() {
    wl_display* display = qtWaylandDisplay();
    if (!display || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    // The answer comes on a queue of our own, which no thread of Qt's dispatches.
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* ours = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(ours), queue);
    bool done = false;
    wl_callback* callback = wl_display_sync(ours);
    wl_callback_add_listener(callback, &answerListener, &done);
    wl_proxy_wrapper_destroy(ours);

    using std::chrono::steady_clock;
    const auto deadline = steady_clock::now() + answerLimit;
    while (!done) {
        if (wl_display_prepare_read_queue(display, queue) != 0) {
            if (wl_display_dispatch_queue_pending(display, queue) < 0)
                break;
            continue;
        }
        wl_display_flush(display);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
        pollfd readable = {wl_display_get_fd(display), POLLIN, 0};
        const int ready = left.count() > 0 ? poll(&readable, 1, int(left.count())) : 0;
        if (ready <= 0) {
            wl_display_cancel_read(display);
            if (ready < 0 && errno == EINTR)
                continue;
            break;
        }
        if (wl_display_read_events(display) < 0 ||
            wl_display_dispatch_queue_pending(display, queue) < 0)
            break;
    }
    if (!done)
        wl_callback_destroy(callback);
    wl_event_queue_destroy(queue);
}
