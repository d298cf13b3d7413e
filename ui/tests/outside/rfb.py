"""A small RFB (VNC) client for real keys and pointer on a Wayland desktop: wayvnc, listening
on a unix socket, turns its key and pointer events into a virtual keyboard (with a real US
keymap, so that input methods read true key codes) and a virtual pointer of the compositor.

Keys are named as xdotool names them ("Tab", "alt+Down", "r", "shift+space"); the names are
X keysym names, read by libxkbcommon.
"""

import ctypes
import ctypes.util
import socket
import struct
import time

_xkb = ctypes.CDLL(ctypes.util.find_library("xkbcommon") or "libxkbcommon.so.0")
_xkb.xkb_keysym_from_name.restype = ctypes.c_uint32
_xkb.xkb_keysym_from_name.argtypes = [ctypes.c_char_p, ctypes.c_int]

# xdotool's short names of the modifiers.
MODIFIERS = {"ctrl": "Control_L", "control": "Control_L", "alt": "Alt_L", "shift": "Shift_L",
             "super": "Super_L", "meta": "Meta_L"}
# Characters typed with Shift on a US keyboard, besides the capital letters.
SHIFTED = set('~!@#$%^&*()_+{}|:"<>?')
# RFB pointer button mask bits by X pointer button: 4 and 5 are a notch of the wheel.
BUTTON_BITS = {1: 1, 2: 2, 3: 4, 4: 8, 5: 16}
KEY_DELAY = 0.03  # seconds between keys, as xdotool's --delay 30 gives on X11
CLICK_HOLD = 0.012  # seconds a button is held in a click, as xdotool's click on X11
READ_WAIT = 30  # seconds: the limit for the rest of a message the server began


def keysym(name):
    """The X keysym of a key name ("Return", "a", "ctrl")."""
    name = MODIFIERS.get(name.lower(), name) if len(name) > 1 else name
    value = _xkb.xkb_keysym_from_name(name.encode(), 0)
    if not value:
        raise ValueError(f"no key is named {name!r}")
    return value


def stroke(key, syms, delay=KEY_DELAY):
    """One key stroke with its modifiers through key(sym, down): pressed in order, held for
    half the delay, released in reverse, then half the delay before the next."""
    for sym in syms:
        key(sym, True)
    time.sleep(delay / 2)
    for sym in reversed(syms):
        key(sym, False)
    time.sleep(delay / 2)


class Client:
    def __init__(self, path, timeout):
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.settimeout(timeout)
        self.socket.connect(path)
        version = self._read(12)
        if not version.startswith(b"RFB "):
            raise RuntimeError(f"not an RFB server: {version!r}")
        self.socket.sendall(b"RFB 003.008\n")
        count = self._read(1)[0]
        if count == 0:
            raise RuntimeError("the RFB server refused: " + self._reason())
        if 1 not in self._read(count):
            raise RuntimeError("the RFB server asks for authentication")
        self.socket.sendall(b"\x01")  # no authentication
        if struct.unpack(">I", self._read(4))[0] != 0:
            raise RuntimeError("the RFB server refused: " + self._reason())
        self.socket.sendall(b"\x01")  # shared
        self.width, self.height = struct.unpack(">HH", self._read(4))
        # The pixel format: bits per pixel, depth, big-endian flag, true colour, the maxima
        # and shifts of red, green and blue.
        bits, _, big_endian, _, *maxima_and_shifts = struct.unpack(">BBBBHHHBBB3x",
                                                                    self._read(16))
        self.bytes_per_pixel = bits // 8
        self._byte_order = "big" if big_endian else "little"
        self._maxima, self._shifts = maxima_and_shifts[:3], maxima_and_shifts[3:]
        self._raw = False
        self._read(struct.unpack(">I", self._read(4))[0])  # desktop name
        self.socket.settimeout(READ_WAIT)
        self.buttons = 0
        self.position = (0, 0)

    def _read(self, size):
        data = b""
        while len(data) < size:
            chunk = self.socket.recv(size - len(data))
            if not chunk:
                raise RuntimeError("the RFB server closed the connection")
            data += chunk
        return data

    def _reason(self):
        return self._read(struct.unpack(">I", self._read(4))[0]).decode(errors="replace")

    def _send(self, message):
        # What the server sent unasked is read first, each message whole: its clipboard
        # (ServerCutText, sent as the program sets the primary selection) came in two parts
        # beside busy processes, and dropping only what had arrived left the text to be read
        # as messages (wayvnc 0.5.0).
        while self._unasked():
            self._message()
        self.socket.sendall(message)

    def _unasked(self):
        """Whether the server has begun a message not yet read."""
        self.socket.setblocking(False)
        try:
            return bool(self.socket.recv(1, socket.MSG_PEEK))
        except BlockingIOError:
            return False
        finally:
            self.socket.settimeout(READ_WAIT)

    def _message(self, pixels=None, area=None):
        """Reads one message of the server's, whole, and returns its type. The raw pixels of
        a FramebufferUpdate that fall in area (x, y, width, height) go into pixels."""
        kind = self._read(1)[0]
        if kind == 0:  # FramebufferUpdate: rectangles of raw pixels
            self._read(1)
            for _ in range(struct.unpack(">H", self._read(2))[0]):
                left, top, w, h, encoding = struct.unpack(">HHHHi", self._read(12))
                if encoding != 0:
                    raise RuntimeError(f"the RFB server sent encoding {encoding}")
                data = self._read(w * h * self.bytes_per_pixel)
                if pixels is not None:
                    self._copy(data, (left, top, w, h), pixels, area)
        elif kind == 1:  # colour map entries
            self._read(3)
            self._read(struct.unpack(">H", self._read(2))[0] * 6)
        elif kind == 3:  # clipboard text
            self._read(3)
            self._read(struct.unpack(">I", self._read(4))[0])
        elif kind != 2:  # 2: bell
            raise RuntimeError(f"the RFB server sent message type {kind}")
        return kind

    def _copy(self, data, rect, pixels, area):
        """Copies the part of a rectangle of pixels (rect: where on the screen) that falls in
        area into pixels, which hold area row by row."""
        size = self.bytes_per_pixel
        left, top, w, h = rect
        x, y, width, height = area
        for row in range(max(top, y), min(top + h, y + height)):
            start, end = max(left, x), min(left + w, x + width)
            if start < end:
                source = ((row - top) * w + start - left) * size
                target = ((row - y) * width + start - x) * size
                pixels[target:target + (end - start) * size] = \
                    data[source:source + (end - start) * size]

    def key(self, sym, down):
        self._send(struct.pack(">BBxxI", 4, 1 if down else 0, sym))

    def pointer(self, x, y, buttons=None):
        if buttons is not None:
            self.buttons = buttons
        self.position = (x, y)
        self._send(struct.pack(">BBHH", 5, self.buttons, x, y))

    # What the desktop offers -------------------------------------------------------------

    def press(self, names):
        """Presses and releases one key with its modifiers: "alt+Down"."""
        self._stroke([keysym(part) for part in names.split("+")])

    def _stroke(self, syms, delay=KEY_DELAY):
        stroke(self.key, syms, delay)

    def keys_paced(self, *paced):
        """Keys at paces of their own: each (name, ms) is held and followed by half the ms
        each, as xdotool's --delay paces them on X11. The pace is what is tested."""
        for name, delay in paced:
            self._stroke([keysym(part) for part in name.split("+")], max(1, delay) / 1000)

    def keys(self, *names):
        for name in names:
            self.press(name)

    def type(self, text):
        """Types printable ASCII text (a Latin-1 character's keysym is its code), with Shift
        where a US keyboard needs it."""
        for char in text:
            if not " " <= char <= "~":
                raise ValueError(f"type() takes printable ASCII, not {char!r}")
            shift = [keysym("shift")] if char.isupper() or char in SHIFTED else []
            self._stroke(shift + [ord(char)])

    def hold(self, names, down):
        syms = [keysym(name) for name in names]
        for sym in syms if down else reversed(syms):
            self.key(sym, down)

    def move(self, x, y):
        self.pointer(x, y)

    def click(self, button, times=1, interval=0.1):
        bit = BUTTON_BITS[int(button)]
        x, y = self.position
        for i in range(times):
            if i:
                time.sleep(interval)
            self.pointer(x, y, self.buttons | bit)
            time.sleep(CLICK_HOLD)
            self.pointer(x, y, self.buttons & ~bit)

    def screen(self, x, y, width, height):
        """The pixels of a part of the screen as the server shows it now, row by row (the
        server's own pixel format)."""
        if not self._raw:
            self._send(struct.pack(">BxHi", 2, 1, 0))  # SetEncodings: raw only
            self._raw = True
        self._send(struct.pack(">BBHHHH", 3, 0, x, y, width, height))  # the whole part
        pixels = bytearray(width * height * self.bytes_per_pixel)
        while self._message(pixels, (x, y, width, height)) != 0:
            pass
        return bytes(pixels)

    def colours(self, x, y, width, height):
        """The colours of a part of the screen as the server shows it now, row by row, each as
        0xRRGGBB."""
        pixels = self.screen(x, y, width, height)
        size = self.bytes_per_pixel
        found = []
        for start in range(0, len(pixels), size):
            value = int.from_bytes(pixels[start:start + size], self._byte_order)
            red, green, blue = ((value >> shift & most) * 255 // most
                                for most, shift in zip(self._maxima, self._shifts))
            found.append(red << 16 | green << 8 | blue)
        return found

    def close(self):
        self.socket.close()
