"""The KDE Plasma back end of the outside tests' desktop: headless KWin Wayland (KWin's virtual
output), real keys and pointer through KWin's fake-input protocol (fake_input.c, a small client
that takes commands on its standard input), windows read and moved by KWin scripts, pixels read
through KWin's screenshot interface.

KWin serves its scripting, screenshots and input method switch on a D-Bus bus of its own, which
this process reaches by address; fcitx5 is the one input method, and KWin starts it as Plasma
does (its --inputmethod), on the desktop's session bus with the harness's profile, when a test
class asks for it (start_input_method): the program reaches it through fcitx5's D-Bus front end
(QT_IM_MODULE=fcitx) or through the compositor (text-input, QT_IM_MODULE unset).

KWin 5.27.5 gives a pop-up the keyboard only with the first key after it opens (wl_keyboard's
enter and that key together), and, once it closed, gives the window the keyboard back only with
the next key (its pop-up filter; KWin 6 does both as the pop-up opens and closes). Fake input is
one of KWin's input devices, its events take a keyboard's and a mouse's way, so a person at
Plasma 5.27 meets what the tests meet (Qt 6.4.2, plain Qt's controls as the program's):
- after a pick by click from a drop-down opened with Alt+Down (the keys' release reaches the
  open list) the field clicked next reads unfocused until a key (a Shift tap focuses it); opened
  by ShowMenu, no key while open, it reads focused;
- with fcitx5's Qt module (fcitx5-frontend-qt6 5.0.16), the key that comes with the pop-up's
  enter is lost: the first Esc leaves a context menu opened by a click open, even a second after
  (the second Esc closes it; with no input method the first does), and in a drop-down opened by
  a click or by its action the syllable begun with the first key is cleared as the focus moves
  (s k read ㅏ, plain Qt's the same, nothing at its first opening). KWin runs no input method
  context then (its VirtualKeyboard "active" stays false).
- the pop-up opened from the keyboard has the keyboard with the release of the keys that opened
  it, and Qt makes it the focus window; fcitx5's Qt module makes an input context for a window
  only 100 ms after it first has the focus, and Hangul typed at once the first time reached the
  list as letters. The program's drop-down hands the focus window back to the form (plain Qt's
  loses those keys).
The cases that meet this are skipped on KWin 5.27, with the reasons below, or a user's way
round it taken there (a context menu closed by a click). KWin 6 (Debian 13) needs neither; its
virtual output here has no screenshots (screen() skips).
"""

import ctypes
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import rfb
import wayland



def _installed_version():
    """KWin's version from its package (Debian's binary may not run here: see Kwin.start)."""
    version = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", "kwin-wayland"],
                             capture_output=True, text=True).stdout
    return version.split(":")[-1].split("-")[0]


VERSION = _installed_version()
MAJOR = int(VERSION.split(".")[0]) if VERSION.split(".")[0].isdigit() else 5  # unread: 5.27's
# The session runs on KWin 5.27 with the pop-up keyboard quirks above; KWin 6 (6.3.6 with Qt
# 6.8.2) gives a pop-up the keyboard as it opens and the window back as it closes, and the
# cases skipped for them passed there (3 of 3).
POP_UPS_TAKE_THE_KEYBOARD_WITH_A_KEY = os.environ.get("OUTSIDE_DISPLAY") == "kwin" and MAJOR < 6


def not_on_5(reason):
    """Skips a test on the KWin 5.27 session, giving the reason (a quirk of its pop-ups)."""
    return unittest.skipIf(POP_UPS_TAKE_THE_KEYBOARD_WITH_A_KEY, reason)


PICK_THEN_CLICK = ("KWin 5.27.5: after a pick by click the window has no keyboard until a key; "
                   "the field clicked next reads unfocused (plain Qt 6.4.2 too)")
BACK_FROM_A_POP_UP = ("KWin 5.27.5 hands the keyboard back from a closed pop-up only with a key "
                      "event after it closed: where the key that closed it was released before, "
                      "the field clicked next read unfocused (beside busy processes)")
DROP_DOWN_OVER_A_CLOSING_ONE = (
    "KWin 5.27.5 hands the keyboard back from a closed pop-up only with a key event, and Qt "
    "6.4.2 closes its pop-ups while none of its windows has it: a drop-down opened by its "
    "action as the one below closed was closed at once (a CI run on 2 cores)")
FIRST_KEY_IN_A_POP_UP = ("KWin 5.27.5 gives a pop-up the keyboard only with a key, and fcitx5's "
                         "Qt module loses the keys then (plain Qt 6.4.2 too): Esc leaves it open, "
                         "a syllable typed at once is lost")

WIDTH, HEIGHT = 1400, 900
# Pointer buttons by X pointer button, as evdev codes (BTN_LEFT, BTN_MIDDLE, BTN_RIGHT).
BUTTONS = {1: 0x110, 2: 0x112, 3: 0x111}
# A notch of the wheel (X buttons 4 up, 5 down) in wl_pointer axis units, what libinput gives
# for one notch of a mouse wheel: Qt 6.4.2 steps a field and scrolls a list one step for it.
WHEEL = {4: -15.0, 5: 15.0}
KEY_DELAY = rfb.KEY_DELAY
CLICK_HOLD = rfb.CLICK_HOLD

# Windows open at the top left, as openbox and sway put them here; a script's activation is
# not held back (focus stealing prevention off); no animation shows a window half there.
KWINRC = """\
[Windows]
Placement=ZeroCornered
FocusStealingPreventionLevel=0

[Wayland]
VirtualKeyboardEnabled=false

[Compositing]
AnimationSpeed=0
"""
KDEGLOBALS = "[KDE]\nAnimationDurationFactor=0\n"
KXKBRC = "[Layout]\nUse=true\nLayoutList=us\n"

# The top-level windows as the tests know them: normal windows and dialogs, not pop-ups.
SCRIPT_WINDOWS = """\
var found = [];
var all = workspace.clientList();
for (var i = 0; i < all.length; i++) {
    var c = all[i];
    if (c.deleted || c.popupWindow || !(c.normalWindow || c.dialog)) continue;
    var g = c.bufferGeometry;
    found.push({id: c.internalId.toString(), pid: c.pid, caption: c.caption,
                app: String(c.resourceClass), x: g.x, y: g.y, width: g.width, height: g.height,
                minimized: c.minimized, hidden: c.hidden, active: c.active,
                stacking: c.stackingOrder});
}
return found;
"""

# The pop-ups KWin shows, by id.
SCRIPT_POP_UPS = """\
var found = [];
var all = workspace.clientList();
for (var i = 0; i < all.length; i++) {
    var c = all[i];
    if (!c.deleted && c.popupWindow && !c.hidden) found.push(c.internalId.toString());
}
return found;
"""


def _find(window):
    """A script's start that finds the window (c), returning null when it is not there."""
    return f"""\
var all = workspace.clientList();
var c = null;
for (var i = 0; i < all.length; i++)
    if (all[i].internalId.toString() == {json.dumps(window)}) c = all[i];
if (c === null) return null;
"""


class _Keymap:
    """The evdev code and shift level of each keysym on KWin's keyboard (the US layout)."""

    class _Names(ctypes.Structure):
        _fields_ = [(field, ctypes.c_char_p)
                    for field in ("rules", "model", "layout", "variant", "options")]

    def __init__(self):
        xkb = rfb._xkb
        xkb.xkb_context_new.restype = ctypes.c_void_p
        xkb.xkb_context_new.argtypes = [ctypes.c_int]
        xkb.xkb_keymap_new_from_names.restype = ctypes.c_void_p
        xkb.xkb_keymap_new_from_names.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int]
        xkb.xkb_keymap_key_get_syms_by_level.restype = ctypes.c_int
        xkb.xkb_keymap_key_get_syms_by_level.argtypes = [
            ctypes.c_void_p, ctypes.c_uint32, ctypes.c_uint32, ctypes.c_uint32,
            ctypes.POINTER(ctypes.POINTER(ctypes.c_uint32))]
        context = xkb.xkb_context_new(0)
        names = self._Names(b"evdev", b"pc105", b"us", b"", b"")
        keymap = xkb.xkb_keymap_new_from_names(context, ctypes.byref(names), 0)
        if not keymap:
            raise RuntimeError("libxkbcommon made no US keymap")
        self.codes = {}
        for level in (0, 1):
            for keycode in range(8, 256):
                syms = ctypes.POINTER(ctypes.c_uint32)()
                count = xkb.xkb_keymap_key_get_syms_by_level(keymap, keycode, 0, level,
                                                             ctypes.byref(syms))
                for i in range(count):
                    # XKB key codes are evdev codes plus 8.
                    self.codes.setdefault(syms[i], (keycode - 8, level))

    def code(self, sym):
        if sym not in self.codes:
            raise ValueError(f"no key of the US keyboard gives keysym {sym:#x}")
        return self.codes[sym]


class _FakeInput:
    """The fake-input client: each command returns once KWin has it."""

    def __init__(self, path, env, log):
        import outside

        self.log = log
        self.process = subprocess.Popen([path], env=env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=log, text=True,
                                        preexec_fn=outside._die_with_parent)
        if self._answer() != "ready":
            raise RuntimeError("the fake-input client did not start:\n" + self._log())

    def _log(self):
        self.log.flush()
        with open(self.log.name, errors="replace") as reread:
            return reread.read()[-4000:]

    def _answer(self):
        return self.process.stdout.readline().strip()

    def send(self, *commands):
        try:
            self.process.stdin.write("".join(c + "\n" for c in commands))
            self.process.stdin.flush()
        except BrokenPipeError:
            raise RuntimeError("the fake-input client ended:\n" + self._log()) from None
        for command in commands:
            if self._answer() != "ok":
                raise RuntimeError(f"the fake-input client failed on {command!r}:\n"
                                   + self._log())

    def close(self):
        self.process.stdin.close()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class _InputMethod:
    """fcitx5 as KWin runs it, looked after as a process of the desktop's (Desktop.end): KWin
    starts it again when it ends while enabled, so ending it turns KWin's input method off."""

    def __init__(self, kwin, pid):
        self.kwin = kwin
        self.pid = pid

    def poll(self):
        return None if self.kwin.input_method_pids() else 0

    def wait(self, timeout=None):
        import outside

        self.kwin.set_input_method_enabled(False)
        try:
            outside.wait_until(lambda: not self.kwin.input_method_pids(),
                               "KWin to end its input method", timeout)
        except outside.Timeout:
            raise subprocess.TimeoutExpired("fcitx5", timeout) from None
        return 0


class Kwin:
    name = "kwin"
    qpa = "wayland"
    # Plasma's input method is the one KWin starts; ibus is not among Plasma's.
    unsupported_input_methods = {
        "ibus": "ibus is not Plasma's input method: KWin runs fcitx5 (its --inputmethod)"}

    @property
    def input_methods(self):
        """fcitx5 by either route, started by KWin with every front end but X11's on, as
        Plasma runs it: the program reaches it over D-Bus (its Qt module) or through KWin."""
        import outside

        class StartedByKwin:
            front_ends_off = "xim,"

            def launch(self, desktop, argv):
                desktop.display.start_input_method(self.name, argv)

        class Fcitx5(StartedByKwin, outside.Fcitx5):
            pass

        class Fcitx5Wayland(StartedByKwin, outside.Fcitx5Wayland):
            pass

        return {"fcitx5": Fcitx5, "fcitx5-wayland": Fcitx5Wayland}

    def __init__(self, desktop):
        self.desktop = desktop
        self.fake = None
        self.bus = None
        self._scripts = 0
        self._log_read = 0

    # Starting -----------------------------------------------------------------------------

    def start(self):
        import outside

        # KWin 6 renamed its scripting API and its scripts' D-Bus objects (script() follows).
        self.version, self.major = VERSION, MAJOR
        desktop = self.desktop
        self.home = tempfile.mkdtemp(prefix="outside-kwin-")
        run = os.path.join(self.home, "run")
        config = os.path.join(self.home, "config")
        data = os.path.join(self.home, "data")
        os.makedirs(run, mode=0o700)
        os.makedirs(os.path.join(data, "applications"))
        os.makedirs(config)
        for name, text in (("kwinrc", KWINRC), ("kdeglobals", KDEGLOBALS), ("kxkbrc", KXKBRC)):
            with open(os.path.join(config, name), "w") as out:
                out.write(text)
        # KWin hands its screenshots only to programs whose desktop entry names the interface;
        # the entry is found by the caller's executable, this Python, and one with
        # NoDisplay=true is not found (KWin 5.27.5).
        with open(os.path.join(data, "applications", "outside-tests.desktop"), "w") as out:
            out.write("[Desktop Entry]\nType=Application\nName=outside tests\n"
                      f"Exec={os.path.realpath(sys.executable)}\n"
                      "X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2\n")
        # Debian's kwin_wayland carries the file capability cap_sys_resource, which a container
        # may not grant ("Operation not permitted" at exec); a copy carries none and runs.
        binary = os.path.join(self.home, "kwin_wayland")
        shutil.copy("/usr/bin/kwin_wayland", binary)
        self.launcher = os.path.join(self.home, "input-method")
        self._write_launcher(["/bin/false"])
        env = {
            "PATH": desktop.env["PATH"], "HOME": self.home, "XDG_RUNTIME_DIR": run,
            "XDG_CONFIG_HOME": config, "XDG_DATA_HOME": data,
            "XDG_CACHE_HOME": os.path.join(self.home, "cache"), "LANG": "C.UTF-8",
            # The tests' own clients (fake input) use KWin's restricted protocols.
            "KWIN_WAYLAND_NO_PERMISSION_CHECKS": "1",
        }
        env["DBUS_SESSION_BUS_ADDRESS"] = self._start_bus(run, env)
        socket_name = "wayland-outside"
        started = time.monotonic()
        desktop.spawn("kwin", [binary, "--virtual", "--width", str(WIDTH), "--height",
                               str(HEIGHT), "--no-lockscreen", "--no-kactivities",
                               "--socket", socket_name, "--inputmethod", self.launcher],
                      env=env)
        self.display = os.path.join(run, socket_name)

        def up():
            if desktop.processes["kwin"].poll() is not None:
                raise RuntimeError("KWin did not start:\n" + desktop.log("kwin"))
            # KWin 6's virtual output may offer no screenshots at all (screen() says when).
            return os.path.exists(self.display) and self._has_name("org.kde.KWin") \
                and (self.major >= 6 or self._has_name("org.kde.KWin.ScreenShot2"))

        outside.wait_until(up, "KWin's socket and its D-Bus services", outside.START_WAIT)
        self.start_seconds = time.monotonic() - started
        self.keymap = _Keymap()
        # An absolute WAYLAND_DISPLAY reaches the socket whatever the client's runtime folder.
        client_env = dict(env, WAYLAND_DISPLAY=self.display)
        self.fake = _FakeInput(self._fake_input_path(), client_env,
                               open(os.path.join(desktop.home, "fake-input.log"), "w+"))
        return {"WAYLAND_DISPLAY": self.display, "XDG_SESSION_TYPE": "wayland"}

    def _start_bus(self, run, env):
        import gi

        gi.require_version("Gio", "2.0")
        from gi.repository import Gio

        read, write = os.pipe()
        self.desktop.spawn("kwin-bus", ["dbus-daemon", "--session", "--nofork",
                                        f"--address=unix:dir={run}",
                                        f"--print-address={write}"], env=env, pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as pipe:
            address = pipe.readline().strip()
        if not address:
            raise RuntimeError("KWin's bus did not start:\n" + self.desktop.log("kwin-bus"))
        self.bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        return address

    @staticmethod
    def _fake_input_path():
        path = os.environ.get("KWIN_FAKE_INPUT") or os.path.join(
            os.path.dirname(os.environ.get("ELEC_WORKLIST", "")), "fake_input")
        if not os.access(path, os.X_OK):
            raise RuntimeError(f"no fake-input client at {path} (KWIN_FAKE_INPUT names it; "
                               "CMake builds it where plasma-wayland-protocols is installed)")
        return path

    def stop(self):
        if self.fake:
            self.fake.close()
            self.fake = None
        self.bus = None  # closed with KWin's bus
        if getattr(self, "home", None):
            shutil.rmtree(self.home, ignore_errors=True)

    # KWin's D-Bus -------------------------------------------------------------------------

    def _call(self, path, interface, method, args=None, reply=None, name="org.kde.KWin",
              fds=None):
        from gi.repository import GLib

        reply_type = GLib.VariantType(reply) if reply else None
        if fds is None:
            result = self.bus.call_sync(name, path, interface, method, args, reply_type, 0,
                                        30000, None)
        else:
            result, _ = self.bus.call_with_unix_fd_list_sync(
                name, path, interface, method, args, reply_type, 0, 30000, fds, None)
        return result.unpack() if result is not None else None

    def _has_name(self, name):
        from gi.repository import GLib

        return self._call("/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                          GLib.Variant("(s)", (name,)), "(b)", "org.freedesktop.DBus")[0]

    def script(self, body):
        """Runs a KWin script's body (JavaScript, ending in return) and returns what it
        returned, read back from KWin's output (the script prints it with a mark of its own)."""
        import outside
        from gi.repository import GLib

        if self.major >= 6:
            # KWin 6's workspace names its clients windows (windowList(), activeWindow).
            body = body.replace("workspace.clientList()", "workspace.windowList()")
            body = body.replace("workspace.activeClient", "workspace.activeWindow")
        self._scripts += 1
        mark = f"outside-script-{self._scripts}"
        path = os.path.join(self.home, mark + ".js")
        with open(path, "w") as out:
            out.write(f"print({json.dumps(mark)} + ' ' + JSON.stringify((function () {{\n"
                      f"{body}\n}})()));\n")
        self._log_read = len(self.desktop.log("kwin", tail=None))
        number = self._call("/Scripting", "org.kde.kwin.Scripting", "loadScript",
                            GLib.Variant("(ss)", (path, mark)), "(i)")[0]
        if number < 0:
            raise RuntimeError(f"KWin did not load the script {path}")
        try:
            # KWin 6 puts a loaded script at /Scripting/ScriptN, KWin 5.27 at /N.
            self._call(f"/Scripting/Script{number}" if self.major >= 6 else f"/{number}",
                       "org.kde.kwin.Script", "run")
            printed = f"js: {mark} "

            def answer():
                log = self.desktop.log("kwin", tail=None)
                for line in log[self._log_read:].splitlines():
                    if line.startswith(printed):
                        return [json.loads(line[len(printed):])]
                    if path in line and "error" in line:
                        raise RuntimeError(f"KWin's script failed: {line}\n{body}")
                return None

            return outside.wait_until(answer, "KWin's script to answer")[0]
        finally:
            self._call("/Scripting", "org.kde.kwin.Scripting", "unloadScript",
                       GLib.Variant("(s)", (mark,)), "(b)")
            os.remove(path)

    # The input method ---------------------------------------------------------------------

    def _write_launcher(self, argv, env=None, log=None):
        # KWin runs this at each start of its input method, with the compositor's connection
        # for it (WAYLAND_SOCKET); what runs is written here first.
        assignments = " ".join(shlex.quote(f"{k}={v}") for k, v in (env or {}).items())
        output = f" >>{shlex.quote(log)} 2>&1" if log else ""
        with open(self.launcher + ".new", "w") as out:
            out.write(f"#!/bin/sh\nexec env {assignments} {shlex.join(argv)}{output}\n")
        os.chmod(self.launcher + ".new", 0o755)
        os.replace(self.launcher + ".new", self.launcher)

    def set_input_method_enabled(self, on):
        from gi.repository import GLib

        self._call("/VirtualKeyboard", "org.freedesktop.DBus.Properties", "Set",
                   GLib.Variant("(ssv)", ("org.kde.kwin.VirtualKeyboard", "enabled",
                                          GLib.Variant("b", on))))

    def input_method_pids(self):
        """The input method processes KWin runs (fcitx5)."""
        import outside

        found = []
        for pid in outside._descendants(self.desktop.processes["kwin"].pid):
            try:
                with open(f"/proc/{pid}/comm") as comm:
                    if comm.read().strip() == "fcitx5":
                        found.append(pid)
            except OSError:
                pass
        return found

    def start_input_method(self, name, argv):
        """Has KWin start the input method argv (fcitx5), with the desktop's environment (its
        session bus, the harness's configuration), its output kept as the desktop's log of
        name; Desktop.end(name) ends it."""
        import outside

        desktop = self.desktop
        self.set_input_method_enabled(False)
        outside.wait_until(lambda: not self.input_method_pids(),
                           "KWin to end the input method it ran")
        log = os.path.join(desktop.home, name + ".log")
        if name in desktop.logs:
            desktop.logs[name].close()
        desktop.logs[name] = open(log, "w+")
        env = dict(desktop.env, WAYLAND_DISPLAY=self.display)
        self._write_launcher([shutil.which(argv[0]) or argv[0], *argv[1:]], env, log)
        self.set_input_method_enabled(True)
        pid = outside.wait_until(self.input_method_pids, "KWin to start the input method",
                                 outside.START_WAIT)[0]
        desktop.processes[name] = _InputMethod(self, pid)

    # Keys and pointer ---------------------------------------------------------------------

    def _codes(self, name):
        """The evdev codes to hold for a key name ("alt+Down", "A"), Shift added where the US
        keyboard needs it."""
        codes = []
        shift = self.keymap.code(rfb.keysym("shift"))[0]
        for part in name.split("+"):
            code, level = self.keymap.code(rfb.keysym(part))
            if level and shift not in codes:
                codes.append(shift)
            codes.append(code)
        return codes

    def _stroke(self, codes, delay=KEY_DELAY):
        self.fake.send(*(f"k {c} 1" for c in codes))
        time.sleep(delay / 2)
        self.fake.send(*(f"k {c} 0" for c in reversed(codes)))
        time.sleep(delay / 2)

    def keys(self, *names):
        for name in names:
            self._stroke(self._codes(name))

    def type(self, text):
        for char in text:
            if not " " <= char <= "~":
                raise ValueError(f"type() takes printable ASCII, not {char!r}")
            # A printable ASCII character's keysym is its code.
            code, level = self.keymap.code(ord(char))
            shift = self.keymap.code(rfb.keysym("shift"))[0]
            self._stroke([shift, code] if level else [code])

    def keys_paced(self, *paced):
        for name, delay in paced:
            self._stroke(self._codes(name), max(1, delay) / 1000)

    def move_pointer(self, x, y):
        self.fake.send(f"m {x} {y}")

    def click_at(self, x, y, button=1, times=1, interval=0.1, holding=(), then=(), sync=True):
        self.move_pointer(x, y)
        held = [code for name in holding for code in self._codes(name)]
        self.fake.send(*(f"k {c} 1" for c in held))
        for i in range(times):
            if i:
                time.sleep(interval)
            if int(button) in WHEEL:
                self.fake.send(f"a 0 {WHEEL[int(button)]}")
            else:
                self.fake.send(f"b {BUTTONS[int(button)]} 1")
                time.sleep(CLICK_HOLD)
                self.fake.send(f"b {BUTTONS[int(button)]} 0")
        self.fake.send(*(f"k {c} 0" for c in reversed(held)))
        self.keys(*then)

    def screen(self, x, y, width, height):
        """The pixels KWin shows in a part of the screen, row by row, 4 bytes a pixel (QImage's
        32-bit formats: blue, green, red, alpha in memory)."""
        from gi.repository import Gio, GLib

        # KWin 6's virtual output composites with OpenGL only on a DRM render node; without
        # one no screenshot service comes (KWin 6.3.6, no /dev/dri: QPainter, ScreenShot2 absent).
        if self.major >= 6 and not self._has_name("org.kde.KWin.ScreenShot2"):
            raise unittest.SkipTest(f"KWin {self.version}'s virtual output composites with "
                                    "QPainter here (no DRM render node) and offers no "
                                    "screenshots (no org.kde.KWin.ScreenShot2 on its bus)")
        read, write = os.pipe()
        fds = Gio.UnixFDList.new()
        fds.append(write)
        os.close(write)
        try:
            meta = self._call("/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
                              "CaptureArea",
                              GLib.Variant("(iiuua{sv}h)", (
                                  x, y, width, height,
                                  {"native-resolution": GLib.Variant("b", True)}, 0)),
                              "(a{sv})", fds=fds)[0]
        finally:
            for fd in fds.steal_fds():  # KWin writes to its own copy and closes it
                os.close(fd)
        with os.fdopen(read, "rb") as pipe:
            data = pipe.read()
        stride, rows = meta["stride"], meta["height"]
        if meta["width"] != width or rows != height or len(data) < stride * rows:
            raise RuntimeError(f"KWin's screenshot of {width}x{height}: {meta}, "
                               f"{len(data)} bytes")
        return b"".join(data[row * stride:row * stride + width * 4] for row in range(rows))

    # Windows ------------------------------------------------------------------------------

    def _views(self):
        return self.script(SCRIPT_WINDOWS)

    def _view(self, window):
        return next((v for v in self._views() if v["id"] == window), None)

    @staticmethod
    def _shown(view):
        return not view["minimized"] and not view["hidden"]

    def to_screen(self, pid, title, x, y):
        """A point of a window given in the window's own coordinates (what AT-SPI reads on
        Wayland), on the screen. The window is the program's shown window of that title; a
        pop-up (menu, drop-down) is placed by Qt from its parent, the program's active
        window."""
        views = [v for v in self._views() if v["pid"] == pid and self._shown(v)]
        view = (next((v for v in views if v["caption"] == title), None)
                or next((v for v in views if v["active"]), None)
                or (views[0] if views else None))
        if view is None:
            raise AssertionError(f"no window of process {pid} on KWin")
        left, top = self._origin(view)
        return left + x, top + y

    def _origin(self, view):
        """Where the window's contents start on the screen: KWin 6 here, without its decoration
        plugin, leaves the title bar and border to Qt, drawn within the window's surface (KWin
        6.3.6, Qt 6.8.2: 3 and 30 pixels); on KWin 5.27 here the contents start at its corner."""
        if self.major < 6:
            return view["x"], view["y"]
        frame = (view["x"], view["y"], view["width"], view["height"])
        return wayland.contents_origin(self.desktop, view["pid"], view["caption"], frame)

    def pop_ups(self):
        """The pop-ups (menus, drop-downs) KWin shows."""
        return self.script(SCRIPT_POP_UPS)

    def pop_up_takes_the_keyboard(self, mark):
        """Once KWin shows a pop-up opened from the keyboard since the mark (outside.py waits
        for that), hands it the keyboard and waits until it has it. KWin 5.27 gives it the
        keyboard with a key event: the opening keys' release, or where the pop-up showed
        after that (a busy machine), the next key, and fcitx5 then cleared the syllable that
        key began as the focus moved (s k read ㅏ, 1 run in 5 beside busy processes; plain
        Qt's the same). A Ctrl tap, which types nothing, is that key here; sent before KWin
        showed the pop-up it gave nothing, and fcitx5 was never told (beside 60 busy
        processes)."""
        import outside

        method = self.desktop.input_method
        if not POP_UPS_TAKE_THE_KEYBOARD_WITH_A_KEY or not getattr(method, "on_bus", False):
            return
        self.keys("ctrl")
        outside.wait_until(lambda: self.desktop.input_focus_moved(mark.input_focus),
                           "the input method told the open pop-up has the keyboard")

    def windows(self, pid=None, title=None, app_class=None):
        return [v["id"] for v in self._views()
                if self._shown(v) and (pid is None or v["pid"] == pid)
                and (title is None or v["caption"] == title)
                and (app_class is None or v["app"] == app_class)]

    def active_window(self):
        return next((v["id"] for v in self._views() if v["active"]), None)

    def activate(self, window):
        import outside

        if self.script(_find(window) + "c.minimized = false; workspace.activeClient = c;"
                       "return true;") is None:
            raise AssertionError(f"no window {window} on KWin")
        outside.wait_until(lambda: self.active_window() == window and window in self.windows(),
                           f"window {window} shown and focused")

    def minimize(self, window):
        import outside

        self.script(_find(window) + "c.minimized = true; return true;")
        outside.wait_until(lambda: window not in self.windows(), f"window {window} hidden")

    def place(self, window, x, y, width, height):
        import outside

        self.script(_find(window) + f"c.frameGeometry = {{x: {x}, y: {y}, width: {width}, "
                    f"height: {height}}}; return true;")
        outside.wait_until(lambda: (lambda v: v and (v["x"], v["y"]) == (x, y))(
            self._view(window)), f"window {window} moved to {x}, {y}")

    def window_at(self, x, y):
        views = sorted((v for v in self._views() if self._shown(v)),
                       key=lambda v: v["stacking"], reverse=True)
        return next((v["id"] for v in views if v["x"] <= x < v["x"] + v["width"]
                     and v["y"] <= y < v["y"] + v["height"]), None)

    def click_in_window(self, window, x, y, button=1):
        left, top = self._origin(self._view(window))
        self.click_at(left + x, top + y, button)

    def open_other_window(self, name):
        return wayland.open_plain_qt_window(self, name)
