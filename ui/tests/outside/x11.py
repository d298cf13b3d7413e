"""The X11 back end of the outside tests' desktop: a private X server (Xvfb) with a window
manager (openbox), real XTEST keys and pointer and the windows through xdotool."""

import os


class X11:
    name = "x11"
    qpa = "xcb"

    def __init__(self, desktop):
        self.desktop = desktop

    def start(self):
        import outside

        desktop = self.desktop
        read, write = os.pipe()
        desktop.spawn("Xvfb", ["Xvfb", "-displayfd", str(write), "-screen", "0", "1400x900x24",
                               "-nolisten", "tcp", "-noreset"], pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start:\n" + desktop.log("Xvfb"))
        desktop.env["DISPLAY"] = ":" + number
        # The first XTEST key changes the keyboard that the core keyboard's events come from,
        # and with it the keymap every client is told of: openbox then ungrabs and grabs again
        # all its keys, and an Alt+F4 sent as that first key reached the program instead (3 of
        # 200 runs beside busy processes; openbox 3.6.1). One key before openbox starts takes
        # that change.
        desktop.run(["xdotool", "key", "shift"])
        desktop.spawn("openbox", ["openbox", "--sm-disable"])
        outside.wait_until(lambda: "window id" in desktop.output(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]),
            "the window manager", outside.START_WAIT)
        return {"DISPLAY": desktop.env["DISPLAY"]}

    def stop(self):
        pass

    # Keys and pointer ---------------------------------------------------------------------

    def keys(self, *names):
        self.desktop.run(["xdotool", "key", "--delay", "30", *names])

    def type(self, text):
        self.desktop.run(["xdotool", "type", "--delay", "30", text])

    def keys_paced(self, *paced):
        argv = ["xdotool"]
        for name, delay in paced:
            argv += ["key", "--delay", str(max(1, int(delay))), name]
        self.desktop.run(argv)

    def _move(self, x, y, sync=True):
        # --sync waits for the pointer to move, which it never does when it is there already.
        here = self.desktop.output(["xdotool", "getmouselocation", "--shell"]).split() \
            if sync else ()
        if sync and (f"X={x}" not in here or f"Y={y}" not in here):
            return ["mousemove", "--sync", str(x), str(y)]
        return ["mousemove", str(x), str(y)]

    def move_pointer(self, x, y):
        self.desktop.run(["xdotool", *self._move(x, y)])

    def click_at(self, x, y, button=1, times=1, interval=0.1, holding=(), then=(), sync=True):
        """A click; sync=False leaves out the wait for the pointer to get there (the X server
        takes the motion before the click anyway), which saves a run of xdotool."""
        move = self._move(x, y, sync)
        click = ["click", "--repeat", str(times), "--delay", str(int(interval * 1000)),
                 str(button)] if times > 1 else ["click", str(button)]
        hold = [step for name in holding for step in ("keydown", name)]
        release = [step for name in reversed(holding) for step in ("keyup", name)]
        keys = ["key", "--delay", "30", *then] if then else []
        self.desktop.run(["xdotool", *move, *hold, *click, *release, *keys])

    def screen(self, x, y, width, height):
        raise NotImplementedError("no reader of the X server's pixels here")

    # Windows ------------------------------------------------------------------------------

    def to_screen(self, pid, title, x, y):
        return x, y  # AT-SPI reads screen coordinates on X11

    def windows(self, pid=None, title=None, app_class=None):
        criteria = []
        if pid is not None:
            criteria += ["--pid", str(pid)]
        if title is not None:
            criteria += ["--name", f"^{title}$"]
        if app_class is not None:
            criteria += ["--class", f"^{app_class}$"]
        return self.desktop.output(["xdotool", "search", "--all", "--onlyvisible",
                                    *criteria]).split()

    def active_window(self):
        return self.desktop.output(["xdotool", "getactivewindow"]).strip() or None

    def activate(self, window):
        self.desktop.run(["xdotool", "windowactivate", "--sync", window])

    def minimize(self, window):
        self.desktop.run(["xdotool", "windowminimize", "--sync", window])

    def place(self, window, x, y, width, height):
        self.desktop.run(["xdotool", "windowsize", "--sync", window, str(width), str(height),
                          "windowmove", "--sync", window, str(x), str(y)])

    def window_at(self, x, y):
        """The window manager's frame under the point (the pointer moves there)."""
        self.move_pointer(x, y)
        location = self.desktop.output(["xdotool", "getmouselocation", "--shell"])
        return next(line for line in location.split() if line.startswith("WINDOW="))

    def click_in_window(self, window, x, y, button=1):
        self.desktop.run(["xdotool", "mousemove", "--sync", "--window", window, str(x), str(y),
                          "click", str(button)])

    def open_other_window(self, name):
        """Another program's window: xmessage, beside the program's; returns it."""
        import outside

        self.desktop.spawn(name, ["xmessage", "-geometry", "+60+700", "another program"])
        return outside.wait_until(lambda: self.windows(app_class="Xmessage"),
                                  "the other program's window")[0]
