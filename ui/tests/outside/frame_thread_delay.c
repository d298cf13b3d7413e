/* Preloaded into the program by test_closing_while_drawing.py: holds Qt's Wayland frame thread
 * up for 50 ms each time it destroys the callback of a frame the compositor has answered, as a
 * busy machine holds a thread up at times, between that and Qt's forgetting the callback. A
 * window that closes meanwhile meets the frame thread there. The program's main thread, which
 * also destroys the callbacks it waits on no more, is not held up. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client-core.h>

void wl_proxy_destroy(struct wl_proxy* proxy) {
    static void (*destroy)(struct wl_proxy*);
    if (!destroy)
        destroy = (void (*)(struct wl_proxy*))dlsym(RTLD_NEXT, "wl_proxy_destroy");
    const int callback = strcmp(wl_proxy_get_class(proxy), "wl_callback") == 0;
    destroy(proxy);
    if (callback && syscall(SYS_gettid) != getpid()) {
        const struct timespec held = {0, 50 * 1000 * 1000};
        nanosleep(&held, NULL);
    }
}
