"""Drives the built program from outside, the way users and assistive technology reach it.

A Desktop is a desktop session, a private D-Bus session bus, the accessibility (AT-SPI) bus
and, if asked, a real input method. The program runs on it; its controls are found through
AT-SPI by role and name, acted on with real keys and pointer, and read back through AT-SPI.
The session is chosen by OUTSIDE_DISPLAY: "x11" (the default; x11.py: Xvfb, openbox, XTEST
keys and pointer through xdotool), "wayland" (wayland.py: headless sway, keys and pointer
through wayvnc's virtual keyboard and pointer, rfb.py), "gnome" (gnome.py: headless GNOME
Shell, keys and pointer through mutter's remote desktop API, ibus as GNOME runs it) or "kwin"
(kwin.py: headless KWin, keys and pointer through its fake input, fcitx5 started by KWin). The
tests are written once; one that only X11 can run is marked @outside.only_on_x11("reason"),
one that a session cannot run @outside.not_on("kwin", "reason").

    import outside

    class MyTest(outside.TestCase):
        input_method = "ibus"                        # or "fcitx5", or None (the default)

        def test_something(self):
            box = self.app.find("combo box", "건물")   # AT-SPI role and accessible name
            self.app.click(box)                        # a real click in its middle
            self.desktop.keys("r", "k", "e")           # real key presses (xdotool key names)
            self.app.expect(lambda: self.app.value(box), "가", "building field")

API (every wait polls a condition with a generous limit, scaled by OUTSIDE_TIME_SCALE; none
sleeps for a fixed time):
  TestCase       unittest case. self.desktop is the process's one Desktop, switched to the
                 class's input_method ("ibus", "fcitx5" or None); self.app is the program,
                 started afresh for every test and ended after it.
  Desktop        keys(*names): real key presses, xdotool names ("Tab", "alt+Down", "r");
                 type(text): Latin text; click_at(x, y, button=1, times, interval,
                 holding=("ctrl",), then=keys), move_pointer(x, y): the real pointer at a
                 point of the screen (buttons 4 and 5: a notch of the wheel); screen(x, y,
                 width, height): the pixels the compositor shows there (Wayland); windows(pid,
                 title, app_class), active_window(), activate(w), minimize(w), place(w, x, y,
                 width, height), window_at(x, y), click_in_window(w, x, y),
                 open_other_window(): top-level windows as the window manager (X11) or
                 compositor (sway) has them; display.name: "x11" or "wayland";
                 composing(): the syllable the input method last
                 showed as being composed ("" when none), read from the session bus;
                 use_input_method(name); program(path) -> App; log(name): a process's output;
                 keys_paced((key, ms), ...): keys at paces of their own, in one xdotool run;
                 engine_pids(): the Hangul engine's processes; held_up(pids, seconds, send):
                 send() while they are stopped (SIGSTOP, then SIGCONT); ibus_panel(): this
                 process as ibus's panel, to read candidate lists and click candidates.
  App            find(role, name=None, description=None, within=None): the one control with
                 that AT-SPI role and accessible name/description, waited for (the window's
                 controls kept per program start). A role is an Atspi.Role value or the name
                 of one ("push button" is Atspi.Role.PUSH_BUTTON), compared by value: AT-SPI's
                 own words change (Debian 13's says "button"). control(role): by the role it
                 plays for the user (CONTROLS: "floor field", "work pool");
                 has_role(control, role); find_all(role); children(control);
                 child(control, role); value(control): a text field's or a choice field's
                 text; items(list) and selected(list): item names; is_focused, is_showing,
                 size, extents(control): its place on the screen (on Wayland AT-SPI reads
                 places within the window; the compositor adds the window's), states,
                 actions, do_action(control, name); click(control, button=1, ...): a real
                 click in its middle; tab_to(control): Tab until it has the keyboard focus;
                 exit_code(): waits for the program to end by itself, returns its code;
                 expect(read, expected, what): polls read() until it returns expected, else
                 fails with "what: expected X, read Y"; watch(event_type) -> list of
                 (type, source) events recorded while waits run, stop_watching(list).
  wait_until(condition, what, timeout=None): polls until condition() is true.
  CONTROLS, CHOICES, name_of(role): what the window must hold, by role, written out once;
  complaint_line(building, floor, room, item, count): the line filed for five texts.
  INPUT_METHODS  name -> class with name, env (for the program) and start(desktop), which
                 leaves the Hangul engine (2-set keyboard) active for every new field.

Both input methods work headless here. ibus: a private ibus-daemon (no panel) whose Hangul
engine starts in Hangul mode, its settings written beforehand to a private dconf; the
program reaches it at the daemon's own address, where what the engine sends is watched.
fcitx5: started with a private profile (Hangul as the only input method beside the keyboard,
active by default) and without its panel and front ends other than D-Bus.

Every process started here is ended when the Desktop stops, on SIGTERM/SIGINT too: this
process becomes the subreaper of everything it starts, direct children die with it, and
stopping ends every descendant. The program to test is named by the ELEC_WORKLIST
environment variable (CMake passes the built target's path).
"""

import atexit
import collections
import ctypes
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import warnings

import gnome
import journal
import kwin
import rfb
import wayland
import x11

# The desktop session the tests run in: "x11" (Xvfb and openbox), "wayland" (headless sway),
# "gnome" (headless GNOME Shell) or "kwin" (headless KWin).
DISPLAY = os.environ.get("OUTSIDE_DISPLAY", "x11")
BACK_ENDS = {"x11": x11.X11, "wayland": wayland.Wayland, "gnome": gnome.Gnome,
             "kwin": kwin.Kwin}
if DISPLAY not in BACK_ENDS:
    raise SystemExit(f"OUTSIDE_DISPLAY={DISPLAY}: expected one of {', '.join(BACK_ENDS)}")
TIME_SCALE = float(os.environ.get("OUTSIDE_TIME_SCALE", "1"))
WAIT = 30.0 * TIME_SCALE  # seconds: the limit of every wait for a condition
START_WAIT = 60.0 * TIME_SCALE  # seconds: the limit for a daemon or the program to come up
POLL = 0.05

_PR_SET_PDEATHSIG = 1
_PR_SET_CHILD_SUBREAPER = 36
_libc = ctypes.CDLL(None, use_errno=True)


class Timeout(AssertionError):
    pass


# What pop_up_takes_the_keyboard counts from: input_focus_mark()'s mark, and the pop-ups shown.
PopUpMark = collections.namedtuple("PopUpMark", "input_focus shown")


def qt_version():
    """The Qt the programs run on, as (major, minor): the version its core library is named by
    ((6, 4) on Debian 12, (6, 8) on Debian 13)."""
    library = glob.glob("/usr/lib/*/libQt6Core.so.6.*")[0]
    return tuple(int(n) for n in library.rsplit(".so.", 1)[1].split(".")[:2])


def only_on_x11(reason):
    """Skips a test or test class on any other desktop session, giving the reason."""
    return unittest.skipIf(DISPLAY != "x11", reason)


def not_on(display, reason):
    """Skips a test or test class on one desktop session (OUTSIDE_DISPLAY), giving the reason."""
    return unittest.skipIf(DISPLAY == display, reason)


_pending_events = []  # what delivers accessibility events to watchers, once connected
_GONE = "No such object path"  # AT-SPI's error for an object that has left the bus


def wait_until(condition, what, timeout=None):
    """Polls condition() until it returns a true value, which is returned."""
    deadline = time.monotonic() + (timeout or WAIT)
    while True:
        for deliver in _pending_events:
            deliver()
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Timeout(f"timed out waiting for {what}")
        time.sleep(POLL)


def _die_with_parent():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def _descendants(root):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    found, todo = [], [root]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def _end_all_descendants():
    """Ends every process this one started, directly or not: politely, then by force."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        pids = _descendants(os.getpid())
        for pid in pids:
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            pids = [p for p in _descendants(os.getpid()) if not _reap(p)]
            if not pids:
                return
            time.sleep(POLL)


def _reap(pid):
    try:
        return os.waitpid(pid, os.WNOHANG)[0] == pid
    except ChildProcessError:
        return False


def _interrupt(signum, frame):
    # unittest stops at KeyboardInterrupt (any other exception only fails the one test), and
    # the desktop's exit handler then ends every process.
    raise KeyboardInterrupt(f"signal {signum}")


# ----------------------------------------------------------------------------- input methods


class Ibus:
    """ibus-daemon with the Hangul engine, in Hangul (2-set) mode from the start."""

    name = "ibus"
    # The program reaches the daemon at its own address, as a desktop session's programs do
    # (IBUS_ADDRESS); composing() reads what the engine sends on that bus. Through ibus's
    # D-Bus portal instead, ibus took two keys of a burst in turn under load (about 1 burst in
    # 20, plain Qt too; straight to the daemon none in 200).
    env = {"QT_IM_MODULE": "ibus", "XMODIFIERS": "@im=ibus", "GTK_IM_MODULE": "ibus"}
    address = None  # the daemon's bus, once started

    def start(self, desktop):
        # The engine reads its settings through ibus's own config service (on dconf, kept in
        # the desktop's private configuration folder): Hangul mode and 2-set from the start.
        for key, value in [
            ("general/preload-engines", "['hangul']"),
            ("engine/hangul/initial-input-mode", "'hangul'"),
            ("engine/hangul/hangul-keyboard", "'2'"),
        ]:
            desktop.run(["dconf", "write", f"/org/freedesktop/ibus/{key}", value])
        if desktop.display.name == "wayland":
            # Without it, "ibus engine" runs setxkbmap, which fails (exit 1, the engine
            # switched all the same) with no X server; the keyboard stays US either way.
            desktop.run(["dconf", "write", "/desktop/ibus/general/use-system-keyboard-layout",
                         "true"])
        address = self.address = f"unix:path={desktop.runtime_dir}/ibus"
        desktop.set_env(IBUS_ADDRESS=address)
        desktop.spawn(self.name, ["ibus-daemon", "--panel=disable", "--emoji-extension=disable",
                                  "--address", address])
        wait_until(lambda: desktop.run(["ibus", "engine", "hangul"], check=False) == 0,
                   "ibus to take the Hangul engine", START_WAIT)
        wait_until(lambda: desktop.output(["ibus", "engine"]).strip() == "hangul",
                   "ibus to report the Hangul engine", START_WAIT)

class Fcitx5:
    """fcitx5 with the Hangul input method active in every new field, 2-set keyboard."""

    name = "fcitx5"
    env = {"QT_IM_MODULE": "fcitx", "XMODIFIERS": "@im=fcitx", "GTK_IM_MODULE": "fcitx"}
    # Its front ends left out: X11's own input method protocol, the compositor's (Wayland).
    front_ends_off = "wayland,waylandim,xim,"
    on_bus = True  # what it sends the program passes the session bus (composing())

    def start(self, desktop):
        config = os.path.join(desktop.config_home, "fcitx5")
        os.makedirs(os.path.join(config, "conf"), exist_ok=True)
        with open(os.path.join(config, "profile"), "w") as profile:
            profile.write(
                "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=hangul\n\n"
                "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
                "[Groups/0/Items/1]\nName=hangul\nLayout=\n\n"
                "[GroupOrder]\n0=Default\n"
            )
        with open(os.path.join(config, "config"), "w") as general:
            # Active from the start: no trigger key needed to reach Hangul.
            general.write("[Behavior]\nActiveByDefault=True\nShareInputState=No\n")
        with open(os.path.join(config, "conf", "hangul.conf"), "w") as hangul:
            hangul.write("Keyboard=Dubeolsik\n")
        self.launch(desktop, ["fcitx5", "--replace", "--disable",
                              self.front_ends_off + "kimpanel,notificationitem,ibusfrontend,"
                              "classicui,clipboard,emoji,quickphrase,spell,unicode,"
                              "imselector,notifications,fcitx4frontend"])
        wait_until(lambda: desktop.bus_name_owned("org.fcitx.Fcitx5")
                   and "Loaded addon hangul" in desktop.log(self.name, tail=None),
                   "fcitx5 with its Hangul addon on the session bus", START_WAIT)

    def launch(self, desktop, argv):
        """Starts fcitx5 (a desktop that runs its own input method, KWin, starts it there)."""
        desktop.spawn(self.name, argv)

    def input_contexts(self, desktop):
        """fcitx5's own account of its input contexts, one line each."""
        return desktop.output(["dbus-send", "--session", "--print-reply=literal",
                               "--dest=org.fcitx.Fcitx5", "/controller",
                               "org.fcitx.Fcitx.Controller1.DebugInfo"])


class Fcitx5Wayland(Fcitx5):
    """fcitx5 reached the Wayland way: the program has no input method module (QT_IM_MODULE
    unset) and talks to the compositor (text-input-v3), which relays to fcitx5 (its Wayland
    front end, input-method-v2). Nothing passes the session bus: composing() reads nothing."""

    name = "fcitx5-wayland"
    env = {}
    front_ends_off = "xim,dbusfrontend,"
    on_bus = False

    def has_focus(self, desktop):
        """Whether a program's input context from the compositor has the focus."""
        return any("frontend:wayland" in line and "focus:1" in line
                   for line in self.input_contexts(desktop).splitlines())


INPUT_METHODS = {"ibus": Ibus, "fcitx5": Fcitx5, "fcitx5-wayland": Fcitx5Wayland}


class IbusPanel:
    """A panel on ibus's bus, in this process; its D-Bus calls are answered while waits run.
    candidates(): the candidate list the engine last showed ([] once hidden);
    click(index): a left click on a candidate of the page shown; set_property(key, on):
    turns an engine property ("hanja_mode") on or off as the panel's menu does."""

    def __init__(self, address):
        os.environ["IBUS_ADDRESS"] = address
        import gi

        gi.require_version("IBus", "1.0")
        from gi.repository import IBus

        IBus.init()
        self.IBus = IBus
        self.bus = IBus.Bus()
        if not self.bus.is_connected():
            raise AssertionError(f"cannot reach ibus at {address}")
        shown = self.shown = [[]]
        # Each engine property the engine reported, by key: its state and how many reports.
        properties = self.properties = {}

        class Panel(IBus.PanelService):
            def do_update_lookup_table(self, table, visible):
                shown[0] = [table.get_candidate(i).get_text()
                            for i in range(table.get_number_of_candidates())] if visible else []

            def do_hide_lookup_table(self):
                shown[0] = []

            def do_update_property(self, prop):
                _, reports = properties.get(prop.get_key(), (None, 0))
                properties[prop.get_key()] = (prop.get_state(), reports + 1)

        self.service = Panel(connection=self.bus.get_connection(), object_path=IBus.PATH_PANEL)
        self.bus.request_name(IBus.SERVICE_PANEL, IBus.BusNameFlag.REPLACE_EXISTING)
        wait_until(lambda: self.bus.get_name_owner(IBus.SERVICE_PANEL)
                   == self.bus.get_connection().get_unique_name(), "ibus to take the panel")

    def candidates(self):
        return self.shown[0]

    def click(self, index):
        self.service.candidate_clicked(index, 1, 0)

    def set_property(self, key, on):
        """Returns once the engine reports the property in that state: keys typed before the
        engine has it would be taken in the old mode (ibus-hangul toggles on each activation)."""
        state = self.IBus.PropState.CHECKED if on else self.IBus.PropState.UNCHECKED
        _, reports = self.properties.get(key, (None, 0))
        self.service.property_activate(key, state)
        wait_until(lambda: self.properties.get(key, (None, 0))[1] > reports,
                   f"ibus to report {key}")
        if self.properties[key][0] != state:
            raise AssertionError(f"ibus reported {key} {self.properties[key][0]}, not {state}")


# ----------------------------------------------------------------------------- the window

# What the window must hold, written out once for the outside tests: each control by the role
# it plays for the user, as (AT-SPI role, accessible name, description). App.control(role)
# finds it.
FILE_COMPOSED = "고른 건물, 층, 호실, 민원사항, 갯수로 민원 한 줄을 만들어 민원내역과 작업 대상에 넣습니다"
FILE_FREE_TEXT = "별도 입력의 내용을 민원내역과 작업 대상에 넣습니다"
CONTROLS = {
    "building field": ("combo box", "건물", None),
    "floor field": ("combo box", "층", None),
    "room field": ("combo box", "호실", None),
    "item field": ("combo box", "민원사항", None),
    "count field": ("combo box", "갯수", None),
    "free-text box": ("text", "별도 입력", None),
    "complaint record": ("list", "민원내역", None),
    "work pool": ("list", "작업 대상", None),
    "work selection": ("list", "작업 선택", None),
    "file button": ("push button", "확 인", FILE_COMPOSED),
    "free-text file button": ("push button", "확 인", FILE_FREE_TEXT),
    "reset button": ("push button", "민원 리셋",
                     "민원내역, 작업 대상, 작업 선택과 모든 입력 칸을 비웁니다"),
    "print button": ("push button", "인쇄", "인쇄 대화 상자를 엽니다"),
    "move button": ("push button", ">", "작업 대상에서 고른 항목을 작업 선택 끝으로 옮깁니다"),
    "back button": ("push button", "<", "작업 선택에서 고른 항목을 작업 대상 끝으로 되돌립니다"),
}
_SEPARATOR = "-" * 23
# Each choice field's choices, in order.
CHOICES = {
    "building field": ["가동", "나동", "다동", "라동", "바동", "사동", "자동", "차동", "카동",
                       "타동", "파동"],
    "floor field": ["", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"],
    "room field": ["", "남자 화장실", "여자 화장실", "경비실", "기계실", "01", "02", "03", "04",
                   "05", "06", "07", "08", "09", "------", "10", "11", "12", "13", "14", "15",
                   "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28",
                   "29", "30"],
    "item field": ["FL 32w 형광등", "FL 32w 2등용 안정기", _SEPARATOR, "오스람 20w 형광등",
                   _SEPARATOR, "환풍기", _SEPARATOR, "FPL 55w", "FPL 36w", _SEPARATOR,
                   "FPX 26w ", "FPX 18w ", "FPX 13w ", _SEPARATOR, "IL60w ", _SEPARATOR,
                   "HID 램프", "할로겐 램프", "나트륨 램프", "크세논등", "수은등", _SEPARATOR],
    "count field": ["1", "2", "3", "4", "5", "6", "7", "8", "9", "10"],
}


def complaint_line(building, floor, room, item, count):
    """The line the program files for five texts; written out here once for the outside tests
    (the program's own rule is worklist's complaintLine)."""
    return f"{building}   {floor}{room} {item}    * {count} EA "


def name_of(role):
    """The accessible name of the control that plays the role."""
    return CONTROLS[role][1]

COMPOSITION_WATCH = "composition-watch"
IBUS_TYPE_NAMES = {"IBusText", "IBusAttrList", "IBusAttribute"}


# ----------------------------------------------------------------------------- the desktop


class Desktop:
    """A private X server, window manager, session bus, accessibility bus and input method."""

    def __init__(self):
        self.input_method = None
        self._composition_start = 0
        self.processes = {}
        self.logs = {}
        self.env = None
        self.journal = journal.Journal()

    def start(self):
        _libc.prctl(_PR_SET_CHILD_SUBREAPER, 1)
        signal.signal(signal.SIGTERM, _interrupt)
        signal.signal(signal.SIGINT, _interrupt)
        # Ended with whatever started it (ctest ended by a soak's Ctrl+C left the tests running
        # on, desktops and all).
        _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)
        self.home = tempfile.mkdtemp(prefix="outside-")
        self.runtime_dir = os.path.join(self.home, "run")
        self.config_home = os.path.join(self.home, "config")
        os.makedirs(self.runtime_dir, mode=0o700)
        os.makedirs(self.config_home)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime_dir,
            "XDG_CONFIG_HOME": self.config_home,
            "XDG_CACHE_HOME": os.path.join(self.home, "cache"),
            "XDG_DATA_HOME": os.path.join(self.home, "data"),
            "LANG": "C.UTF-8",
            "GSETTINGS_BACKEND": "dconf",
            "NO_AT_BRIDGE": "0",
            # A print server that is not there: a print dialog opens the same way whatever
            # printers the machine has. Tests that need printers start their own
            # (private_cups.py).
            "CUPS_SERVER": os.path.join(self.runtime_dir, "no-print-server.sock"),
        }
        for passed in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "ELEC_PLAIN_INPUT"):
            if passed in os.environ:
                self.env[passed] = os.environ[passed]
        try:
            self.display = BACK_ENDS[DISPLAY](self)
            if getattr(self.display, "after_session_bus", False):
                # gnome-shell needs the session bus before it starts.
                self._display_env = {}
                self._start_session_bus()
                self._start_accessibility_bus()
                self._display_env = self.display.start()
                self.set_env(**self._display_env)
            else:
                self._display_env = self.display.start()
                self._start_session_bus()
                self._start_accessibility_bus()
            self._connect_accessibility()
        except BaseException:
            self.stop()
            raise
        return self

    def _start_session_bus(self):
        read, write = os.pipe()
        self.spawn("dbus-daemon", ["dbus-daemon", "--session", "--nofork",
                                   f"--address=unix:dir={self.runtime_dir}",
                                   f"--print-address={write}"], pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as pipe:
            address = pipe.readline().strip()
        if not address:
            raise RuntimeError("the session bus did not start:\n" + self.log("dbus-daemon"))
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.set_env(**self._display_env)

    def _start_accessibility_bus(self):
        self.spawn("at-spi-bus-launcher",
                   ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        address = wait_until(lambda: self._accessibility_address(),
                             "the accessibility bus", START_WAIT)
        # What a screen reader does when it starts: tell applications to expose themselves.
        for prop in ("IsEnabled", "ScreenReaderEnabled"):
            self.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                      "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                      "string:org.a11y.Status", f"string:{prop}", "variant:boolean:true"])
        # Only this process reads the bus from the environment: the program finds it through
        # the session bus, as on a desktop (Qt 6.4 given the variable does not register).
        os.environ["AT_SPI_BUS_ADDRESS"] = address

    def _accessibility_address(self):
        result = subprocess.run(
            ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
             "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
            env=self.env, capture_output=True, text=True)
        return result.stdout.strip() if result.returncode == 0 else None

    def _connect_accessibility(self):
        # libatspi reads its bus from the environment once, when first used.
        for key in ("DBUS_SESSION_BUS_ADDRESS", *self._display_env):
            os.environ[key] = self.env[key]
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", ImportWarning)
            import gi

            gi.require_version("Atspi", "2.0")
            from gi.repository import Atspi, GLib

        Atspi.init()
        self.atspi = Atspi
        self.glib = GLib
        context = GLib.MainContext.default()

        def deliver():
            while context.iteration(False):
                pass

        _pending_events.append(deliver)

    def use_input_method(self, name):
        """Switches to the named input method ("ibus", "fcitx5") or to none; programs started
        afterwards use it."""
        if (self.input_method and self.input_method.name) == name:
            return
        if self.input_method:
            self.end(COMPOSITION_WATCH)
            self.end(self.input_method.name)
            self.input_method = None
        if name:
            # A desktop that runs an input method of its own (GNOME: ibus) has the programs
            # reach that one.
            method = getattr(self.display, "input_methods", {}).get(name, INPUT_METHODS[name])()
            method.start(self)
            self.input_method = method
            # What the input method sends the program, and when a program's input context
            # takes the focus.
            # ibus's bus offers no monitoring interface: dbus-monitor eavesdrops there.
            bus = ["--address", method.address] if getattr(method, "address", None) else [
                "--session"]
            self.spawn(COMPOSITION_WATCH, [
                "dbus-monitor", *bus,
                "type='signal',interface='org.freedesktop.IBus.InputContext'",
                "type='signal',interface='org.fcitx.Fcitx.InputContext1'",
                "type='method_call',interface='org.freedesktop.IBus.InputContext',"
                "member='FocusIn'",
                "type='method_call',interface='org.fcitx.Fcitx.InputContext1',"
                "member='FocusIn'",
                "type='method_call',interface='org.fcitx.Fcitx.InputContext1',"
                "member='FocusOut'",
                "type='method_call',interface='org.freedesktop.IBus.InputContext',"
                "member='ProcessKeyEvent'",
                "type='method_call',interface='org.fcitx.Fcitx.InputContext1',"
                "member='ProcessKeyEvent'",
                "type='method_call',interface='org.fcitx.Fcitx.InputContext1',"
                "member='ProcessKeyEventBatch'"])
            wait_until(lambda: self.log(COMPOSITION_WATCH), "dbus-monitor to start", START_WAIT)
            self._composition_start = 0

    def _watched(self):
        """Every message the bus watch (COMPOSITION_WATCH) wrote, each a header line and its
        arguments, as (where it begins in the log, the message); the last may still be being
        written."""
        log = self.log(COMPOSITION_WATCH, tail=None)
        starts = [m.start() for m in re.finditer(r"^(?=signal |method call )", log, flags=re.M)]
        return [(at, log[at:end]) for at, end in zip(starts, starts[1:] + [len(log)])]

    def _watched_since(self, mark):
        """The messages the bus watch wrote from the mark on."""
        return [message for at, message in self._watched() if at >= mark]

    def composing(self):
        """The text the input method last showed as being composed ("" when none).

        ibus 1.5.27 sends UpdatePreeditText(text, cursor, visible); ibus 1.5.32 sends
        UpdatePreeditTextWithMode(text, cursor, visible, mode) to the same programs; fcitx5
        sends UpdateFormattedPreedit(pieces, cursor). A preedit signal of any other form fails
        the test at once, naming it, rather than reading "" until a wait runs out; the last
        message may still be being written (dbus-monitor writes it line by line) and waits.
        Only what is sent to the program the input method last heard from (its FocusIn or
        a key) counts: the input method may clear the program that had its focus afterwards
        (ibus 1.5.27 sent the program an empty text after plain Qt's 나, beside busy
        processes), and nothing shows in the next program until it is sent a text. A key
        counts as well as FocusIn: ibus takes the focus for a program that sends a key
        without one, as the program does when the keyboard comes back before Qt noticed it
        gone (on 2 cores, with plain Qt starting beside it)."""
        preedit = ""
        heard = None  # the bus name of the program the input method last heard from
        messages = self._watched()
        for index, (at, signal_text) in enumerate(messages):
            header, _, body = signal_text.partition("\n")
            member = re.search(r"member=(\w+)", header)
            member = member.group(1) if member else ""
            from_a_program = (signal_text.startswith("method call ") and "\n" in signal_text
                              and member in ("FocusIn", "ProcessKeyEvent",
                                             "ProcessKeyEventBatch"))  # its header line whole
            if from_a_program:
                sender = re.search(r"sender=(\S+)", header).group(1)
                if sender != heard and at >= self._composition_start:
                    preedit = ""  # nothing shows in a program until it is sent a text
                heard = sender
            if at < self._composition_start or not signal_text.startswith("signal "):
                continue
            if index == len(messages) - 1 and not signal_text.endswith("\n"):
                break  # dbus-monitor is still writing it
            to = re.search(r"destination=(\S+)", header)
            if heard and to and to.group(1) != heard:
                continue
            strings = re.findall(r'^\s*string "(.*)"$', body, flags=re.M)
            if member in ("UpdatePreeditText", "UpdatePreeditTextWithMode"):
                # The text's attributes hold no boolean: the first one is "visible".
                visible = re.findall(r"^\s*boolean (true|false)$", body, flags=re.M)
                words = [s for s in strings if s not in IBUS_TYPE_NAMES]
                if (not visible or not words) and index == len(messages) - 1:
                    break  # the last one, cut short as dbus-monitor writes it line by line
                if not visible or not words:
                    raise AssertionError(f"cannot read the composing text from {member}:\n{body}")
                preedit = words[0] if visible[0] == "true" else ""
            elif member == "HidePreeditText":
                preedit = ""
            elif member == "UpdateFormattedPreedit":
                preedit = "".join(strings)
            elif "Preedit" in member and member != "ShowPreeditText":
                raise AssertionError(f"the input method sent {member}, which composing() "
                                     f"cannot read:\n{body}")
        return preedit

    def forget_composition(self):
        """composing() reads only what the input method sends from now on: a program ended
        while composing may have left a syllable showing, which nothing cleared."""
        self._composition_start = len(self.log(COMPOSITION_WATCH, tail=None))

    def input_focus_count(self):
        """How many times a program's input context has taken the focus so far."""
        return self.log(COMPOSITION_WATCH, tail=None).count("member=FocusIn\n")

    def input_focus_mark(self):
        """A mark of what the input method has been told so far (input_focus_moved)."""
        return len(self.log(COMPOSITION_WATCH, tail=None))

    def input_method_caught_up(self, mark, who, moved=True):
        """Waits until the input method has been told every focus change a program made since
        the mark (input_focus_mark, taken before a step that left the keyboard in a control of
        the active window; moved: the step gave it there), where it is reached over the bus:
        counts and marks taken then (input_focus_count, input_focus_mark) hold none of them.
        - A program tells it on a queue of its own, and a FocusIn may come after AT-SPI reads
          the control focused: plain Qt's from a click came after a drop-down was opened, was
          counted as the drop-down's, and s k went out before the pop-up existed (ㅏ; GNOME 43,
          ibus 1.5.27, 4 runs in 72 beside 8 busy processes).
        - The step's first FocusIn comes once Qt has a focus window. Before that a click into
          another window already reads focused, and keys pass the input method by (Qt 6.4.2
          makes a window its focus window a round trip after the keyboard entered it).
        - A Ctrl tap, which types nothing, then goes out on the same queue behind the rest."""
        if not getattr(self.input_method, "on_bus", True):
            return
        if moved:
            wait_until(
                lambda: "member=FocusIn\n" in self.log(COMPOSITION_WATCH, tail=None)[mark:],
                f"{who} to tell the input method its focus")
        fence = self.input_focus_mark()
        self.keys("ctrl")
        self.wait_release_handed(fence, "ctrl", who)

    def input_focus_moved(self, mark):
        """Whether, since the mark, fcitx5 was told a context lost the focus and one took it."""
        since = self.log(COMPOSITION_WATCH, tail=None)[mark:]
        lost = since.find("member=FocusOut\n")
        return lost >= 0 and "member=FocusIn\n" in since[lost:]

    def handed_release(self, mark, key):
        """Whether, since the mark (input_focus_mark), a program's input context handed the
        input method the release of the key (an X keysym name): the program had read it. fcitx5
        is handed ProcessKeyEvent(Batch)(keyval, keycode, state, is_release, time), ibus
        ProcessKeyEvent(keyval, keycode, state), the release flag (1 << 30) in the state."""
        keyval = rfb.keysym(key)
        for message in self._watched_since(mark):
            header, _, body = message.partition("\n")
            if not re.search(r"member=ProcessKeyEvent(Batch)?$", header):
                continue
            numbers = [int(n) for n in re.findall(r"^\s*uint32 (\d+)$", body, flags=re.M)]
            flags = re.findall(r"^\s*boolean (true|false)$", body, flags=re.M)
            if len(numbers) < 3:
                continue  # dbus-monitor is still writing it
            released = flags[0] == "true" if flags else bool(numbers[2] & 1 << 30)
            if numbers[0] == keyval and released:
                return True
        return False

    def wait_release_handed(self, mark, key, who):
        """Waits until, since the mark, a program has handed the input method the key's release,
        where the input method is reached over the bus (through the compositor there is nothing
        to watch). A program held up before it read the last key's release reads it later, with
        the keyboard back, and the input method takes it for a key of its own: 동's d made 동ㅇ,
        in plain Qt too (fcitx5 5.0.21 on sway 1.7, 3 of 3 runs with the release sent to the
        held-up program; ibus 1.5.27 on GNOME 43, once in 570 runs beside 12 busy processes)."""
        if getattr(self.input_method, "on_bus", True):
            wait_until(lambda: self.handed_release(mark, key),
                       f"{who} to hand the input method {key}'s release")

    def set_env(self, **values):
        """Sets variables for the processes started from now on, D-Bus activated ones too."""
        self.env.update(values)
        self.run(["dbus-update-activation-environment", *(f"{k}={v}" for k, v in values.items())])

    def stop(self):
        if hasattr(getattr(self, "display", None), "release"):
            # What the session holds in the compositor goes first (GNOME: its remote desktop
            # session, without which gnome-shell 43 ends on SIGTERM).
            self.display.release()
        for name in reversed(list(self.processes)):
            self.end(name)
        _end_all_descendants()
        if getattr(self, "display", None):
            self.display.stop()
        for log in self.logs.values():
            log.close()
        if getattr(self, "home", None):
            shutil.rmtree(self.home, ignore_errors=True)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    # Processes ----------------------------------------------------------------------------

    def spawn(self, name, argv, env=None, pass_fds=(), **user):
        """Starts a process, its output kept for log(name); user, group and extra_groups
        (as subprocess takes them) start it as another user."""
        if name in self.logs:
            self.logs[name].close()
        log = open(os.path.join(self.home, name + ".log"), "w+")
        self.logs[name] = log
        # In a process group of its own, whose one tie outside is this process: the kernel
        # sends SIGHUP to a group left without such a tie while a member is stopped, and a
        # program held up (held_up) in the group of the shell that started the tests died of it
        # when that shell ended (Linux's kill_orphaned_pgrp; seen as plain Qt's and the
        # program's exit code -1, and made at will with a stopped child of a background job).
        process = subprocess.Popen(argv, env=env or self.env, stdin=subprocess.DEVNULL,
                                   stdout=log, stderr=subprocess.STDOUT, pass_fds=pass_fds,
                                   preexec_fn=_die_with_parent, process_group=0, **user)
        self.processes[name] = process
        return process

    def end(self, name):
        """Ends a process started by spawn() and everything it started."""
        process = self.processes.pop(name, None)
        if not process:
            return
        for sig in (signal.SIGTERM, signal.SIGKILL):
            for pid in [process.pid, *_descendants(process.pid)]:
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            try:
                process.wait(10 * TIME_SCALE)
                break
            except subprocess.TimeoutExpired:
                pass

    def log(self, name, tail=4000):
        log = self.logs.get(name)
        if not log:
            return ""
        log.flush()
        with open(log.name, errors="replace") as reread:
            text = reread.read()
        return text[-tail:] if tail else text

    def journal_since(self, mark):
        """The journal's entries from mark on, with what the display server keeps of its own
        (gnome.py, wayland.py), as lines."""
        events = getattr(self.display, "focus_events", None)
        try:
            more = events() if events else []
        except Exception as error:  # the journal is read at a failure: tell, go on
            more = [(time.monotonic(), f"(the display's events unread: {error})")]
        return self.journal.since(mark, more)

    def bus_name_owned(self, name):
        return self.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                         "/org/freedesktop/DBus", "org.freedesktop.DBus.GetNameOwner",
                         f"string:{name}"], check=False) == 0

    def run(self, argv, check=True):
        result = subprocess.run(argv, env=self.env, stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=START_WAIT)
        if check and result.returncode != 0:
            raise RuntimeError(f"{' '.join(argv)} failed: {result.stderr}")
        return result.returncode

    def output(self, argv):
        return subprocess.run(argv, env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, timeout=START_WAIT).stdout

    # Real input ---------------------------------------------------------------------------

    def keys(self, *names):
        """Presses and releases each key in turn (xdotool key names: "Tab", "alt+Down", "r")."""
        self.journal.note(f"keys {' '.join(names)}")
        self.display.keys(*names)

    def pop_up_mark(self):
        """A mark taken before a pop-up is opened from the keyboard, for
        pop_up_takes_the_keyboard: what the input method has been told so far, and the
        pop-ups the display server shows (GNOME Shell, KWin: the display's pop_ups())."""
        pop_ups = getattr(self.display, "pop_ups", None)
        return PopUpMark(self.input_focus_mark(), set(pop_ups()) if pop_ups else None)

    def pop_up_takes_the_keyboard(self, mark):
        """Waits until a pop-up opened from the keyboard since the mark (pop_up_mark) has the
        keyboard where the display server gives it late. Where the display tells its pop-ups,
        first until it shows a new one: Qt sends a pop-up's surface with its next flush, after
        the pop-up reads shown on AT-SPI, and keys typed in between missed it (GNOME; on KWin
        5.27 the key that hands it the keyboard). Then what the display does of its own
        (gnome.py, kwin.py)."""
        pop_ups = getattr(self.display, "pop_ups", None)
        if pop_ups:
            wait_until(lambda: set(pop_ups()) - mark.shown,
                       f"{self.display.name} to show the pop-up")
        hand = getattr(self.display, "pop_up_takes_the_keyboard", None)
        if hand:
            hand(mark)

    def type(self, text):
        """Types Latin text key by key."""
        self.journal.note(f"type {text!r}")
        self.display.type(text)

    def move_pointer(self, x, y):
        """Moves the real pointer to a point of the screen."""
        self.display.move_pointer(x, y)

    def click_at(self, x, y, button=1, times=1, interval=0.1, holding=(), then=(), sync=True):
        """Clicks the pointer button (1 left, 3 right, 4 and 5 a notch of the wheel up and
        down) at a point of the screen, times times interval seconds apart, with the keys
        holding held down ("ctrl"); then presses the keys then. sync=False spares X11 the
        wait for the pointer to get there (the X server takes motion before the click)."""
        self.journal.note(f"click {button} x{times} at {x},{y}"
                          + (f" holding {'+'.join(holding)}" if holding else "")
                          + (f" then {' '.join(then)}" if then else ""))
        self.display.click_at(x, y, button, times, interval, holding, then, sync)

    def screen(self, x, y, width, height):
        """The pixels of a part of the screen as the compositor shows it now, row by row
        (Wayland: read from wayvnc; X11 has no reader here)."""
        return self.display.screen(x, y, width, height)

    # Windows, by the window manager's (X11) or compositor's (sway) handle of each -----------

    def windows(self, pid=None, title=None, app_class=None):
        """The shown top-level windows, of the process, title and class (X11) or app_id
        (Wayland) given."""
        return self.display.windows(pid, title, app_class)

    def active_window(self):
        """The window the window manager holds active, or None."""
        return self.display.active_window()

    def activate(self, window):
        """Activates the window (shows it again when hidden), as a click in a task bar does;
        returns when the window manager holds it active."""
        self.journal.note(f"activate window {window}")
        self.display.activate(window)

    def minimize(self, window):
        """Hides the window: minimised (X11), or moved to sway's scratchpad (Wayland)."""
        self.journal.note(f"minimize window {window}")
        self.display.minimize(window)

    def place(self, window, x, y, width, height):
        self.display.place(window, x, y, width, height)

    def window_at(self, x, y):
        """The window the window manager shows at a point of the screen."""
        return self.display.window_at(x, y)

    def click_in_window(self, window, x, y, button=1):
        """A click at a point of a window, in the window's coordinates."""
        self.journal.note(f"click {button} in window {window} at {x},{y}")
        self.display.click_in_window(window, x, y, button)

    def open_other_window(self, name="other"):
        """Another program's window, away from the program's; ended when the test ends
        (end(name)). Returns the window."""
        window = self.display.open_other_window(name)
        self.journal.note(f"{name}: window {window} open, pid {self.processes[name].pid}")
        return window

    def keys_paced(self, *paced):
        """Presses keys at the paces given: each (key, ms) waits that many milliseconds after
        the key before the next (xdotool's --delay, in one run of it on X11)."""
        self.journal.note("keys paced " + " ".join(f"{key}/{ms}ms" for key, ms in paced))
        self.display.keys_paced(*paced)

    def engine_pids(self):
        """The processes of the input method's Hangul engine: ibus-engine-hangul (started by
        ibus-daemon) or fcitx5, which composes in its own process."""
        process = self.processes[getattr(self.input_method, "process", self.input_method.name)]
        wanted = "ibus-engine-han" if self.input_method.name == "ibus" else "fcitx5"
        found = []
        for pid in [process.pid, *_descendants(process.pid)]:
            try:
                with open(f"/proc/{pid}/comm") as comm:
                    if comm.read().strip() == wanted:
                        found.append(pid)
            except OSError:
                pass
        if not found:
            raise AssertionError(f"no {wanted} process under {self.input_method.name}")
        return found

    def held_up(self, pids, seconds, send):
        """Stops the processes (SIGSTOP, as a busy machine holds them up), calls send(), and
        lets them go on (SIGCONT) once they have been stopped for the seconds given."""
        stopped = time.monotonic()
        for pid in pids:
            os.kill(pid, signal.SIGSTOP)
        try:
            send()
            wait_until(lambda: time.monotonic() - stopped >= seconds, "the hold-up to last")
        finally:
            for pid in pids:
                os.kill(pid, signal.SIGCONT)

    def ibus_panel(self):
        """This process as ibus's panel (the harness's ibus-daemon runs none): it is shown the
        candidate lists and clicks candidates as a panel's window does, by IBus's
        CandidateClicked, which the daemon hands to the engine of the focused input context."""
        if getattr(self, "_ibus_panel", None) is None and hasattr(self.display, "ibus_panel"):
            self._ibus_panel = self.display.ibus_panel()  # GNOME: the shell is ibus's panel
        if getattr(self, "_ibus_panel", None) is None:
            self._ibus_panel = IbusPanel(self.env["IBUS_ADDRESS"])
        return self._ibus_panel

    def program(self, path, args=(), name="program", env=None):
        """Starts a program; name tells its log apart when another runs beside it; env adds to
        its environment."""
        return App(self, path, args, name, env).start()


# ----------------------------------------------------------------------------- the program


def threads_of(pid):
    """Where each thread of a process that should have ended is: its stack through gdb where
    gdb is installed, else the kernel's wait channel of each thread."""
    if shutil.which("gdb"):
        traced = subprocess.run(["gdb", "-batch", "-nx", "-p", str(pid),
                                 "-ex", "thread apply all bt"],
                                capture_output=True, text=True, timeout=START_WAIT)
        return traced.stdout[-12000:] + traced.stderr[-2000:]
    lines = []
    for task in sorted(glob.glob(f"/proc/{pid}/task/*")):
        try:
            with open(f"{task}/comm") as comm, open(f"{task}/wchan") as wchan:
                lines.append(f"{os.path.basename(task)} {comm.read().strip()}: {wchan.read()}")
        except OSError as error:
            lines.append(f"{task}: {error}")
    return "\n".join(lines)


class App:
    """The program under test, reached through AT-SPI and real input."""

    def __init__(self, desktop, path, args, name="program", env=None):
        self.desktop = desktop
        self.path = path
        self.args = list(args)
        self.name = name
        self.extra_env = dict(env or {})
        self.Atspi = desktop.atspi
        self._found = {}
        self._listeners = {}

    def start(self):
        # The window's controls, kept once found: for this start of the program only.
        self._found = {}
        # The syllable record's account of itself and where Qt's focus window went, printed
        # when a test fails.
        env = dict(self.desktop.env, QT_QPA_PLATFORM=self.desktop.display.qpa,
                   QT_LOGGING_RULES="elec.syllable.debug=true;elec.focus.debug=true",
                   QT_MESSAGE_PATTERN="%{time boot} %{category}: %{message}")
        focus_before = self.desktop.input_focus_count()
        if self.name == "program":
            self.desktop.forget_composition()
        if self.desktop.input_method:
            env.update(self.desktop.input_method.env)
        env.update(self.extra_env)
        self.process = self.desktop.spawn(self.name, [self.path, *self.args], env=env)
        self.desktop.journal.note(f"{self.name}: started, pid {self.process.pid}")
        self.root = wait_until(self._application, "the program on the accessibility bus",
                               START_WAIT)
        # The main window, whatever role it is given: the window test checks that.
        self.window = wait_until(
            lambda: next((w for w in self.children(self.root) if self.is_showing(w)), None),
            "the program's window", START_WAIT)
        wait_until(lambda: self._has_state(self.window, "active"),
                   "the program's window to become active", START_WAIT)
        wait_shown = getattr(self.desktop.display, "wait_shown", None)
        if wait_shown:  # as a person sees it (sway; wayland.py)
            wait_shown(pid=self.process.pid)
        if self.desktop.input_method and getattr(self.desktop.input_method, "on_bus", True):
            # The program's input context is made on the bus while the window comes up; keys
            # sent before it has the focus pass the input method by. Seen as the first key of
            # a test typed raw, once in 26 tests, with fcitx5 5.1.12 and its Qt front end
            # 5.1.9 on a loaded machine. The window starts with the focus in a field.
            wait_until(lambda: self.desktop.input_focus_count() > focus_before,
                       f"{self.desktop.input_method.name} to take the program's keyboard focus",
                       START_WAIT)
        elif self.desktop.input_method:
            method = self.desktop.input_method
            wait_until(lambda: method.has_focus(self.desktop),
                       f"{method.name} to take the program's keyboard focus", START_WAIT)
        return self

    def _application(self):
        if self.process.poll() is not None:
            raise AssertionError("the program ended at start:\n" + self.desktop.log(self.name))
        desktop = self.Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == self.process.pid:
                # Every read goes to the program, never to a cached copy.
                app.set_cache_mask(self.Atspi.Cache.NONE)
                return app if app.get_child_count() > 0 else None
        return None

    def stop(self):
        """Ends the program with SIGTERM; fails if it had ended by itself with anything but 0
        (a sanitizer's report, a crash), or if it ended on SIGTERM any other way than by the
        signal (a crash on the way out) or not at all."""
        ended = self.process.poll()
        if ended is None:
            self.process.terminate()
            try:
                ended = self.process.wait(START_WAIT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
                raise AssertionError("the program did not end on SIGTERM:\n"
                                     + self.desktop.log(self.name)) from None
            if ended != -signal.SIGTERM and ended != 0:
                raise AssertionError(f"the program, sent SIGTERM, ended with {ended}:\n"
                                     + self.desktop.log(self.name))
        elif ended != 0:
            raise AssertionError(f"the program ended with {ended}:\n"
                                 + self.desktop.log(self.name))

    def exit_code(self, timeout=None):
        """Waits for the program to end by itself and returns its exit code (negative: the
        signal that ended it); fails if it is still running after the limit."""
        try:
            return self.process.wait(timeout or START_WAIT)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program was still running:\n"
                                 + self.desktop.log(self.name) + "\nwhere its threads were:\n"
                                 + threads_of(self.process.pid)) from None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    # Finding ------------------------------------------------------------------------------

    def children(self, node):
        """The control's direct children on the accessibility bus."""
        found = []
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                found.append(child)
        return found

    def _walk(self, node, match=lambda a: True):
        """The controls below node that match, depth first. One that leaves the bus as it is
        read (a closing dialog's, whose objects go one by one: "No such object path") is not
        there, nor what was below it."""
        try:
            children = self.children(node)
        except self.desktop.glib.GError as error:
            if _GONE not in error.message:
                raise
            return
        for child in children:
            try:
                matched = match(child)
            except self.desktop.glib.GError as error:
                if _GONE not in error.message:
                    raise
                continue
            if matched:
                yield child
            yield from self._walk(child, match)

    def _first(self, node, match):
        return next(self._walk(node, match), None)

    def _describe(self, role, name, description):
        return f"{role} {name!r}" + (f" ({description})" if description else "")

    def role(self, role):
        """The Atspi.Role value of a role given by value or by name ("push button")."""
        if isinstance(role, self.Atspi.Role):
            return role
        value = getattr(self.Atspi.Role, role.upper().replace(" ", "_"), None)
        if not isinstance(value, self.Atspi.Role):
            raise ValueError(f"AT-SPI has no role {role!r}")
        return value

    def has_role(self, control, role):
        return control.get_role() == self.role(role)

    def find_all(self, role, within=None):
        role = self.role(role)
        return list(self._walk(within or self.window, lambda a: a.get_role() == role))

    def control(self, role):
        """The control that plays the role ("floor field", "work pool": CONTROLS)."""
        return self.find(*CONTROLS[role])

    def find(self, role, name=None, description=None, within=None):
        """The one control of that AT-SPI role (and accessible name, description). A control
        of the window, once found, is kept for this program start."""
        if within is None:
            key = (role, name, description)
            if key not in self._found:
                self._found[key] = self._find(role, name, description, None)
            return self._found[key]
        return self._find(role, name, description, within)

    def _find(self, role, name, description, within):

        def matching():
            found = [a for a in self.find_all(role, within)
                     if (name is None or a.get_name() == name)
                     and (description is None or a.get_description() == description)]
            return found if len(found) == 1 else None

        try:
            return wait_until(matching, self._describe(role, name, description))[0]
        except Timeout:
            seen = sorted({(a.get_role_name(), a.get_name()) for a in self._walk(self.window)})
            raise AssertionError(
                f"no single {self._describe(role, name, description)} in the window; "
                f"it holds: {seen}") from None

    def child(self, control, role):
        """The first direct child of control with that role, or None."""
        role = self.role(role)
        return next((c for c in self.children(control) if c.get_role() == role), None)

    # Reading ------------------------------------------------------------------------------

    def value(self, control):
        """What a control shows: a text field's text, a choice field's edit text."""
        if control.get_role() == self.Atspi.Role.COMBO_BOX:
            control = self.child(control, "text")
        return self.Atspi.Text.get_text(control, 0, -1)

    def items(self, list_control):
        return [item.get_name() for item in self.children(list_control)]

    def selected(self, list_control):
        return [item.get_name() for item in self.children(list_control)
                if self._has_state(item, "selected")]

    def _has_state(self, control, state):
        return control.get_state_set().contains(
            getattr(self.Atspi.StateType, state.upper().replace("-", "_")))

    def is_showing(self, control):
        return self._has_state(control, "showing")

    def size(self, control):
        extents = self.Atspi.Component.get_extents(control, self.Atspi.CoordType.SCREEN)
        return extents.width, extents.height

    def extents(self, control):
        """Where the control shows on the screen: (x, y, width, height). On Wayland a program
        does not know where its windows are, and AT-SPI reads places within the window."""
        extents = self.Atspi.Component.get_extents(control, self.Atspi.CoordType.SCREEN)
        x, y = self.desktop.display.to_screen(self.process.pid, self._window_title(control),
                                              extents.x, extents.y)
        return x, y, extents.width, extents.height

    def _window_title(self, control):
        """The name of the top-level window that holds the control."""
        node = control
        while True:
            parent = node.get_parent()
            if parent is None or parent.get_role() == self.Atspi.Role.APPLICATION:
                return node.get_name()
            node = parent

    def actions(self, control):
        with warnings.catch_warnings():
            # Deprecated in libatspi for a replacement that Debian 12's does not have yet.
            warnings.simplefilter("ignore", DeprecationWarning)
            return [self.Atspi.Action.get_action_name(control, i)
                    for i in range(self.Atspi.Action.get_n_actions(control))]

    def do_action(self, control, name):
        self.Atspi.Action.do_action(control, self.actions(control).index(name))

    def is_focused(self, control):
        return self._has_state(control, "focused")

    def states(self, control):
        return sorted(s.value_nick for s in control.get_state_set().get_states())

    def expect(self, read, expected, what):
        """Polls read() until it returns expected; fails naming what, expected and read."""
        last = [None]

        def matches():
            last[0] = read()
            return last[0] == expected

        try:
            wait_until(matches, what)
        except Timeout:
            raise AssertionError(
                f"{what}: expected {expected!r}, read {last[0]!r}") from None

    def watch(self, event_type):
        """Starts recording the program's accessibility events of that type ("focus:",
        "object:state-changed:selected", ...), returning once the program sends them; returns
        the list they are appended to, each as (type, source), while waits run.
        stop_watching(list) ends it."""
        seen = []

        def record(event):
            if event.source is not None and event.source.get_process_id() == self.process.pid:
                seen.append((event.type, event.source))

        listener = self.Atspi.EventListener.new(record)
        listener.register(event_type)
        # Recording starts once the program knows of the listener: Qt sends only the events
        # someone listens to, told by the registry's signal, which the program's main thread
        # takes in turn with calls; a call it answers comes after it. (Without this, a drop-down
        # opened at once sent no focus event, 2 of 10 runs of test_window with 2 busy processes.)
        self.root.get_child_count()
        self._listeners[id(seen)] = (listener, event_type)
        return seen

    def stop_watching(self, seen):
        listener, event_type = self._listeners.pop(id(seen))
        listener.deregister(event_type)

    # Acting -------------------------------------------------------------------------------

    def center(self, control):
        """The middle of the control on the screen."""
        x, y, width, height = self.extents(control)
        return x + width // 2, y + height // 2

    def click(self, control, button=1, **how):
        """A real click in the middle of the control (button and how as
        Desktop.click_at takes them)."""
        x, y = self.center(control)
        self.desktop.click_at(x, y, button, **how)

    def focused(self):
        """The control that has the keyboard focus, or None."""
        return self._first(self.window, self.is_focused)

    def tab_to(self, control, what="the control"):
        """Moves the focus with Tab until the control itself has it. Each Tab is waited for by
        which tab stop reads as focused (a list's current entry keeps reading focused after
        the list has lost the focus, as in plain Qt, so entries are left out)."""
        stops = [*self.find_all("push button"), *self.find_all("list"), *self.find_all("text"),
                 *self.find_all("combo box")]

        def marks():
            return [self.is_focused(stop) for stop in stops]

        for _ in range(len(stops) + 1):
            if self.is_focused(control):
                return
            before = marks()
            self.desktop.keys("Tab")
            wait_until(lambda: marks() != before, f"the focus to move on towards {what}")
        raise AssertionError(f"{what} never took the keyboard focus with Tab")


class TestCase(unittest.TestCase):
    """One desktop per test class; the program started afresh for each test."""

    input_method = None
    # Added to the program's environment.
    program_env = {}

    @classmethod
    def setUpClass(cls):
        cls.program_path = os.environ.get("ELEC_WORKLIST")
        if not cls.program_path:
            raise unittest.SkipTest("ELEC_WORKLIST names no program")
        cls.desktop = shared_desktop()
        reason = getattr(cls.desktop.display, "unsupported_input_methods", {}).get(
            cls.input_method)
        if reason:
            raise unittest.SkipTest(reason)
        cls.desktop.use_input_method(cls.input_method)

    def setUp(self):
        self.journal_mark = self.desktop.journal.mark()
        self.app = self.desktop.program(self.program_path, env=self.program_env)
        self.addCleanup(self.app.stop)
        self.addCleanup(self._log_on_failure)  # cleanups run last first: before the stop

    def _log_on_failure(self):
        """The end of the program's output, when the test failed: what its syllable record
        read and did, for a failure that does not come back when run again."""
        # Within a cleanup unittest counts the test part as a success: ask the result. A
        # failed subTest stands there as its own object, which names the test.
        result = self._outcome.result
        if not any(getattr(test, "test_case", test) is self
                   for test, _ in result.failures + result.errors):
            return
        print(f"\nthe program's output, its end:\n{self.desktop.log(self.app.name, tail=6000)}",
              file=sys.stderr)
        told = self.desktop.journal_since(self.journal_mark)
        print(f"\nwhat the test did and the desktop told:\n{told}", file=sys.stderr)


_shared = None


def shared_desktop():
    """The one Desktop of this process, started on first use and stopped at exit (AT-SPI
    binds a process to one accessibility bus, so a process has one desktop)."""
    global _shared
    if _shared is None:
        _shared = Desktop().start()
        atexit.register(_shared.stop)
    return _shared
