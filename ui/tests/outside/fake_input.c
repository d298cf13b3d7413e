/* Real keys and pointer on a KWin Wayland desktop for the outside tests (kwin.py): a client of
 * KWin's fake-input protocol (org_kde_kwin_fake_input), which KWin turns into events of its own
 * seat as a keyboard and a mouse would make them.
 *
 * Commands come on standard input, one a line:
 *   k CODE STATE      a key by its evdev code (KEY_A is 30), STATE 1 pressed, 0 released
 *   m X Y             the pointer to a point of the screen (absolute)
 *   b BUTTON STATE    a pointer button by its evdev code (BTN_LEFT is 272)
 *   a AXIS VALUE      the wheel: AXIS 0 vertical, 1 horizontal; VALUE in scroll units
 * Each is answered "ok" once KWin has it (after a round trip to the compositor), so the caller
 * knows the event reached the compositor before it sends the next or reads the effect. */

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <wayland-client.h>

#include "fake-input-client-protocol.h"

static struct org_kde_kwin_fake_input* fake_input;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
    (void)data;
    /* Version 4 has keyboard_key and pointer_motion_absolute (KWin 5.27 offers 4). */
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

int main(void) {
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "fake_input: cannot reach the Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!fake_input) {
        fprintf(stderr, "fake_input: the compositor offers no org_kde_kwin_fake_input 4\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake_input, "outside tests", "real keys and pointer");
    if (wl_display_roundtrip(display) < 0)
        return 1;
    printf("ready\n");
    fflush(stdout);

    char line[256];
    while (fgets(line, sizeof line, stdin)) {
        char kind;
        double a, b;
        if (sscanf(line, " %c %lf %lf", &kind, &a, &b) != 3) {
            fprintf(stderr, "fake_input: cannot read %s", line);
            return 2;
        }
        switch (kind) {
        case 'k':
            org_kde_kwin_fake_input_keyboard_key(fake_input, (uint32_t)a, (uint32_t)b);
            break;
        case 'm':
            org_kde_kwin_fake_input_pointer_motion_absolute(fake_input, wl_fixed_from_double(a),
                                                            wl_fixed_from_double(b));
            break;
        case 'b':
            org_kde_kwin_fake_input_button(fake_input, (uint32_t)a, (uint32_t)b);
            break;
        case 'a':
            org_kde_kwin_fake_input_axis(fake_input, (uint32_t)a, wl_fixed_from_double(b));
            break;
        default:
            fprintf(stderr, "fake_input: no command %c\n", kind);
            return 2;
        }
        if (wl_display_roundtrip(display) < 0) {
            fprintf(stderr, "fake_input: the compositor closed the connection\n");
            return 1;
        }
        printf("ok\n");
        fflush(stdout);
    }
    wl_display_disconnect(display);
    return 0;
}
