#include "keyboard_focus_wayland.h"

#include "wayland_display.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QPointer>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

namespace {

// A keyboard of our own on each seat, on an event queue of our own: the compositor tells it
// when one of our surfaces gets or loses the keyboard, and a round trip on that queue brings it
// up to date without running Qt's handlers out of turn (as Mesa's private queues do).
class Keyboards : public QObject {
public:
    explicit Keyboards(wl_display* display);
    ~Keyboards() override;

    // How many times a keyboard has gone from our surfaces to another program's (or to none),
    // after a round trip with sync.
    int leaves(bool sync);
    // Runs the handlers of the events read so far.
    void catchUp();

    KeySent sent = nullptr;

private:
    struct KeymapFree {
        void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
    };
    struct Seat {
        Keyboards* keyboards;
        wl_seat* seat;
        wl_keyboard* keyboard = nullptr;
        std::optional<uint32_t> leftAt; // the serial of a leave no enter has followed yet
        std::unique_ptr<xkb_keymap, KeymapFree> keymap; // the compositor's, for this keyboard
    };

    static void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version);
    static void globalRemove(void*, wl_registry*, uint32_t) {}
    static void capabilities(void* data, wl_seat* seat, uint32_t capabilities);
    static void seatName(void*, wl_seat*, const char*) {}
    static void keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size);
    // A leave followed at once by an enter (the next serial) moved the keyboard between our
    // own surfaces, as to and from a drop-down's popup; another program's surface taking it in
    // between took a serial of its own (the compositor numbers every enter and leave on the
    // display: wlroots, mutter and KWin).
    static void enter(void* data, wl_keyboard*, uint32_t serial, wl_surface*, wl_array*) {
        auto* seat = static_cast<Seat*>(data);
        if (seat->leftAt && serial != *seat->leftAt + 1)
            ++seat->keyboards->leaves_;
        seat->leftAt.reset();
    }
    static void leave(void* data, wl_keyboard*, uint32_t serial, wl_surface*) {
        static_cast<Seat*>(data)->leftAt = serial;
    }
    static void key(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
        auto* seat = static_cast<Seat*>(data);
        // An evdev code; X's key codes, which Qt and xkbcommon use, are 8 more.
        if (seat->keyboards->sent)
            seat->keyboards->sent(key + 8, state == WL_KEYBOARD_KEY_STATE_PRESSED,
                                  modifier(seat->keymap.get(), key + 8));
    }
    static bool modifier(xkb_keymap* keymap, xkb_keycode_t keycode);
    static void modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
    static void repeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

    static constexpr wl_registry_listener registryListener{global, globalRemove};
    static constexpr wl_seat_listener seatListener{capabilities, seatName};
    static constexpr wl_keyboard_listener keyboardListener{keymap, enter,     leave,
                                                           key,    modifiers, repeatInfo};

    wl_display* display_;
    wl_event_queue* queue_;
    wl_registry* registry_ = nullptr;
    std::vector<std::unique_ptr<Seat>> seats_;
    xkb_context* xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    bool broken_ = false;
    int leaves_ = 0;
};

Keyboards::Keyboards(wl_display* display)
    : QObject(qGuiApp), display_(display), queue_(wl_display_create_queue(display)) {
    auto* onQueue = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(onQueue), queue_);
    registry_ = wl_display_get_registry(onQueue);
    wl_proxy_wrapper_destroy(onQueue);
    wl_registry_add_listener(registry_, &registryListener, this);
    // The seats, then their keyboards, then where each keyboard is.
    for (int i = 0; i < 3 && !broken_; ++i)
        broken_ = wl_display_roundtrip_queue(display_, queue_) < 0;
    // Events for these keyboards (every key typed) are handled as the program goes idle.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &Keyboards::catchUp);
}

Keyboards::~Keyboards() {
    for (auto& seat : seats_) {
        if (seat->keyboard)
            wl_keyboard_destroy(seat->keyboard);
        wl_seat_destroy(seat->seat);
    }
    if (registry_)
        wl_registry_destroy(registry_);
    wl_event_queue_destroy(queue_);
    seats_.clear(); // their keymaps before the context
    if (xkb_)
        xkb_context_unref(xkb_);
}

// The keymap comes as the keyboard is made and again whenever the layout changes.
void Keyboards::keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    auto* seat = static_cast<Seat*>(data);
    seat->keymap.reset();
    void* text = format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && seat->keyboards->xkb_
                     ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0)
                     : MAP_FAILED;
    close(fd);
    if (text == MAP_FAILED)
        return;
    const auto* chars = static_cast<const char*>(text);
    seat->keymap.reset(xkb_keymap_new_from_buffer(seat->keyboards->xkb_, chars,
                                                  strnlen(chars, size), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                  XKB_KEYMAP_COMPILE_NO_FLAGS));
    munmap(text, size);
}

// A key whose first symbol is a modifier's (X's IsModifierKey: Shift, Ctrl, Caps Lock, Alt,
// Meta, Super, Hyper, the ISO level and group shifts and locks, Mode_switch, Num Lock).
bool Keyboards::modifier(xkb_keymap* keymap, xkb_keycode_t keycode) {
    const xkb_keysym_t* symbols = nullptr;
    if (!keymap || xkb_keymap_key_get_syms_by_level(keymap, keycode, 0, 0, &symbols) < 1)
        return false;
    const xkb_keysym_t symbol = symbols[0];
    return (symbol >= XKB_KEY_Shift_L && symbol <= XKB_KEY_Hyper_R) ||
           (symbol >= XKB_KEY_ISO_Lock && symbol <= XKB_KEY_ISO_Level5_Lock) ||
           symbol == XKB_KEY_Mode_switch || symbol == XKB_KEY_Num_Lock;
}

void Keyboards::global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version) {
    if (std::strcmp(interface, wl_seat_interface.name) != 0)
        return;
    auto* self = static_cast<Keyboards*>(data);
    auto* seat = static_cast<wl_seat*>(
        wl_registry_bind(registry, name, &wl_seat_interface, std::min<uint32_t>(version, 5)));
    self->seats_.push_back(
        std::make_unique<Seat>(Seat{self, seat, nullptr, std::nullopt, nullptr}));
    wl_seat_add_listener(seat, &seatListener, self->seats_.back().get());
}

void Keyboards::capabilities(void* data, wl_seat* seat, uint32_t capabilities) {
    auto* state = static_cast<Seat*>(data);
    const bool hasKeyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    if (hasKeyboard && !state->keyboard) {
        state->keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(state->keyboard, &keyboardListener, state);
    } else if (!hasKeyboard && state->keyboard) {
        wl_keyboard_destroy(state->keyboard);
        state->keyboard = nullptr;
    }
}

int Keyboards::leaves(bool sync) {
    if (sync && !broken_)
        broken_ = wl_display_roundtrip_queue(display_, queue_) < 0;
    catchUp();
    const auto away = std::count_if(seats_.begin(), seats_.end(),
                                    [](const auto& seat) { return seat->leftAt.has_value(); });
    return leaves_ + static_cast<int>(away);
}

void Keyboards::catchUp() {
    if (!broken_)
        wl_display_dispatch_queue_pending(display_, queue_);
}

QPointer<Keyboards> keyboards;

Keyboards* theKeyboards() {
    if (!keyboards) {
        // Only our own surfaces' keyboard focus is told to Qt's connection.
        if (wl_display* display = qtWaylandDisplay())
            keyboards = new Keyboards(display);
    }
    return keyboards;
}

} // namespace

int waylandKeyboardLeaves(bool sync) {
    Keyboards* all = theKeyboards();
    return all ? all->leaves(sync) : 0;
}

void waylandWatchKeys(KeySent sent) {
    if (Keyboards* all = theKeyboards())
        all->sent = sent;
}

void waylandCatchUpWithKeys() {
    if (keyboards)
        keyboards->catchUp();
}
