"""The GNOME back end of the outside tests' desktop: a headless GNOME Shell (mutter) Wayland
session as Debian 12 (GNOME 43) and 13 (GNOME 48) have it, with ibus as GNOME runs it
(gnome-shell starts the daemon and is its panel). Keys and pointer go through mutter's remote
desktop D-Bus API, the way a remote desktop client reaches a GNOME session; windows and pixels
through the shell, which a small extension of the tests' own (in the private XDG_DATA_HOME)
opens for that: it sets the shell's unsafe mode, in which org.gnome.Shell.Eval and Screenshot
answer.

gnome-shell needs the session bus (and a system bus: a private stand-in here) before it
starts, so the desktop starts it after the session and accessibility buses
(after_session_bus).
"""

import glob
import json
import os
import re
import string
import subprocess
import tempfile

import rfb
import wayland

WIDTH, HEIGHT = 1400, 900
EXTENSION = "elec-outside@elec-worklist"
# What the shell's unsafe mode opens is what the tests read and move windows with. GNOME 45
# made the shell's code ES modules: an extension is one (a default class extending Extension),
# and the shell's modules (Meta, Clutter, the keyboard menu, ibus's manager) are no longer
# under the legacy imports, so the extension hands them to what the tests evaluate as
# elecOutside (GNOME 48.7). GNOME 43 takes the legacy form, the modules under imports.
EXTENSION_JS = {
    "legacy": """\
class Extension {
    enable() { global.context.unsafe_mode = true; }
    disable() { global.context.unsafe_mode = false; }
}
function init() { return new Extension(); }
""",
    "module": """\
import Clutter from 'gi://Clutter';
import Meta from 'gi://Meta';
import Shell from 'gi://Shell';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';
import * as ibusManager from 'resource:///org/gnome/shell/misc/ibusManager.js';
import * as keyboard from 'resource:///org/gnome/shell/ui/status/keyboard.js';

export default class OutsideExtension extends Extension {
    enable() {
        globalThis.elecOutside = {Clutter, Meta, Shell, ibusManager, keyboard};
        global.context.unsafe_mode = true;
    }
    disable() {
        global.context.unsafe_mode = false;
        delete globalThis.elecOutside;
    }
}
""",
}
# Where the JavaScript below ($Meta, $Clutter, $Shell, $keyboard, $ibusManager) finds the
# shell's modules, by the extension's form.
MODULES = {
    "legacy": {"Meta": "imports.gi.Meta", "Clutter": "imports.gi.Clutter",
               "Shell": "imports.gi.Shell", "keyboard": "imports.ui.status.keyboard",
               "ibusManager": "imports.misc.ibusManager"},
    "module": {name: f"elecOutside.{name}" for name in ("Meta", "Clutter", "Shell", "keyboard",
                                                        "ibusManager")},
}
EXTENSION_METADATA = {"uuid": EXTENSION, "name": "elec-worklist outside tests",
                      "description": "Opens the shell's unsafe mode for the outside tests"}


def shell_version():
    """gnome-shell's major version: 43 on Debian 12, 48 on Debian 13."""
    out = subprocess.run(["gnome-shell", "--version"], capture_output=True, text=True,
                         check=True).stdout
    return int(re.search(r"(\d+)\.\d+", out).group(1))


# Why a drop-down opened by its action (a screen reader's ShowMenu) after keys cannot be
# tested on GNOME 48.
DROP_DOWN_BY_ACTION_AFTER_KEYS = (
    "mutter 48.7 ends at once (popup_done) a drop-down that Qt 6.8.2 grabs with a key's serial "
    "after the key's release, as one opened by its action after typing (after a click it stays "
    "open; sway 1.10 and mutter 43.8 keep it open)")


def not_from(version, reason):
    """Skips a test or test class on GNOME from that shell version on, giving the reason."""
    import unittest

    return unittest.skipIf(os.environ.get("OUTSIDE_DISPLAY") == "gnome"
                           and shell_version() >= version, reason)


# The session's settings, as a GNOME user with Korean input has them: ibus's Hangul engine as
# the one input source, Hangul mode and 2-set from the start (as outside.Ibus sets them);
# AT-SPI on; no lock, blanking or welcome tour in the way.
SETTINGS = [
    ("/org/gnome/desktop/input-sources/sources", "[('ibus', 'hangul')]"),
    ("/org/freedesktop/ibus/general/preload-engines", "['hangul']"),
    ("/org/freedesktop/ibus/engine/hangul/initial-input-mode", "'hangul'"),
    ("/org/freedesktop/ibus/engine/hangul/hangul-keyboard", "'2'"),
    # GNOME sets the keyboard layout itself; without, "ibus engine" runs setxkbmap, which
    # fails (exit 1) with no X server (ibus 1.5.27).
    ("/desktop/ibus/general/use-system-keyboard-layout", "true"),
    ("/org/gnome/desktop/interface/toolkit-accessibility", "true"),
    ("/org/gnome/desktop/session/idle-delay", "uint32 0"),
    ("/org/gnome/desktop/screensaver/lock-enabled", "false"),
    ("/org/gnome/desktop/notifications/show-banners", "false"),
    ("/org/gnome/shell/welcome-dialog-last-shown-version", "'99'"),
    ("/org/gnome/shell/enabled-extensions", f"['{EXTENSION}']"),
    ("/org/gnome/shell/disable-user-extensions", "false"),
]
# From GNOME 48 on, new windows where mutter first fits them, from the top left, as the tests
# lay their windows out (and as GNOME 43 places them): GNOME 48 centres them by default, and
# the program's (609 pixels high) then reached down over plain_qt's place below it (mutter
# 48.7).
SETTINGS_FROM_48 = [("/org/gnome/mutter/center-new-windows", "false")]
# The shell's own account of the focus, kept for the journal (journal.py): each change of
# mutter's focus window and of the stage's key focus (a popup of the shell's, the Alt+Tab
# switcher among them, takes it while it shows), at Date.now()'s milliseconds.
FOCUS_LOG_JS = """\
globalThis.elecFocusLog = [];
const note = (what) => {
    elecFocusLog.push([Date.now(), what]);
    if (elecFocusLog.length > 400) elecFocusLog.shift();
};
global.display.connect('notify::focus-window', () => {
    const w = global.display.focus_window;
    note(w ? `focus window ${w.get_id()} "${w.get_title()}" pid ${w.get_pid()}` : 'focus window none');
});
global.stage.connect('notify::key-focus', () => {
    const a = global.stage.key_focus;
    note(a ? `key focus ${a.constructor.name} ${a.name || a.style_class || ''}` : 'key focus none');
});
global.display.connect('window-created', (d, w) => note(`window ${w.get_id()} created, pid ${w.get_pid()}`));
true
"""
# What Alt+Tab switches between, in its order: the running applications (gnome-shell's app
# switcher takes the second), each with its windows and their last user time.
SWITCHER_JS = """\
$Shell.AppSystem.get_default().get_running().map(app => app.get_windows().map(
    w => `${w.get_id()} "${w.get_title()}" pid ${w.get_pid()} user time ${w.get_user_time()}`
).join(', ') || `${app.get_id()} without windows`).join(' | ')
"""
# evdev's pointer buttons by X pointer button; 4 and 5, a notch of the wheel, are steps.
BUTTONS = {1: 0x110, 2: 0x112, 3: 0x111}
WHEEL = {4: -1, 5: 1}
# mutter's window types the window manager lists as top-level windows: normal and dialogs.
# A window is shown once its actor is: before its first frame mutter has not placed it yet,
# and a move then was undone by the placing (mutter 43.8).
TOP_LEVEL_TYPES = "[Meta.WindowType.NORMAL, Meta.WindowType.DIALOG, Meta.WindowType.MODAL_DIALOG]"
WINDOWS_JS = """\
(() => { const Meta = $Meta;
  const types = %s;
  return global.get_window_actors()
    .filter(a => types.includes(a.meta_window.get_window_type()))
    .map(a => { const w = a.meta_window, f = w.get_frame_rect(), b = w.get_buffer_rect();
      return {id: String(w.get_id()), pid: w.get_pid(), title: w.get_title(),
              app_class: w.get_wm_class(), shown: a.visible && !w.minimized,
              focused: w.has_focus(),
              frame: [f.x, f.y, f.width, f.height], buffer: [b.x, b.y, b.width, b.height]}; });
})()""" % TOP_LEVEL_TYPES


# Whether the shell shows every window it was given (a minimised one aside), at rest: keys and
# clicks wait for it, as a user types into and clicks what is on the screen. mutter gives the
# keyboard to a pop-up once it shows it, a moment after the program opened it: the first key
# typed into a drop-down opened by its action came with the keyboard's arrival and was lost
# (ibus, Qt 6.4.2, mutter 43.8). A window being restored grows from nothing for some 70 ms (the
# shell's animation, longer on a busy machine): a click at a button's place 130 ms after the
# restore reached no button (gnome-shell 43.9, 2 cores).
SHOWN_JS = """global.get_window_actors().every(a =>
    (a.visible || a.meta_window.minimized)
    && ['scale-x', 'scale-y', 'x', 'y', 'opacity'].every(p => !a.get_transition(p)))"""
DEVICES_JS = """\
$Clutter.get_default_backend().get_default_seat().list_devices()
  .map(d => d.get_device_type() === $Clutter.InputDeviceType.KEYBOARD_DEVICE
    ? "keyboard" : "other")"""


class GnomeIbus:
    """ibus as GNOME runs it: the daemon gnome-shell started (no panel of its own: the shell
    is its panel), reached at its own address, its Hangul engine set by the session's input
    source in the mode the settings give."""

    name = "ibus"
    env = {"QT_IM_MODULE": "ibus", "XMODIFIERS": "@im=ibus", "GTK_IM_MODULE": "ibus"}
    process = "gnome-shell"  # what started the daemon (engine_pids looks under it)
    address = None

    def start(self, desktop):
        import outside

        # ibus-daemon writes its address where its programs look for it: the configuration
        # folder, one file per display.
        def address():
            for path in glob.glob(os.path.join(desktop.config_home, "ibus", "bus", "*")):
                with open(path) as entry:
                    for line in entry:
                        if line.startswith("IBUS_ADDRESS="):
                            return line.split("=", 1)[1].strip()
            return None

        self.address = outside.wait_until(address, "gnome-shell's ibus-daemon",
                                          outside.START_WAIT)
        desktop.set_env(IBUS_ADDRESS=self.address)
        outside.wait_until(lambda: desktop.output(["ibus", "engine"]).strip() == "hangul",
                           "GNOME to set ibus's Hangul engine", outside.START_WAIT)


# The Hangul engine's properties as the shell's keyboard menu has them, (key, state) each.
PROPERTIES_JS = """\
(() => { const source = $keyboard.getInputSourceManager().currentSource;
  const found = {}, props = source && source.properties;
  for (let i = 0; props && props.get(i); i++)
    found[props.get(i).get_key()] = props.get(i).get_state();
  return found; })()"""
# The candidates the shell's candidate pop-up shows, each with its place on the screen.
CANDIDATES_JS = """\
(() => { const popup = $ibusManager.getIBusManager()._candidatePopup;
  if (!popup.visible || !popup._candidateArea.visible) return [];
  return popup._candidateArea._candidateBoxes.filter(b => b.visible).map(b => {
    const [x, y] = b.get_transformed_position(), [width, height] = b.get_transformed_size();
    return [b._candidateLabel.text, x, y, width, height]; }); })()"""


class GnomePanel:
    """ibus's panel as GNOME has it: gnome-shell, which holds the panel's name (the tests'
    own panel cannot take it). candidates(): what its candidate pop-up shows; click(index):
    a real click on a candidate there; set_property(key, on): an engine property turned on or
    off as the shell's keyboard menu does."""

    def __init__(self, gnome):
        self.gnome = gnome

    def candidates(self):
        return [text for text, *_ in self.gnome.eval(CANDIDATES_JS)]

    def click(self, index):
        _, x, y, width, height = self.gnome.eval(CANDIDATES_JS)[index]
        self.gnome.click_at(int(x + width / 2), int(y + height / 2))

    def set_property(self, key, on):
        """Returns once the shell has the engine's report of the property: ibus-hangul
        toggles it on each activation, whatever the state asked for."""
        import outside

        state = 1 if on else 0  # IBus.PropState: UNCHECKED, CHECKED
        before = self.gnome.eval(PROPERTIES_JS).get(key)
        self.gnome.eval("$ibusManager.getIBusManager()"
                        f".activateProperty({json.dumps(key)}, {state})")
        now = outside.wait_until(
            lambda: (lambda found: found if found.get(key) != before else None)(
                self.gnome.eval(PROPERTIES_JS)), f"the shell to report {key}")
        if now[key] != state:
            raise AssertionError(f"the shell reported {key} {now[key]}, not {state}")


class Gnome:
    name = "gnome"
    qpa = "wayland"
    after_session_bus = True
    input_methods = {"ibus": GnomeIbus}
    unsupported_input_methods = {
        "fcitx5": "fcitx5 is not GNOME's input method: GNOME (43, 48) starts and drives ibus",
    }

    def __init__(self, desktop):
        self.desktop = desktop
        self.bus = None
        self.stream = None
        self.session = None
        self.version = None
        self.modules = MODULES["legacy"]

    # Starting -----------------------------------------------------------------------------

    def start(self):
        import outside

        desktop = self.desktop
        self.home = tempfile.mkdtemp(prefix="outside-gnome-", dir=desktop.home)
        extension = os.path.join(desktop.env["XDG_DATA_HOME"], "gnome-shell", "extensions",
                                 EXTENSION)
        os.makedirs(extension)
        self.version = shell_version()
        form = "module" if self.version >= 45 else "legacy"
        self.modules = MODULES[form]
        with open(os.path.join(extension, "extension.js"), "w") as out:
            out.write(EXTENSION_JS[form])
        with open(os.path.join(extension, "metadata.json"), "w") as out:
            json.dump(dict(EXTENSION_METADATA, **{"shell-version": [str(self.version)]}), out)
        # ibus's folder, as a returning user's home has it: ibus-daemon, which the shell starts,
        # makes it on its first run, and GIO, which watches ~/.config (for mimeapps.list), took
        # that for a change of the installed applications. The shell rescans them 5 s later and
        # tracks every window without a .desktop file anew, and an Alt+Tab switcher open then
        # lost all its entries and closed without switching (gnome-shell 43.9: 6 of 760 runs
        # beside 12 busy processes; none once the folder was there first).
        os.makedirs(os.path.join(desktop.config_home, "ibus"), exist_ok=True)
        for key, value in SETTINGS + (SETTINGS_FROM_48 if self.version >= 48 else []):
            desktop.run(["dconf", "write", key, value])
        # A system bus of the session's own: gnome-shell asks it for logind, accounts and
        # network services and goes on without them.
        read, write = os.pipe()
        desktop.spawn("system-bus", [
            "dbus-daemon", "--config-file=/usr/share/dbus-1/session.conf", "--nofork",
            f"--address=unix:path={self.home}/system-bus", f"--print-address={write}"],
            pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as pipe:
            system_bus = pipe.readline().strip()
        if not system_bus:
            raise RuntimeError("the stand-in system bus did not start:\n"
                               + desktop.log("system-bus"))
        # mutter's screen casts (which its remote desktop pointer needs) are PipeWire streams.
        desktop.spawn("pipewire", ["pipewire"])
        outside.wait_until(lambda: os.path.exists(os.path.join(desktop.runtime_dir,
                                                               "pipewire-0")),
                           "pipewire's socket", outside.START_WAIT)
        display = "wayland-gnome"
        env = dict(desktop.env, DBUS_SYSTEM_BUS_ADDRESS=system_bus, XDG_SESSION_TYPE="wayland",
                   XDG_CURRENT_DESKTOP="GNOME", XDG_SESSION_DESKTOP="gnome")
        desktop.spawn("gnome-shell", [
            "gnome-shell", "--headless", "--wayland", "--no-x11", "--wayland-display", display,
            "--virtual-monitor", f"{WIDTH}x{HEIGHT}"], env=env)
        self._connect()

        def ready():
            if desktop.processes["gnome-shell"].poll() is not None:
                raise RuntimeError("gnome-shell did not start:\n" + desktop.log("gnome-shell"))
            return self._name_owned("org.gnome.Shell") and self._eval_ready()

        outside.wait_until(ready, "gnome-shell in unsafe mode", outside.START_WAIT)
        # GNOME starts in the overview; a user leaves it for the desktop first.
        self.eval("Main.overview.hide()")
        outside.wait_until(lambda: self.eval("Main.overview.visible") is False,
                           "the shell to leave the overview")
        self._start_remote_desktop()
        self._start_focus_log()
        env = {"WAYLAND_DISPLAY": display, "XDG_SESSION_TYPE": "wayland",
               "XDG_CURRENT_DESKTOP": "GNOME"}
        if outside.qt_version() >= (6, 8):
            # A program started without an input method has none: Qt 6.8 reaches the shell's
            # ibus through text-input-v3 on its own, and "lamp" typed there came out as ㅣ므ㅔ
            # (GNOME 48.7, Qt 6.8.2). Qt 6.4 has no text-input-v3 (nor this variable); with
            # QT_IM_MODULE set, Qt takes that module, whatever the compositor offers.
            env["QT_WAYLAND_DISABLED_INTERFACES"] = "zwp_text_input_manager_v3"
        return env

    def _start_focus_log(self):
        import time

        self.eval(FOCUS_LOG_JS)
        before = time.monotonic()
        now = self.eval("Date.now()")
        # The shell's clock read between two of ours: the midpoint maps it onto the journal's.
        self._shell_clock = (before + time.monotonic()) / 2 - now / 1000

    def focus_events(self):
        """The shell's focus log (FOCUS_LOG_JS), as journal entries."""
        return [(at / 1000 + self._shell_clock, f"gnome-shell: {what}")
                for at, what in self.eval("elecFocusLog")]

    def _connect(self):
        from gi.repository import Gio

        self.Gio = Gio
        self.bus = Gio.DBusConnection.new_for_address_sync(
            self.desktop.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)

    def _call(self, name, path, interface, method, signature=None, args=(), reply=None):
        from gi.repository import GLib

        parameters = GLib.Variant(signature, tuple(args)) if signature else None
        result = self.bus.call_sync(name, path, interface, method, parameters,
                                    GLib.VariantType(reply) if reply else None,
                                    self.Gio.DBusCallFlags.NONE, 30000, None)
        return result.unpack() if result is not None else None

    def _name_owned(self, name):
        return self._call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus", "NameHasOwner", "(s)", [name], "(b)")[0]

    def _eval_ready(self):
        from gi.repository import GLib

        try:
            return self._call("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval",
                              "(s)", ["!Main.layoutManager._startingUp"], "(bs)") == (True,
                                                                                       "true")
        except GLib.Error:
            return False

    def eval(self, code):
        """What a piece of the shell's JavaScript gives, read back as JSON; $Meta, $Clutter,
        $keyboard and $ibusManager in it are the shell's modules."""
        code = string.Template(code).safe_substitute(self.modules)
        success, result = self._call("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell",
                                     "Eval", "(s)", [code], "(bs)")
        if not success:
            raise RuntimeError(f"gnome-shell: {code}: {result}")
        return json.loads(result) if result else None

    def _start_remote_desktop(self):
        import outside
        from gi.repository import GLib

        mutter = "org.gnome.Mutter.RemoteDesktop"
        self.session = self._call(mutter, "/org/gnome/Mutter/RemoteDesktop", mutter,
                                  "CreateSession", reply="(o)")[0]
        session_id = self._call(mutter, self.session, "org.freedesktop.DBus.Properties", "Get",
                                "(ss)", [mutter + ".Session", "SessionId"], "(v)")[0]
        cast = "org.gnome.Mutter.ScreenCast"
        cast_session = self._call(
            cast, "/org/gnome/Mutter/ScreenCast", cast, "CreateSession", "(a{sv})",
            [{"remote-desktop-session-id": GLib.Variant("s", session_id)}], "(o)")[0]
        # The pointer's place is given in a stream's coordinates: the whole monitor's.
        self.stream = self._call(cast, cast_session, cast + ".Session", "RecordMonitor",
                                 "(sa{sv})", ["", {}], "(o)")[0]
        self._call(mutter, self.session, mutter + ".Session", "Start")

        def pointer_takes_motion():
            try:
                self._motion(WIDTH // 2, HEIGHT // 2)
                return True
            except GLib.Error:
                return False

        outside.wait_until(pointer_takes_motion, "mutter's remote desktop pointer",
                           outside.START_WAIT)
        # mutter makes the session's keyboard at its first key, and the seat offers programs
        # a keyboard only from then: a program's first keys were lost while it took the new
        # keyboard (mutter 43.8). A Shift before any program runs makes it.
        self._stroke([rfb.keysym("shift")])
        outside.wait_until(lambda: self.eval(DEVICES_JS).count("keyboard") > 0,
                           "mutter's remote desktop keyboard on the seat", outside.START_WAIT)

    def release(self):
        """Ends the remote desktop session: gnome-shell 43.9 sent SIGTERM with one open spun
        on (100 % of a core) until killed; without, it ends at once."""
        from gi.repository import GLib

        if self.session and self.bus:
            try:
                self._call("org.gnome.Mutter.RemoteDesktop", self.session,
                           "org.gnome.Mutter.RemoteDesktop.Session", "Stop")
            except GLib.Error:
                pass  # the shell may have ended first
        self.session = None

    def stop(self):
        self.release()
        self.bus = None

    # Keys and pointer ---------------------------------------------------------------------

    def _session(self, method, signature, args):
        self._call("org.gnome.Mutter.RemoteDesktop", self.session,
                   "org.gnome.Mutter.RemoteDesktop.Session", method, signature, args)

    def _key(self, sym, down):
        self._session("NotifyKeyboardKeysym", "(ub)", [sym, down])

    def _stroke(self, syms, delay=rfb.KEY_DELAY):
        rfb.stroke(self._key, syms, delay)

    def _to_what_shows(self):
        import outside

        outside.wait_until(lambda: self.eval(SHOWN_JS), "the shell to show every window")

    def keys(self, *names):
        self._to_what_shows()
        for name in names:
            if name.lower() == "alt+tab":
                self.desktop.journal.note(f"gnome-shell: Alt+Tab's order: {self.eval(SWITCHER_JS)}")
            self._stroke([rfb.keysym(part) for part in name.split("+")])

    def type(self, text):
        self._to_what_shows()
        for char in text:
            if not " " <= char <= "~":
                raise ValueError(f"type() takes printable ASCII, not {char!r}")
            shift = [rfb.keysym("shift")] if char.isupper() or char in rfb.SHIFTED else []
            self._stroke(shift + [ord(char)])

    def keys_paced(self, *paced):
        self._to_what_shows()
        for name, delay in paced:
            self._stroke([rfb.keysym(part) for part in name.split("+")], max(1, delay) / 1000)

    def _motion(self, x, y):
        self._session("NotifyPointerMotionAbsolute", "(sdd)", [self.stream, float(x), float(y)])

    def move_pointer(self, x, y):
        self._motion(x, y)

    def click_at(self, x, y, button=1, times=1, interval=0.1, holding=(), then=(), sync=True):
        import time

        self._to_what_shows()
        self._motion(x, y)
        held = [rfb.keysym(name) for name in holding]
        for sym in held:
            self._key(sym, True)
        for i in range(times):
            if i:
                time.sleep(interval)
            if int(button) in WHEEL:
                self._session("NotifyPointerAxisDiscrete", "(ui)", [0, WHEEL[int(button)]])
                continue
            self._session("NotifyPointerButton", "(ib)", [BUTTONS[int(button)], True])
            time.sleep(rfb.CLICK_HOLD)
            self._session("NotifyPointerButton", "(ib)", [BUTTONS[int(button)], False])
        for sym in reversed(held):
            self._key(sym, False)
        self.keys(*then)

    def screen(self, x, y, width, height):
        """The pixels the shell shows in a part of the screen, row by row, 4 bytes a pixel
        (red, green, blue, alpha), read through the shell's Screenshot interface."""
        import gi

        gi.require_version("GdkPixbuf", "2.0")
        from gi.repository import GdkPixbuf

        path = os.path.join(self.home, "screen.png")
        success, _ = self._call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                                "org.gnome.Shell.Screenshot", "ScreenshotArea", "(iiiibs)",
                                [x, y, width, height, False, path], "(bs)")
        if not success:
            raise RuntimeError("gnome-shell took no screenshot")
        picture = GdkPixbuf.Pixbuf.new_from_file(path)
        if not picture.get_has_alpha():
            picture = picture.add_alpha(False, 0, 0, 0)
        pixels, stride = picture.get_pixels(), picture.get_rowstride()
        rows = [pixels[row * stride:row * stride + width * 4] for row in range(height)]
        return b"".join(rows)

    # Windows ------------------------------------------------------------------------------

    def _windows(self):
        return self.eval(WINDOWS_JS)

    def _window(self, window):
        return next((w for w in self._windows() if w["id"] == window), None)

    def _origin(self, window):
        """Where the window's contents start on the screen: mutter gives xdg-shell windows no
        decorations of its own, and Qt 6.4 draws its title bar and border within the surface."""
        return wayland.contents_origin(self.desktop, window["pid"], window["title"],
                                       window["buffer"])

    def to_screen(self, pid, title, x, y):
        """A point of a window given in the window's own coordinates (what AT-SPI reads on
        Wayland), on the screen. The window is the program's shown window of that title; a
        pop-up (menu, drop-down) is placed from the program's focused window."""
        shown = [w for w in self._windows() if w["pid"] == pid and w["shown"]]
        window = (next((w for w in shown if w["title"] == title), None)
                  or next((w for w in shown if w["focused"]), None)
                  or (shown[0] if shown else None))
        if window is None:
            raise AssertionError(f"no window of process {pid} in the shell")
        left, top = self._origin(window)
        return left + x, top + y

    def windows(self, pid=None, title=None, app_class=None):
        return [w["id"] for w in self._windows()
                if w["shown"] and (pid is None or w["pid"] == pid)
                and (title is None or w["title"] == title)
                and (app_class is None or w["app_class"] == app_class)]

    def active_window(self):
        return next((w["id"] for w in self._windows() if w["focused"]), None)

    def pop_ups(self, pid=None):
        """The pop-ups (menus, drop-downs) the shell still shows, of the process or of all."""
        return self.eval("""(() => { const Meta = $Meta; const types = %s; const pid = %d;
  return global.get_window_actors().filter(a => a.visible
    && (pid < 0 || a.meta_window.get_pid() === pid)
    && !types.includes(a.meta_window.get_window_type())).map(a => String(a.meta_window.get_id()));
})()""" % (TOP_LEVEL_TYPES, -1 if pid is None else pid))

    def pop_up_takes_the_keyboard(self, mark):
        """Once the shell shows a pop-up opened since the mark (outside.py waits for that),
        waits until the input method has been told the pop-up has the keyboard, where it is
        reached over the bus. mutter gives the pop-up the keyboard as the shell shows its
        surface, which may come after it reads shown on AT-SPI:
        - keys typed before it went to the window under it. F4 then s k: ㄴ was composed
          there and ended as the pop-up took the keyboard, ㅏ in the list.
        - a key pressed before the surface came made the grab's serial stale, and mutter
          closed the pop-up at once: Alt+Down, Home, Down left 다동 picked, not 나동.
        Both seen beside busy processes, mutter 43.8."""
        import outside

        if getattr(self.desktop.input_method, "on_bus", False):
            outside.wait_until(lambda: self.desktop.input_focus_moved(mark.input_focus),
                               "the input method told the open pop-up has the keyboard")

    def _meta_window(self, window):
        return ("global.get_window_actors().map(a => a.meta_window)"
                f".find(w => String(w.get_id()) === {json.dumps(window)})")

    def activate(self, window):
        import outside

        self.eval(f"(() => {{ const w = {self._meta_window(window)}; "
                  "w.activate(global.get_current_time()); })()")
        outside.wait_until(lambda: self.active_window() == window and window in self.windows(),
                           f"window {window} shown and focused")

    def minimize(self, window):
        import outside

        self.eval(f"{self._meta_window(window)}.minimize()")
        outside.wait_until(lambda: window not in self.windows(), f"window {window} hidden")

    def place(self, window, x, y, width, height):
        """Resizes the window where it is, then moves it: asked for both at once, mutter 43.8
        left a window that would not shrink as asked (plain_qt, 177 pixels high at least)
        where it was. The program may keep a size of its own; the place is what it gets."""
        import outside

        def frame():
            return (self._window(window) or {}).get("frame", [None] * 4)

        def sizes():
            found = self._window(window) or {}
            return [found.get(rect, [None] * 4)[2:] for rect in ("frame", "buffer")]

        before = frame()
        if before[2:] != [width, height]:
            sizes_before = sizes()
            self.eval(f"{self._meta_window(window)}.move_resize_frame(true, {before[0]}, "
                      f"{before[1]}, {width}, {height})")
            # The window answers with a buffer of the size it takes. Qt 6.4.2 may leave the
            # frame (its window geometry) as it was: it sets that only while it reads the
            # window exposed, and a frame callback later than 100 ms reads unexposed (306x233
            # kept around a 300x180 buffer, 1 run in 480 beside busy processes, mutter 43.8).
            outside.wait_until(lambda: sizes() != sizes_before,
                               f"window {window} to take or answer a size of {width}x{height}")
        self.eval(f"{self._meta_window(window)}.move_frame(true, {x}, {y})")
        outside.wait_until(lambda: frame()[:2] == [x, y], f"window {window} moved to {x}, {y}")

    def window_at(self, x, y):
        # The shell lists its windows bottom first.
        for window in reversed(self._windows()):
            left, top, width, height = window["frame"]
            if window["shown"] and left <= x < left + width and top <= y < top + height:
                return window["id"]
        return None

    def click_in_window(self, window, x, y, button=1):
        left, top = self._origin(self._window(window))
        self.click_at(left + x, top + y, button)

    def ibus_panel(self):
        return GnomePanel(self)

    def open_other_window(self, name):
        return wayland.open_plain_qt_window(self, name)
