#pragma once

struct wl_display;

// The connection Qt's Wayland support made, or null on any other platform.
wl_display* qtWaylandDisplay();
