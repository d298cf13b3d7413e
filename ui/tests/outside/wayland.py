"""The Wayland back end of the outside tests' desktop: headless sway (a wlroots compositor,
floating windows as on a desktop), real keys and pointer through wayvnc's virtual keyboard and
pointer (rfb.py), windows read and moved over sway's IPC socket.

sway refuses to run as root: run as root (as CI does), the compositor and wayvnc run as an
unprivileged system user of their own (USER, made once with useradd), with a private runtime
folder; every other process of the desktop stays this process's user, which reaches their
sockets by path. Run as anyone else, everything runs as that user.
"""

import glob
import json
import os
import pwd
import shutil
import socket
import struct
import subprocess
import tempfile
import threading

import rfb

USER = "elec-outside"
WIDTH, HEIGHT = 1400, 900

# Windows float, as on a desktop, each new one at the top left (where openbox puts the first
# on X11); Alt+F4 closes the focused window and Alt+Tab goes to the window focused before, as
# openbox's do (sway's own "focus next" goes nowhere from the last floating window, sway 1.7).
# The pointer does not move the focus: a click does. No XWayland: every program here is
# Wayland's own.
CONFIG = """\
xwayland disable
swaybg_command -
output HEADLESS-1 mode --custom {width}x{height} position 0 0
focus_follows_mouse no
mouse_warping none
for_window [app_id=".*"] floating enable, move position 0 0
bindsym Mod1+F4 kill
bindsym Mod1+Tab exec /usr/bin/python3 {alt_tab}
"""
# The workspace's windows in the order they last had the focus: the second takes it.
ALT_TAB = """\
import json, subprocess
def run(*args):
    return subprocess.run(["swaymsg", *args], capture_output=True, text=True).stdout
def find(node):
    if node.get("type") == "workspace" and node.get("focus") and any(
            n.get("focused") or find_focused(n) for n in node["nodes"] + node["floating_nodes"]):
        return node
    return next((w for n in node.get("nodes", []) for w in [find(n)] if w), None)
def find_focused(node):
    return node.get("focused") or any(
        find_focused(n) for n in node.get("nodes", []) + node.get("floating_nodes", []))
workspace = find(json.loads(run("-t", "get_tree")))
if workspace and len(workspace["focus"]) > 1:
    run(f"[con_id={workspace['focus'][1]}] focus")
"""

_IPC_MAGIC = b"i3-ipc"
_RUN_COMMAND, _SUBSCRIBE, _GET_TREE = 0, 2, 4


def _account():
    """The uid and gid the compositor runs as: this process's, or USER's when root (made
    once as a system user with a group of its own and no home)."""
    if os.getuid() != 0:
        return os.getuid(), os.getgid()
    try:
        entry = pwd.getpwnam(USER)
    except KeyError:
        subprocess.run(["useradd", "--system", "--user-group", "--no-create-home",
                        "--home-dir", "/nonexistent", "--shell", "/usr/sbin/nologin", USER],
                       check=True, capture_output=True)
        entry = pwd.getpwnam(USER)
    return entry.pw_uid, entry.pw_gid


class Wayland:
    name = "wayland"
    qpa = "wayland"

    def __init__(self, desktop):
        self.desktop = desktop
        self.rfb = None
        self._title_colour = 0  # the last title-bar colour wait_shown set, counted

    # Starting -----------------------------------------------------------------------------

    def start(self):
        import outside

        desktop = self.desktop
        uid, gid = _account()
        # The compositor's own folder: runtime sockets and configuration, its user's alone.
        self.home = tempfile.mkdtemp(prefix="outside-wayland-")
        os.chown(self.home, uid, gid)
        config = os.path.join(self.home, "sway.conf")
        alt_tab = os.path.join(self.home, "alt-tab.py")
        with open(alt_tab, "w") as out:
            out.write(ALT_TAB)
        with open(config, "w") as out:
            out.write(CONFIG.format(width=WIDTH, height=HEIGHT, alt_tab=alt_tab))
        env = {
            "PATH": desktop.env["PATH"], "HOME": self.home, "XDG_RUNTIME_DIR": self.home,
            "LANG": "C.UTF-8", "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1",
            "WLR_RENDERER": "pixman",
        }
        user = {} if uid == os.getuid() else {"user": uid, "group": gid, "extra_groups": []}
        desktop.spawn("sway", ["sway", "-c", config], env=env, **user)

        def sockets():
            process = desktop.processes["sway"]
            if process.poll() is not None:
                raise RuntimeError("sway did not start:\n" + desktop.log("sway"))
            display = [p for p in glob.glob(os.path.join(self.home, "wayland-*"))
                       if not p.endswith(".lock")]
            ipc = glob.glob(os.path.join(self.home, "sway-ipc.*.sock"))
            return (display[0], ipc[0]) if display and ipc else None

        display, self.ipc_path = outside.wait_until(sockets, "sway's sockets",
                                                    outside.START_WAIT)
        outside.wait_until(lambda: self._outputs(), "sway's output", outside.START_WAIT)
        threading.Thread(target=self._journal_windows, daemon=True).start()
        # An absolute WAYLAND_DISPLAY reaches the socket whatever the client's runtime folder.
        desktop.env["WAYLAND_DISPLAY"] = display
        desktop.env["XDG_SESSION_TYPE"] = "wayland"
        vnc = os.path.join(self.home, "vnc")
        desktop.spawn("wayvnc", ["wayvnc", "--unix-socket", "--keyboard=us", vnc],
                      env=dict(env, WAYLAND_DISPLAY=display), **user)
        self.rfb = outside.wait_until(lambda: self._connect(vnc), "wayvnc's socket",
                                      outside.START_WAIT)
        # The virtual keyboard and pointer join the seat once the first client connects.
        outside.wait_until(self._has_input, "wayvnc's keyboard and pointer on the seat",
                           outside.START_WAIT)
        return {"WAYLAND_DISPLAY": display, "XDG_SESSION_TYPE": "wayland"}

    def _connect(self, path):
        if self.desktop.processes["wayvnc"].poll() is not None:
            raise RuntimeError("wayvnc did not start:\n" + self.desktop.log("wayvnc"))
        if not os.path.exists(path):
            return None
        try:
            return rfb.Client(path, 10)
        except (ConnectionRefusedError, FileNotFoundError):
            return None

    def _has_input(self):
        kinds = {i.get("type") for i in self._ipc(100, "")}  # GET_INPUTS
        return {"keyboard", "pointer"} <= kinds

    def _outputs(self):
        return [o for o in self._ipc(3, "") if o.get("active")]  # GET_OUTPUTS

    def stop(self):
        if self.rfb:
            self.rfb.close()
            self.rfb = None
        if getattr(self, "home", None):
            shutil.rmtree(self.home, ignore_errors=True)

    # sway's IPC ---------------------------------------------------------------------------

    def _ipc(self, kind, payload):
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as ipc:
            ipc.settimeout(30)
            ipc.connect(self.ipc_path)
            self._send(ipc, kind, payload)
            return self._receive(ipc)

    def _journal_windows(self):
        """Notes sway's window events (new, focus, close...) in the desktop's journal, as they
        come, until sway ends."""
        try:
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as ipc:
                ipc.connect(self.ipc_path)
                self._send(ipc, _SUBSCRIBE, '["window"]')
                while True:
                    event = self._receive(ipc)
                    view = event.get("container")
                    if view:
                        self.desktop.journal.note(
                            f"sway: window {view.get('id')} {event.get('change')}, "
                            f"{view.get('name')!r} pid {view.get('pid')}"
                            f"{' focused' if view.get('focused') else ''}")
        except (OSError, RuntimeError):
            return  # sway ended

    @staticmethod
    def _send(ipc, kind, payload):
        data = payload.encode()
        ipc.sendall(_IPC_MAGIC + struct.pack("=II", len(data), kind) + data)

    @classmethod
    def _receive(cls, ipc):
        """The next message from sway: a reply, or an event subscribed to."""
        header = cls._read(ipc, len(_IPC_MAGIC) + 8)
        length, _ = struct.unpack("=II", header[len(_IPC_MAGIC):])
        return json.loads(cls._read(ipc, length))

    @staticmethod
    def _read(ipc, size):
        data = b""
        while len(data) < size:
            chunk = ipc.recv(size - len(data))
            if not chunk:
                raise RuntimeError("sway closed its IPC socket")
            data += chunk
        return data

    def command(self, text):
        """Runs a sway command; fails with sway's answer if it fails."""
        for result in self._ipc(_RUN_COMMAND, text):
            if not result.get("success"):
                raise RuntimeError(f"sway: {text}: {result.get('error')}")

    def _views(self):
        """Every window (view) in sway's tree, the hidden ones (scratchpad) too."""
        found, todo = [], [self._ipc(_GET_TREE, "")]
        while todo:
            node = todo.pop()
            if node.get("pid") is not None:
                found.append(node)
            todo.extend(node.get("nodes", []))
            todo.extend(node.get("floating_nodes", []))
        return found

    def _view(self, window):
        return next((v for v in self._views() if str(v["id"]) == window), None)

    @staticmethod
    def _origin(view):
        """The top left corner of the window's own surface on the output."""
        return view["rect"]["x"] + view["window_rect"]["x"], \
            view["rect"]["y"] + view["window_rect"]["y"]

    # Keys and pointer ---------------------------------------------------------------------

    def keys(self, *names):
        self.rfb.keys(*names)

    def type(self, text):
        self.rfb.type(text)

    def keys_paced(self, *paced):
        self.rfb.keys_paced(*paced)

    def move_pointer(self, x, y):
        self.rfb.move(x, y)

    # What sway shows -----------------------------------------------------------------------
    # A person clicks on what shows. sway shows a window mapped or moved only once the program
    # has answered its new place, and tells of it over IPC before: a click there before reached
    # the empty output, which took the keyboard from the program's window (sway 1.10, on 2
    # cores: the first click 55 ms after the window mapped). wayvnc's picture lags sway's tree:
    # a window closed still read as shown at its place (where the next one opens) up to 50 ms
    # after the tree had lost it (sway 1.10, 2 of 6 closings; a click 64 ms after the next
    # window mapped failed so on 2 cores). So the wait paints the title bars a colour not
    # used before and takes the window as shown once its own title bar reads that colour: a
    # picture drawn after the command, with the window at its place (sway 1.7 and 1.10 showed
    # the colour within 15 ms).
    TITLE_COLOURS = {  # the title bars' other colours, sway's own
        "focused": "#4c7899 {} #ffffff #2e9ef4 #285577",
        "focused_inactive": "#333333 {} #ffffff #484e50 #5f676a",
        "unfocused": "#333333 {} #888888 #292d2e #222222",
    }

    def _title_bar_shows(self, window, colour):
        """Whether sway shows the window's title bar in the colour: read along its right end,
        wider than the pointer's image (some 32 pixels), which may cover part of it. A window
        just mapped may have no title bar yet (border "none" until its rules apply)."""
        view = self._view(window)
        if view is None:
            raise AssertionError(f"window {window} went while waiting for sway to show it")
        rect, title = view["rect"], view["deco_rect"]
        if title["height"] < 2 or rect["width"] < 80:
            return False
        x, y = rect["x"] + rect["width"] - 70, rect["y"] - title["height"] // 2
        return colour in self.rfb.colours(x, y, 64, 1)

    def wait_shown(self, pid=None, window=None):
        """Waits until sway shows the process's windows (or the one window) where it tells."""
        import outside

        for view in self._views():
            if view.get("visible") and (view["pid"] == pid or str(view["id"]) == window):
                self._title_colour += 1
                colour = 0x280000 | self._title_colour & 0xFFFF
                self.command("; ".join(f"client.{kind} " + colours.format(f"#{colour:06x}")
                                       for kind, colours in self.TITLE_COLOURS.items()))
                outside.wait_until(lambda: self._title_bar_shows(str(view["id"]), colour),
                                   f"sway to show window {view['id']}, its title bar in "
                                   f"#{colour:06x}")

    def click_at(self, x, y, button=1, times=1, interval=0.1, holding=(), then=(), sync=True):
        # sway 1.7 gives the pointer to the surface under it only as it moves: a click at the
        # spot where a menu had just closed reached no window, for plain Qt as for the
        # program. A hand on a mouse always moves it a little; so does this.
        self.rfb.move(x + 1, y)
        self.rfb.move(x, y)
        self.rfb.hold(holding, True)
        self.rfb.click(button, times, interval)
        self.rfb.hold(holding, False)
        self.rfb.keys(*then)

    def screen(self, x, y, width, height):
        return self.rfb.screen(x, y, width, height)

    # Windows ------------------------------------------------------------------------------

    def to_screen(self, pid, title, x, y):
        """A point of a window given in the window's own coordinates (what AT-SPI reads on
        Wayland, where a program does not know where its windows are), on the output. The
        window is the program's shown window of that title; a pop-up (menu, drop-down) has
        none of its own on sway and is placed from the program's focused window."""
        views = [v for v in self._views() if v["pid"] == pid and v.get("visible")]
        view = (next((v for v in views if v.get("name") == title), None)
                or next((v for v in views if v.get("focused")), None)
                or (views[0] if views else None))
        if view is None:
            raise AssertionError(f"no window of process {pid} on sway")
        left, top = self._origin(view)
        return left + x, top + y

    def windows(self, pid=None, title=None, app_class=None):
        return [str(v["id"]) for v in self._views()
                if v.get("visible") and (pid is None or v["pid"] == pid)
                and (title is None or v.get("name") == title)
                and (app_class is None or v.get("app_id") == app_class)]

    def active_window(self):
        return next((str(v["id"]) for v in self._views() if v.get("focused")), None)

    def activate(self, window):
        import outside

        view = self._view(window)
        if view is not None and not view.get("visible"):
            self.command(f"[con_id={window}] scratchpad show")
        self.command(f"[con_id={window}] focus")
        outside.wait_until(lambda: self.active_window() == window and window in self.windows(),
                           f"window {window} shown and focused")
        self.wait_shown(window=window)

    def minimize(self, window):
        # sway minimises nothing; its scratchpad hides a window the same way for the program,
        # which is deactivated and no longer shown.
        import outside

        self.command(f"[con_id={window}] move scratchpad")
        outside.wait_until(lambda: window not in self.windows(), f"window {window} hidden")

    def place(self, window, x, y, width, height):
        self.command(f"[con_id={window}] resize set {width} {height}, "
                     f"move position {x} {y}")

    def window_at(self, x, y):
        for view in self._views():
            rect = view["rect"]
            if view.get("visible") and rect["x"] <= x < rect["x"] + rect["width"] \
                    and rect["y"] <= y < rect["y"] + rect["height"]:
                return str(view["id"])
        return None

    def click_in_window(self, window, x, y, button=1):
        left, top = self._origin(self._view(window))
        self.click_at(left + x, top + y, button)

    def open_other_window(self, name):
        return open_plain_qt_window(self, name)


def open_plain_qt_window(display, name):
    """Another program's window on a Wayland desktop: plain_qt, without an input method, at
    the bottom left, where the program's does not cover it; returns it."""
    import outside

    desktop = display.desktop
    path = os.environ.get("PLAIN_QT") or os.path.join(
        os.path.dirname(os.environ.get("ELEC_WORKLIST", "")), "plain_qt")
    env = dict(desktop.env, QT_QPA_PLATFORM=display.qpa)
    process = desktop.spawn(name, [path], env=env)
    window = outside.wait_until(lambda: display.windows(pid=process.pid),
                                "the other program's window", outside.START_WAIT)[0]
    display.place(window, 60, 700, 300, 150)
    wait_shown = getattr(display, "wait_shown", None)
    if wait_shown:
        wait_shown(window=window)
    return window


def contents_origin(desktop, pid, title, frame):
    """The top left corner of a window's contents on the screen, the window's frame given as
    (left, top, width, height). Where the compositor draws no decorations (mutter, and KWin 6
    without its decoration plugin), Qt draws its own title bar and border within the window's
    surface, and the contents start inside them: the border is as wide on the left, right and
    bottom, what is left above is the title bar. The contents' size is what the program tells
    AT-SPI; without it, the frame's corner."""
    left, top, width, height = frame
    atspi = getattr(desktop, "atspi", None)
    root = atspi.get_desktop(0) if atspi else None
    for i in range(root.get_child_count() if root else 0):
        app = root.get_child_at_index(i)
        if app is None or app.get_process_id() != pid:
            continue
        for j in range(app.get_child_count()):
            window = app.get_child_at_index(j)
            if window is not None and window.get_name() == title:
                contents = atspi.Component.get_extents(window, atspi.CoordType.WINDOW)
                side = (width - contents.width) // 2
                return left + side, top + height - contents.height - side
    return left, top
